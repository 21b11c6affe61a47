"""Text drawn as pictures: names, descriptions and notices, centred, sized to fit.

The text is wrapped to the picture's width with the font's own advance widths and the
size is lowered step by step until every line fits inside the margins, so nothing is
ever clipped. A text that cannot fit even at the smallest size is an error naming it.
"""

from . import fonts
from . import palette as P
from . import svg as S

MARGIN = 8         # clear pixels left around the text on every side
LINE_GAP = 1.28    # line height as a multiple of the size
MIN_SIZE = 14


class TextFitError(ValueError):
    pass


def fit(s, w, h, size, max_lines=3, family=P.FONT_FAMILY, what="text"):
    """The size and lines that fit `s` into w x h (inside the margins)."""
    inner_w, inner_h = w - 2 * MARGIN, h - 2 * MARGIN
    m = fonts.metrics(family)
    asc, desc = m.ascent / m.units, -m.descent / m.units
    sz = size
    while sz >= MIN_SIZE:
        lines = fonts.wrap(s, sz, inner_w, family) if " " in s else [s]
        widest = max(fonts.text_width(line, sz, family) for line in lines)
        height = (asc + desc) * sz + (len(lines) - 1) * LINE_GAP * sz
        if len(lines) <= max_lines and widest <= inner_w and height <= inner_h:
            return sz, lines
        sz -= 1
    raise TextFitError('%s "%s" does not fit in %dx%d even at %d points' % (what, s, w, h, MIN_SIZE))


def text_block(s, x, y, w, h, size, colour=P.TEXT, max_lines=3, family=P.FONT_FAMILY, what="text"):
    """SVG text lines centred in the box (x, y, w, h)."""
    sz, lines = fit(s, w, h, size, max_lines, family, what)
    m = fonts.metrics(family)
    asc, desc = m.ascent / m.units, -m.descent / m.units
    total = (asc + desc) * sz + (len(lines) - 1) * LINE_GAP * sz
    top = y + (h - total) / 2 + asc * sz
    out = ""
    for i, line in enumerate(lines):
        out += S.text(x + w / 2, "%.1f" % (top + i * LINE_GAP * sz), line, sz, colour, family=family)
    return out


def text_svg(s, w, h, size, colour=P.TEXT, max_lines=3, what="text"):
    return S.doc(w, h, text_block(s, 0, 0, w, h, size, colour, max_lines, what=what))


def pet_text_svg(name, character, w=440, h=170):
    """The pet information text: the name, then one line of character."""
    body = text_block(name, 0, 0, w, 72, 42, P.TEXT, 1, what="pet name")
    body += S.rect(w / 2 - 60, 74, 120, 4, 2, fill=P.PANEL_BORDER)
    body += text_block(character, 0, 80, w, h - 80, 26, P.TEXT, 2, what="pet character")
    return S.doc(w, h, body)
