"""Pieces of landscape shared by the backgrounds: sky, clouds, sea, islands, palms, signs."""

import math

from . import palette as P
from . import svg as S
from . import textpics as T


def sky(w, h, top=P.SKY_HIGH, bottom=P.SKY):
    return ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
            '<rect width="%s" height="%s" fill="url(#sky)"/>' % (top, bottom, w, h))


def cloud(cx, cy, k=1.0):
    out = ""
    for dx, dy, r in ((-40, 6, 26), (-12, -10, 34), (22, -4, 30), (48, 8, 22)):
        out += S.circle(cx + dx * k, cy + dy * k, r * k, 'fill="%s"' % P.darker(P.CLOUD, 0.08))
    for dx, dy, r in ((-40, 2, 24), (-12, -14, 32), (22, -8, 28), (48, 4, 20)):
        out += S.circle(cx + dx * k, cy + dy * k, r * k, 'fill="%s"' % P.CLOUD)
    return out


def sea(x, y, w, h, colour=P.SEA):
    return S.rect(x, y, w, h, 0, fill=colour)


def wave_marks(x0, y0, w, h, rows=6, seed=0, colour=P.FOAM, opacity=0.7):
    """Little foam arcs scattered on the sea (fixed, hand-placed looking)."""
    out = ""
    for r in range(rows):
        y = y0 + (r + 0.5) * h / rows
        for i in range(5):
            x = x0 + ((i * 157 + r * 83 + seed * 41) % int(w))
            out += S.path("M %.1f %.1f q 12 -8 24 0 q 12 -8 24 0" % (x, y),
                          'fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" opacity="%s"'
                          % (colour, opacity))
    return out


def island(cx, cy, rx, ry, seed=0.0, grass_k=0.78):
    """An island seen from above at a slant: foam ring, wet sand, sand, grass."""
    def blob(k, wob, ph):
        pts = [(cx + (x - cx) * 1, cy + (y - cy) * ry / rx) for x, y in
               S.blob_points(cx, cy, rx * k, 16, wob, ph)]
        return S.smooth_closed(pts)
    out = S.path(blob(1.06, 0.05, seed), 'fill="%s" opacity="0.9"' % P.FOAM)
    out += S.path(blob(1.0, 0.05, seed), 'fill="%s"' % P.WET_SAND)
    out += S.path(blob(0.96, 0.05, seed), S.attrs(fill=P.SAND, stroke=P.darker(P.SAND, 0.18)))
    out += S.path(blob(grass_k, 0.08, seed + 0.7), S.attrs(fill=P.GRASS, stroke=P.DARK_GRASS))
    out += S.path(blob(grass_k * 0.93, 0.08, seed + 0.7).replace("M", "M", 1),
                  'fill="none" stroke="%s" stroke-width="3" opacity="0.35"' % P.lighter(P.GRASS, 0.5))
    return out


def palm(x, y, k=1.0, lean=8):
    """A palm tree standing at (x, y) (its foot)."""
    out = S.shadow(x + 20 * k, y, 40 * k, 8 * k)
    trunk = "M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x, y, x + lean * k, y - 60 * k, x + lean * 2.2 * k, y - 120 * k)
    out += S.path(trunk, 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"' % (P.DARK_WOOD, 20 * k))
    out += S.path(trunk, 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"' % (P.WOOD, 12 * k))
    tx, ty = x + lean * 2.2 * k, y - 120 * k
    for a in (-160, -120, -60, -20, 30, 200):
        r = math.radians(a)
        ex, ey = tx + 70 * k * math.cos(r), ty + 40 * k * math.sin(r) + 18 * k
        mx, my = tx + 40 * k * math.cos(r), ty - 20 * k + 20 * k * math.sin(r)
        d = "M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (
            tx, ty, mx, my - 14 * k, ex, ey, mx, my + 8 * k, tx, ty)
        out += S.path(d, S.outlined(P.LEAF, 3))
    out += S.circle(tx - 6 * k, ty + 6 * k, 7 * k, S.outlined(DARK_NUT, 2))
    out += S.circle(tx + 8 * k, ty + 8 * k, 7 * k, S.outlined(DARK_NUT, 2))
    return out


DARK_NUT = "#8A5A2E"


def bush(x, y, k=1.0, flowers=True):
    out = S.shadow(x, y + 14 * k, 34 * k, 6 * k)
    out += S.path(S.scallop(x, y, 30 * k, 18 * k, 8, 8 * k), S.outlined(P.DARK_GRASS, 3))
    if flowers:
        for dx, dy, c in ((-14, -4, "#FF8FA3"), (10, -10, "#FFE066"), (18, 4, "#FFFFFF")):
            out += S.circle(x + dx * k, y + dy * k, 4.5 * k, S.attrs(fill=c, stroke=P.darker(c), sw=1.5))
    return out


def rock(x, y, k=1.0):
    out = S.shadow(x, y + 10 * k, 30 * k, 6 * k)
    out += S.path(S.smooth_closed(S.blob_points(x, y, 24 * k, 8, 0.12, 0.4)), S.outlined("#B9B3A8", 3))
    out += S.highlight(x - 8 * k, y - 8 * k, 7 * k, 3.5 * k, "#B9B3A8")
    return out


def flowers(x, y, k=1.0):
    out = ""
    for dx, dy, c in ((0, 0, "#FF8FA3"), (14, 6, "#FFE066"), (-12, 8, "#FFFFFF"), (4, 14, "#C58BE0")):
        cx, cy = x + dx * k, y + dy * k
        for a in range(5):
            r = math.radians(a * 72)
            out += S.circle(cx + 4 * k * math.cos(r), cy + 4 * k * math.sin(r), 3 * k, 'fill="%s"' % c)
        out += S.circle(cx, cy, 2.2 * k, 'fill="#FFC83D"')
    return out


def sign(cx, cy, w, label, h=52, size=28):
    """A small wooden plank with a label, hanging in front of a building."""
    out = S.rect(cx - w / 2, cy - h / 2, w, h, 14, fill=P.WOOD, stroke=P.DARK_WOOD)
    out += S.rect(cx - w / 2 + 8, cy - h / 2 + 7, w - 16, 6, 3, fill="#FFFFFF", extra='opacity="0.25"')
    out += T.text_block(label, cx - w / 2 + 4, cy - h / 2, w - 8, h, size, P.PANEL, 1, what="sign")
    return out


def pressed(body, uid="pr"):
    """The pressed look of a picture button: a darker tone, sunk by 3 points."""
    return ('<defs><filter id="%s"><feComponentTransfer><feFuncR type="linear" slope="0.82"/>'
            '<feFuncG type="linear" slope="0.8"/><feFuncB type="linear" slope="0.8"/>'
            '</feComponentTransfer></filter></defs><g filter="url(#%s)" transform="translate(0 3)">%s</g>'
            % (uid, uid, body))


def hole_dim(w, h, cx, cy, r, opacity=0.55):
    """A dim over the whole picture with a round clear hole at (cx, cy)."""
    d = "M 0 0 H %s V %s H 0 Z M %s %s a %s %s 0 1 0 %s 0 a %s %s 0 1 0 %s 0 Z" % (
        w, h, cx - r, cy, r, r, 2 * r, r, r, -2 * r)
    out = S.path(d, 'fill="#000000" fill-opacity="%s" fill-rule="evenodd"' % opacity)
    out += S.circle(cx, cy, r, 'fill="none" stroke="%s" stroke-width="6" stroke-dasharray="18 12"' % P.GOLD)
    return out
