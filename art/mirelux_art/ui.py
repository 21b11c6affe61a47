"""Buttons, panels, badges and icons: the shared pieces of every screen.

A button has a face over a darker lip. Pressed, the face sinks onto the lip and takes the
pressed tone (accent buttons: #E06A3B); disabled, it turns a quiet grey.
"""

import math

from . import palette as P
from . import svg as S
from . import textpics as T

STATES = ("normal", "pressed", "disabled")


def _face_colours(style, state):
    if style == "tab":
        # a tab is disabled while it is the active one: it then shows selected
        if state == "disabled":
            return P.ACCENT, P.TEXT_ON_ACCENT
        return (P.darker(P.PANEL, 0.1) if state == "pressed" else P.PANEL), P.TEXT
    if state == "disabled":
        return P.DISABLED, P.DISABLED_TEXT
    if style == "accent":
        return (P.ACCENT_PRESSED if state == "pressed" else P.ACCENT), P.TEXT_ON_ACCENT
    if style == "sea":
        return (P.darker(P.DEEP_SEA, 0.15) if state == "pressed" else P.DEEP_SEA), P.TEXT_ON_ACCENT
    if style == "gold":
        return (P.darker(P.GOLD, 0.12) if state == "pressed" else P.GOLD), P.TEXT
    # cream: a wooden-edged panel button
    return (P.darker(P.PANEL, 0.1) if state == "pressed" else P.PANEL), P.TEXT


def face(w, h, style, state, r=None):
    """The button's body; returns (svg, face box (x, y, w, h))."""
    fill, _ = _face_colours(style, state)
    edge = P.darker(fill) if style not in ("cream", "tab") or fill == P.ACCENT else P.DARK_WOOD
    lip = P.darker(fill, 0.22)
    r = min(h / 2 - 4, P.CORNER + 6) if r is None else r
    sink = 4 if state == "pressed" else 0
    out = S.rect(4, 10, w - 8, h - 14, r, fill=lip, stroke=edge)
    fy = 4 + sink
    fh = h - 18
    out += S.rect(4, fy, w - 8, fh, r, fill=fill, stroke=edge)
    if state != "pressed":
        out += S.rect(16, fy + 7, max(10, (w - 8) * 0.36), 8, 4, fill="#FFFFFF", extra='opacity="0.35"')
    return out, (4, fy, w - 8, fh)


def label_box(w, h, clear=None):
    """Where a label button's text goes, (x, y, w, h): inside the face, 6 points in from its
    sides, or `clear` points of bare face left on each side of the text when given."""
    fw, fh = w - 8, h - 18
    inset = 6 if clear is None else clear - T.MARGIN
    return 4 + inset, 4, fw - 2 * inset, fh


def label_size(label, w, h, clear=None):
    """The size a label button sets its label at."""
    _, _, bw, bh = label_box(w, h, clear)
    return T.fit(label, bw, bh, min(38, int(bh * 0.55)), 1, what="button label")[0]


def label_button_svg(w, h, label, state, style="accent", size=None, clear=None):
    """A button with a one-line label; `size` caps the label's size (buttons shown side by
    side set theirs alike), `clear` keeps that much bare face on each side of it."""
    body, (_, y, _, fh) = face(w, h, style, state)
    _, colour = _face_colours(style, state)
    bx, _, bw, _ = label_box(w, h, clear)
    biggest = min(38, int(fh * 0.55)) if size is None else size
    body += T.text_block(label, bx, y, bw, fh, biggest, colour, 1, what="button label")
    return S.doc(w, h, body)


def badge_svg(size):
    """The mark of something new on a button: an accent disc, outlined in its darker tone,
    with a white "!" and the one highlight at its upper left."""
    c = size / 2
    r = c - P.OUTLINE
    body = S.circle(c, c, r, S.outlined(P.ACCENT))
    body += S.highlight(c - r * 0.45, c - r * 0.5, r * 0.26, r * 0.14, P.ACCENT)
    body += _line("M %.1f %.1f L %.1f %.1f" % (c, c - r * 0.5, c, c + r * 0.1), P.TEXT_ON_ACCENT, r * 0.3)
    body += S.circle(c, c + r * 0.5, r * 0.16, 'fill="%s"' % P.TEXT_ON_ACCENT)
    return S.doc(size, size, body)


def round_face(size, style, state):
    fill, fg = _face_colours(style, state)
    edge = P.darker(fill) if style != "cream" else P.DARK_WOOD
    lip = P.darker(fill, 0.22)
    c = size / 2
    r = c - 5
    sink = 4 if state == "pressed" else 0
    out = S.circle(c, c + 3, r - 1, S.attrs(fill=lip, stroke=edge))
    out += S.circle(c, c - 2 + sink, r - 2, S.attrs(fill=fill, stroke=edge))
    if state != "pressed":
        out += S.ellipse(c - r * 0.38, c - r * 0.5, r * 0.28, r * 0.14, 'fill="#FFFFFF" opacity="0.4"')
    return out, (c, c - 2 + sink), fg


def icon_button_svg(size, icon, state, style="accent"):
    body, (cx, cy), fg = round_face(size, style, state)
    body += ICONS[icon](cx, cy, size * 0.3, fg)
    return S.doc(size, size, body)


# ------------------------------------------------------------------ glyphs (centre, radius, colour)

def _line(d, colour, width):
    return S.path(d, 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                     'stroke-linejoin="round"' % (colour, width))


def g_close(cx, cy, r, c):
    k = r * 0.75
    return _line("M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" %
                 (cx - k, cy - k, cx + k, cy + k, cx + k, cy - k, cx - k, cy + k), c, r * 0.38)


def g_plus(cx, cy, r, c):
    k = r * 0.8
    return _line("M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" %
                 (cx - k, cy, cx + k, cy, cx, cy - k, cx, cy + k), c, r * 0.38)


def g_minus(cx, cy, r, c):
    k = r * 0.8
    return _line("M %.1f %.1f L %.1f %.1f" % (cx - k, cy, cx + k, cy), c, r * 0.38)


def g_left(cx, cy, r, c):
    k = r * 0.7
    return _line("M %.1f %.1f L %.1f %.1f L %.1f %.1f" % (cx + k * 0.5, cy - k, cx - k * 0.6, cy,
                                                          cx + k * 0.5, cy + k), c, r * 0.4)


def g_right(cx, cy, r, c):
    k = r * 0.7
    return _line("M %.1f %.1f L %.1f %.1f L %.1f %.1f" % (cx - k * 0.5, cy - k, cx + k * 0.6, cy,
                                                          cx - k * 0.5, cy + k), c, r * 0.4)


def g_return(cx, cy, r, c):
    k = r * 0.8
    d = ("M %.1f %.1f L %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f" %
         (cx - k * 0.2, cy - k, cx - k, cy - k * 0.35, cx - k * 0.2, cy + k * 0.3,
          cx - k, cy - k * 0.35, cx + k * 0.2, cy - k * 0.35, cx + k, cy - k * 0.35, cx + k, cy + k * 0.25,
          cx + k, cy + k * 0.9, cx, cy + k * 0.9))
    return _line(d, c, r * 0.34)


def g_check(cx, cy, r, c):
    k = r * 0.8
    return _line("M %.1f %.1f L %.1f %.1f L %.1f %.1f" % (cx - k, cy, cx - k * 0.25, cy + k * 0.7,
                                                          cx + k, cy - k * 0.7), c, r * 0.38)


def g_book(cx, cy, r, c):
    k = r
    out = S.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" %
                 (cx, cy - k * 0.6, cx - k * 0.6, cy - k * 1.0, cx - k * 1.1, cy - k * 0.75,
                  cx - k * 1.1, cy + k * 0.8, cx - k * 0.6, cy + k * 0.55, cx, cy + k * 0.95),
                 S.attrs(fill=c, stroke=P.darker(c, 0.2), sw=3))
    out += S.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" %
                  (cx, cy - k * 0.6, cx + k * 0.6, cy - k * 1.0, cx + k * 1.1, cy - k * 0.75,
                   cx + k * 1.1, cy + k * 0.8, cx + k * 0.6, cy + k * 0.55, cx, cy + k * 0.95),
                  S.attrs(fill=c, stroke=P.darker(c, 0.2), sw=3))
    out += paw_glyph(cx + k * 0.55, cy + k * 0.05, k * 0.32, P.ACCENT)
    out += paw_glyph(cx - k * 0.55, cy + k * 0.05, k * 0.32, P.ACCENT)
    return out


def g_map(cx, cy, r, c):
    k = r
    d = ("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" %
         (cx - k * 1.1, cy - k * 0.7, cx - k * 0.37, cy - k * 0.95, cx + k * 0.37, cy - k * 0.7,
          cx + k * 1.1, cy - k * 0.95, cx + k * 1.1, cy + k * 0.75, cx + k * 0.37, cy + k * 1.0,
          cx - k * 0.37, cy + k * 0.75, cx - k * 1.1, cy + k * 1.0))
    out = S.path(d, S.attrs(fill=c, stroke=P.darker(c, 0.2), sw=3))
    out += _line("M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" %
                 (cx - k * 0.37, cy - k * 0.95, cx - k * 0.37, cy + k * 0.75,
                  cx + k * 0.37, cy - k * 0.7, cx + k * 0.37, cy + k * 1.0), P.darker(c, 0.25), 2.5)
    out += _line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx - k * 0.8, cy + k * 0.4, cx - k * 0.1, cy - k * 0.6,
                                                        cx + k * 0.6, cy + k * 0.1), P.ACCENT, 3)
    out += g_close(cx + k * 0.62, cy + k * 0.12, k * 0.22, "#E04F4F")
    return out


def paw_glyph(cx, cy, r, c):
    out = S.ellipse(cx, cy + r * 0.35, r * 0.62, r * 0.5, 'fill="%s"' % c)
    for dx, dy, s in ((-0.7, -0.3, 0.24), (-0.26, -0.72, 0.26), (0.26, -0.72, 0.26), (0.7, -0.3, 0.24)):
        out += S.ellipse(cx + dx * r, cy + dy * r, s * r, s * r * 1.25, 'fill="%s"' % c)
    return out


def g_note(cx, cy, r, c):
    k = r
    out = S.ellipse(cx - k * 0.45, cy + k * 0.6, k * 0.38, k * 0.3, 'fill="%s"' % c)
    out += S.ellipse(cx + k * 0.55, cy + k * 0.4, k * 0.38, k * 0.3, 'fill="%s"' % c)
    out += _line("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f" %
                 (cx - k * 0.12, cy + k * 0.6, cx - k * 0.12, cy - k * 0.7, cx + k * 0.88, cy - k * 0.95,
                  cx + k * 0.88, cy + k * 0.4), c, k * 0.18)
    return out


def g_speaker(cx, cy, r, c):
    k = r
    out = S.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" %
                 (cx - k, cy - k * 0.35, cx - k * 0.5, cy - k * 0.35, cx, cy - k * 0.85, cx, cy + k * 0.85,
                  cx - k * 0.5, cy + k * 0.35, cx - k, cy + k * 0.35),
                 'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"' % (c, c))
    out += _line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx + k * 0.3, cy - k * 0.4, cx + k * 0.6, cy,
                                                        cx + k * 0.3, cy + k * 0.4), c, k * 0.16)
    out += _line("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (cx + k * 0.55, cy - k * 0.75, cx + k * 1.05, cy,
                                                        cx + k * 0.55, cy + k * 0.75), c, k * 0.16)
    return out


def g_bell(cx, cy, r, c):
    k = r
    out = S.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f L %.1f %.1f "
                 "Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" %
                 (cx - k * 0.75, cy + k * 0.45, cx - k * 0.7, cy - k * 0.25, cx - k * 0.45, cy - k * 0.6,
                  cx, cy - k * 0.95, cx + k * 0.45, cy - k * 0.6, cx + k * 0.7, cy - k * 0.25,
                  cx + k * 0.75, cy + k * 0.45, cx + k * 0.95, cy + k * 0.6, cx + k * 0.95, cy + k * 0.7,
                  cx, cy + k * 0.7, cx - k * 0.95, cy + k * 0.6),
                 'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"' % (c, c))
    out += S.circle(cx, cy + k * 0.92, k * 0.22, 'fill="%s"' % c)
    out += S.circle(cx, cy - k * 0.98, k * 0.12, 'fill="%s"' % c)
    return out


def g_clock(cx, cy, r, c):
    k = r
    out = S.circle(cx, cy, k * 0.95, 'fill="none" stroke="%s" stroke-width="%.1f"' % (c, k * 0.22))
    out += _line("M %.1f %.1f L %.1f %.1f L %.1f %.1f" % (cx, cy - k * 0.6, cx, cy, cx + k * 0.45, cy + k * 0.3),
                 c, k * 0.2)
    return out


def _slash(cx, cy, r, c):
    k = r * 1.05
    return (_line("M %.1f %.1f L %.1f %.1f" % (cx - k, cy - k, cx + k, cy + k), P.PANEL, r * 0.42) +
            _line("M %.1f %.1f L %.1f %.1f" % (cx - k, cy - k, cx + k, cy + k), "#D9534F", r * 0.24))


ICONS = {"close": g_close, "plus": g_plus, "minus": g_minus, "left": g_left, "right": g_right,
         "return": g_return, "check": g_check, "book": g_book, "map": g_map,
         "paw": lambda cx, cy, r, c: paw_glyph(cx, cy + r * 0.1, r * 1.05, c),
         "note": g_note, "speaker": g_speaker, "bell": g_bell,
         "clock": g_clock}


def switch_svg(size, what, on):
    """The music, sound and notices switches: the same picture for normal and pressed."""
    body, (cx, cy), _ = round_face(size, "accent" if on else "cream", "normal")
    fg = P.TEXT_ON_ACCENT if on else P.DISABLED_TEXT
    glyph = {"music": g_note, "sound": g_speaker, "notices": g_bell}[what]
    body += glyph(cx, cy, size * 0.28, fg)
    if not on:
        body += _slash(cx, cy, size * 0.28, fg)
    return S.doc(size, size, body)


def catfoot_svg(size, state):
    """The paw that opens the settings corner; its toes point up so its quarter turns show."""
    fill = "#FFD9C2" if state == "normal" else "#F5BFA0"
    c = size / 2
    sink = 3 if state == "pressed" else 0
    body = S.circle(c, c + 2, c - 6, S.attrs(fill=P.WOOD, stroke=P.DARK_WOOD))
    body += S.circle(c, c - 1 + sink, c - 10, S.attrs(fill=fill, stroke=P.darker(fill)))
    body += paw_glyph(c, c + sink, size * 0.3, P.ACCENT if state == "normal" else P.ACCENT_PRESSED)
    return S.doc(size, size, body)


def note_svg(size):
    """The music note that turns while the music plays: gold with its gold outline."""
    c = size / 2
    k = size * 0.34
    heads = ((c - k * 0.45, c + k * 0.6), (c + k * 0.55, c + k * 0.4))
    stem = ("M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f" %
            (c - k * 0.12, c + k * 0.6, c - k * 0.12, c - k * 0.7, c + k * 0.88, c - k * 0.95,
             c + k * 0.88, c + k * 0.4))
    body = _line(stem, P.GOLD_OUTLINE, k * 0.18 + 2 * P.OUTLINE)
    for x, y in heads:
        body += S.ellipse(x, y, k * 0.38, k * 0.3, S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE))
    body += _line(stem, P.GOLD, k * 0.18)
    return S.doc(size, size, body)


def switch_bg_svg(w, h):
    body = S.rect(4, 4, w - 8, h - 8, (h - 8) / 2, fill=P.WOOD, stroke=P.DARK_WOOD)
    body += S.rect(14, 14, w - 28, h - 28, (h - 28) / 2, fill=P.PANEL, stroke=P.PANEL_BORDER)
    return S.doc(w, h, body)


# ------------------------------------------------------------------ panels

def panel_body(w, h, title=None, band=P.ACCENT, inset=4):
    out = S.rect(inset, inset + 6, w - 2 * inset, h - 2 * inset - 6, 30, fill=P.darker(P.PANEL_BORDER, 0.15))
    out += S.rect(inset, inset, w - 2 * inset, h - 2 * inset - 6, 30, fill=P.PANEL, stroke=P.PANEL_BORDER,
                  sw=P.OUTLINE * 2)
    if title:
        out += S.rect(inset + 24, inset + 18, w - 2 * inset - 48, 76, 22, fill=band, stroke=P.darker(band))
        out += T.text_block(title, inset + 40, inset + 20, w - 2 * inset - 80, 72, 40, P.TEXT_ON_ACCENT, 1,
                            what="panel title")
    return out


def panel_svg(w, h, title=None, band=P.ACCENT):
    return S.doc(w, h, panel_body(w, h, title, band))


def notice_svg(w, h, title, message, drawing="", band=P.ACCENT):
    """A notice panel: title band, a small drawing and its message; the lower part is clear
    for the buttons."""
    body = panel_body(w, h, title, band)
    body += drawing
    body += T.text_block(message, 40, h * 0.5, w - 80, h * 0.22, 30, P.TEXT, 2, what="notice")
    return S.doc(w, h, body)


def cell_svg(w, h, accent=P.WOOD, count=False):
    """A list cell background (620 x 350): a cream card with an edge in `accent`, a white
    slot for the icon at the upper left, a price pill with its coin beside it (and a count
    pill for the warehouse), and a soft strip under the description at the lower left.
    The places of the nodes over it are in places.CELL."""
    body = S.rect(6, 12, w - 12, h - 18, 28, fill=P.darker(P.PANEL_BORDER, 0.12))
    body += S.rect(6, 6, w - 12, h - 18, 28, fill=P.PANEL, stroke=accent)
    body += S.rect(20, 16, 200, 200, 30, fill="#FFFFFF", stroke=P.PANEL_BORDER)
    body += S.rect(240, 104, 200, 60, 30, fill="#FFFFFF", stroke=P.PANEL_BORDER)
    body += S.circle(270, 134, 22, S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE, sw=3))
    body += paw_glyph(270, 135, 10, P.GOLD_OUTLINE)
    if count:
        body += S.rect(460, 104, 140, 60, 30, fill="#FFFFFF", stroke=P.PANEL_BORDER)
        body += S.text(488, 146, "x", 30, P.DISABLED_TEXT)
    body += S.rect(16, 222, 412, 112, 22, fill=P.lighter(P.PANEL_BORDER, 0.55))
    return S.doc(w, h, body)


def gold_icon_svg(size):
    c = size / 2
    r = c - 4
    body = S.circle(c, c, r, S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE))
    body += S.circle(c, c, r * 0.7, S.attrs(fill="none", stroke=P.GOLD_OUTLINE, sw=2.5))
    body += paw_glyph(c, c + 1, r * 0.5, P.GOLD_OUTLINE)
    body += S.ellipse(c - r * 0.45, c - r * 0.5, r * 0.25, r * 0.12, 'fill="#FFFFFF" opacity="0.6"')
    return S.doc(size, size, body)


def gold_bar_svg(w, h):
    """The gold counter: a cream pill with the coin at its left; the number goes on the right."""
    body = S.rect(h / 2, 10, w - h / 2 - 6, h - 20, (h - 20) / 2, fill=P.PANEL, stroke=P.DARK_WOOD)
    c = h / 2
    body += S.circle(c, c, c - 4, S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE))
    body += paw_glyph(c, c + 1, c * 0.45, P.GOLD_OUTLINE)
    return S.doc(w, h, body)


def toast_svg(w, h):
    return S.doc(w, h, S.rect(4, 4, w - 8, h - 8, (h - 8) / 2, fill="#4A3428", extra='fill-opacity="0.85"'))


def clear_svg(w, h):
    """A fully transparent picture: a touch area that shows nothing."""
    return S.doc(w, h, "")


def arrow_hint(x, y, angle, colour=P.ACCENT):
    """A fat hand-drawn arrow pointing from (x, y) along `angle` degrees."""
    d = "M 0 -14 L 60 -14 L 60 -34 L 100 0 L 60 34 L 60 14 L 0 14 Z"
    return S.group(S.path(d, S.outlined(colour)), "translate(%s %s) rotate(%s)" % (x, y, angle))


def degrees(dx, dy):
    return math.degrees(math.atan2(dy, dx))
