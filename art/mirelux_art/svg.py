"""Small helpers that write SVG text: documents, outlined shapes, blobs, text."""

from xml.sax.saxutils import escape

from . import palette as P


def doc(w, h, body, view=None):
    """A whole SVG document of w x h pixels; `view` is the viewBox (defaults to w x h)."""
    vb = view or (0, 0, w, h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="%s %s %s %s">%s</svg>' % (w, h, vb[0], vb[1], vb[2], vb[3], body))


def attrs(fill=None, stroke=None, sw=None, opacity=None, extra=""):
    out = []
    if fill is not None:
        out.append('fill="%s"' % fill)
    if stroke is not None:
        out.append('stroke="%s" stroke-linejoin="round" stroke-linecap="round"' % stroke)
        out.append('stroke-width="%s"' % (P.OUTLINE if sw is None else sw))
    if opacity is not None:
        out.append('opacity="%s"' % opacity)
    if extra:
        out.append(extra)
    return " ".join(out)


def outlined(fill, sw=None):
    """Fill plus the 4-point outline in the fill's own darker tone."""
    return attrs(fill=fill, stroke=P.darker(fill), sw=sw)


def rect(x, y, w, h, r=P.CORNER, fill=P.PANEL, stroke=None, sw=None, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
        x, y, w, h, r, attrs(fill=fill, stroke=stroke, sw=sw, extra=extra))


def circle(cx, cy, r, a):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (cx, cy, r, a)


def ellipse(cx, cy, rx, ry, a):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (cx, cy, rx, ry, a)


def path(d, a):
    return '<path d="%s" %s/>' % (d, a)


def group(body, transform=None, extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s %s>%s</g>" % (t, extra, body)


def shadow(cx, cy, rx, ry):
    """The single flat ground shadow."""
    return ellipse(cx, cy, rx, ry, attrs(fill="#000000", opacity=P.SHADOW_OPACITY))


def highlight(cx, cy, rx, ry, colour, opacity=0.55, rotate=-30):
    """The one lighter blob at the upper left of an object."""
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="%s" '
            'transform="rotate(%s %s %s)"/>' % (cx, cy, rx, ry, P.lighter(colour, 0.6), opacity,
                                                rotate, cx, cy))


def text(x, y, s, size, fill=P.TEXT, anchor="middle", family=None, weight=None, extra=""):
    fam = family or P.FONT_FAMILY
    return ('<text x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" fill="%s" '
            'text-anchor="%s" %s>%s</text>' % (x, y, fam, weight or P.FONT_WEIGHT, size, fill,
                                               anchor, extra, escape(s)))


def blob_points(cx, cy, r, n, wobble, phase=0.0):
    """Points around a slightly irregular circle (hand-made look), deterministic."""
    import math
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + phase
        k = 1 + wobble * math.sin(3 * a + 1.3) * math.cos(2 * a + phase)
        pts.append((cx + r * k * math.cos(a), cy + r * k * math.sin(a)))
    return pts


def smooth_closed(pts):
    """A closed, smooth path through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(pts)
    d = "M %.1f %.1f " % pts[0]
    for i in range(n):
        p0, p1, p2, p3 = pts[(i - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += "C %.1f %.1f %.1f %.1f %.1f %.1f " % (c1 + c2 + p2)
    return d + "Z"


def scallop(cx, cy, rx, ry, n, depth):
    """A cloud / fluffy outline: n bumps around an ellipse."""
    import math
    d = ""
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = 2 * math.pi * (i + 1) / n
        am = (a0 + a1) / 2
        x0, y0 = cx + rx * math.cos(a0), cy + ry * math.sin(a0)
        x1, y1 = cx + rx * math.cos(a1), cy + ry * math.sin(a1)
        xm, ym = cx + (rx + depth) * math.cos(am), cy + (ry + depth) * math.sin(am)
        qx, qy = 2 * xm - (x0 + x1) / 2, 2 * ym - (y0 + y1) / 2
        if i == 0:
            d += "M %.1f %.1f " % (x0, y0)
        d += "Q %.1f %.1f %.1f %.1f " % (qx, qy, x1, y1)
    return d + "Z"
