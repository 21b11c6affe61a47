"""Foods and gifts: icons (200 x 200) and the dialog pictures drawn around them."""

import math

from . import palette as P
from . import places as L
from . import svg as S
from . import textpics as T

ICON = 200


def _o(fill, sw=P.OUTLINE):
    return S.outlined(fill, sw)


def _fish(cx, cy, k, fill):
    d = ("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f L %.1f %.1f Z" %
         (cx - 20 * k, cy, cx - 2 * k, cy - 14 * k, cx + 14 * k, cy, cx - 2 * k, cy + 14 * k,
          cx - 20 * k, cy, cx - 26 * k, cy - 8 * k, cx - 26 * k, cy + 8 * k))
    return S.path(d, _o(fill, 3)) + S.circle(cx + 6 * k, cy - 2 * k, 2 * k, 'fill="%s"' % P.OUTLINE_BROWN)


def _bowl(fill, inner):
    out = S.shadow(100, 172, 70, 9)
    out += S.ellipse(100, 110, 70, 18, _o(inner))
    out += S.path("M 30 110 Q 34 168 100 170 Q 166 168 170 110 Z", _o(fill))
    out += S.highlight(58, 132, 12, 6, fill)
    return out


def food_1():  # fish biscuits in a bowl
    out = _bowl(P.ACCENT, "#F7D9A0")
    for x, y, k in ((74, 100, 0.9), (112, 94, 1.0), (96, 110, 0.85), (132, 106, 0.8), (60, 110, 0.7)):
        out += _fish(x, y, k, "#E9B36A")
    return out


def food_2():  # salmon feast on a plate
    out = S.shadow(100, 168, 74, 9)
    out += S.ellipse(100, 126, 80, 36, _o("#FFFFFF"))
    out += S.ellipse(100, 126, 60, 24, 'fill="#EEF6F8"')
    out += S.path("M 52 122 C 54 92 96 80 130 90 C 156 98 158 126 140 138 C 112 152 64 148 52 122 Z",
                  _o("#F58C6C"))
    for i in range(4):
        x = 70 + i * 18
        out += S.path("M %d 98 Q %d 120 %d 142" % (x, x + 10, x + 2),
                      'fill="none" stroke="#FFD8C8" stroke-width="5" stroke-linecap="round"')
    out += S.path("M 128 86 Q 146 66 160 70 Q 150 86 128 86 Z", _o(P.LEAF, 3))
    out += S.circle(150, 110, 8, _o("#FFE066", 3))
    out += S.highlight(76, 100, 12, 5, "#F58C6C")
    return out


def food_3():  # a bag of cat kibble
    out = S.shadow(100, 176, 66, 8)
    out += S.path("M 48 48 L 152 48 L 160 170 Q 100 178 40 170 Z", _o("#6FB6E0"))
    out += S.path("M 48 48 L 60 30 L 140 30 L 152 48 Z", _o("#5A9CC6"))
    out += S.circle(100, 108, 34, _o("#FFF6E5", 3))
    # a small cat face on the label
    out += S.path("M 78 98 L 80 78 L 92 90 Z M 122 98 L 120 78 L 108 90 Z", _o("#F5A04A", 3))
    out += S.circle(100, 106, 22, _o("#F5A04A", 3))
    out += S.circle(92, 104, 3, 'fill="%s"' % P.OUTLINE_BROWN) + S.circle(108, 104, 3, 'fill="%s"' % P.OUTLINE_BROWN)
    out += S.path("M 96 112 Q 100 116 104 112", 'fill="none" stroke="%s" stroke-width="2.5"' % P.OUTLINE_BROWN)
    for x, y in ((30, 168), (170, 164), (160, 178)):
        out += S.circle(x, y, 8, _o("#C98B4F", 3))
    out += S.highlight(62, 70, 10, 18, "#6FB6E0", rotate=0)
    return out


def _bone(cx, cy, w, k, fill, angle=0):
    r = 11 * k
    d = ("M %.1f %.1f L %.1f %.1f" % (cx - w / 2, cy - 5 * k, cx + w / 2, cy - 5 * k))
    body = S.rect(cx - w / 2, cy - 7 * k, w, 14 * k, 7 * k, fill=fill)
    ends = ""
    for sx in (-1, 1):
        for sy in (-1, 1):
            ends += S.circle(cx + sx * w / 2, cy + sy * 8 * k, r, 'fill="%s"' % fill)
    shape = ends + body
    outline = ""
    for sx in (-1, 1):
        for sy in (-1, 1):
            outline += S.circle(cx + sx * w / 2, cy + sy * 8 * k, r,
                                'fill="none" stroke="%s" stroke-width="%s"' % (P.darker(fill), P.OUTLINE * 2))
    outline += S.rect(cx - w / 2, cy - 7 * k, w, 14 * k, 7 * k, fill="none", stroke=P.darker(fill), sw=P.OUTLINE * 2)
    del d
    return S.group(outline + shape + S.highlight(cx - w / 3, cy - 4 * k, 6 * k, 2.5 * k, fill),
                   "rotate(%s %s %s)" % (angle, cx, cy))


def food_4():  # bone-shaped dog biscuits
    out = S.shadow(100, 170, 70, 9)
    out += _bone(86, 142, 70, 1.1, "#D9A760", -8)
    out += _bone(116, 112, 70, 1.1, "#E3B874", 14)
    out += _bone(92, 80, 64, 1.0, "#D29A54", -20)
    return out


FOODS = {1: food_1, 2: food_2, 3: food_3, 4: food_4}


# ------------------------------------------------------------------ gifts

def gift_feather():
    out = S.shadow(100, 172, 50, 7)
    out += S.path("M 60 166 C 70 110 110 46 150 28 C 160 70 132 132 72 160 Z", _o("#BFE3F2"))
    out += S.path("M 62 166 C 90 120 120 70 148 32", 'fill="none" stroke="#7FB3CC" stroke-width="4" stroke-linecap="round"')
    for i in range(5):
        t = 0.2 + i * 0.14
        x, y = 62 + 86 * t, 166 - 134 * t
        out += S.path("M %.1f %.1f l 16 4" % (x, y), 'fill="none" stroke="#9ACDE0" stroke-width="3" stroke-linecap="round"')
    return out


def gift_shell():
    out = S.shadow(100, 170, 60, 8)
    d = "M 100 164 L 40 92 Q 40 40 100 36 Q 160 40 160 92 Z"
    out += S.path(d, _o("#F8B5BE"))
    for a in (-48, -24, 0, 24, 48):
        x = 100 + 60 * math.sin(math.radians(a))
        y = 92 - 52 * math.cos(math.radians(a))
        out += S.path("M 100 160 L %.1f %.1f" % (x, y), 'fill="none" stroke="#E58C9A" stroke-width="4" stroke-linecap="round"')
    out += S.rect(84, 156, 32, 16, 6, fill="#F8B5BE", stroke="#E58C9A", sw=P.OUTLINE)
    out += S.highlight(72, 66, 12, 7, "#F8B5BE")
    return out


def gift_pebble():
    out = S.shadow(100, 160, 62, 9)
    out += S.path(S.smooth_closed(S.blob_points(100, 118, 56, 10, 0.06, 0.3)).replace("M", "M", 1),
                  _o("#AEB4B8")).replace("/>", ' transform="translate(100 118) scale(1 0.7) translate(-100 -118)"/>')
    out += S.highlight(80, 100, 16, 8, "#AEB4B8", 0.7)
    return out


def gift_ribbon():
    out = S.shadow(100, 170, 54, 7)
    red = "#EE5A5A"
    out += S.path("M 96 104 L 64 168 L 80 160 L 88 174 Z", _o(red))
    out += S.path("M 104 104 L 136 168 L 120 160 L 112 174 Z", _o(red))
    out += S.path("M 100 100 C 70 60 30 70 40 104 C 48 130 80 116 100 100 Z", _o(red))
    out += S.path("M 100 100 C 130 60 170 70 160 104 C 152 130 120 116 100 100 Z", _o(red))
    out += S.circle(100, 102, 14, _o("#D84848"))
    out += S.highlight(60, 88, 10, 5, red)
    return out


def gift_fishbone():
    out = S.shadow(100, 160, 64, 7)
    col = "#F4F1EA"
    st = 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"'
    d = "M 40 110 L 150 110"
    ribs = "".join("M %d 86 Q %d 110 %d 134 " % (x, x + 8, x) for x in (64, 84, 104, 124))
    for width, colour in ((14, "#B9B2A6"), (7, col)):
        out += S.path(d + " " + ribs, st % (colour, width))
    out += S.path("M 150 110 Q 176 84 182 110 Q 176 136 150 110 Z", _o(col))
    out += S.path("M 40 110 L 20 92 L 24 110 L 20 128 Z", _o(col))
    out += S.circle(164, 106, 3.5, 'fill="%s"' % P.OUTLINE_BROWN)
    return out


def gift_yarn():
    out = S.shadow(100, 170, 60, 8)
    col = "#C58BE0"
    out += S.path("M 150 140 C 176 150 170 176 140 172", 'fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"' % P.darker(col))
    out += S.circle(100, 104, 58, _o(col))
    st = 'fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"' % P.darker(col, 0.25)
    out += S.path("M 52 80 Q 100 110 150 74 M 46 108 Q 100 140 156 104 M 60 140 Q 100 160 140 140 "
                  "M 84 48 Q 70 104 96 160 M 120 52 Q 140 104 122 158", st)
    out += S.highlight(74, 72, 14, 8, col)
    return out


def gift_starfish():
    out = S.shadow(100, 172, 64, 8)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 74 if i % 2 == 0 else 32
        pts.append((100 + r * math.cos(a), 108 + r * math.sin(a)))
    out += S.path(S.smooth_closed(pts), _o("#FF9E5E"))
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        for k in (20, 36, 52):
            out += S.circle(100 + k * math.cos(a), 108 + k * math.sin(a), 3.5, 'fill="#FFD2A8"')
    out += S.path("M 88 112 Q 100 122 112 112", 'fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round"' % P.OUTLINE_BROWN)
    out += S.circle(90, 100, 3.5, 'fill="%s"' % P.OUTLINE_BROWN) + S.circle(110, 100, 3.5, 'fill="%s"' % P.OUTLINE_BROWN)
    return out


def gift_pearl():
    out = S.shadow(100, 172, 66, 8)
    out += S.path("M 30 120 Q 100 40 170 120 Z", _o("#C9B6D8"))
    out += S.path("M 30 120 Q 100 190 170 120 Z", _o("#D9C8E6"))
    out += S.circle(100, 112, 30, _o("#FBF8FF"))
    out += S.highlight(90, 100, 9, 6, "#FBF8FF", 0.9)
    return out


def gift_coin():
    out = S.shadow(100, 172, 56, 8)
    out += S.circle(100, 102, 64, S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE))
    out += S.circle(100, 102, 48, S.attrs(fill="none", stroke=P.GOLD_OUTLINE, sw=3))
    out += _paw(100, 106, 1.0, P.GOLD_OUTLINE)
    out += S.highlight(70, 68, 14, 7, P.GOLD, 0.8)
    return out


def _paw(cx, cy, k, fill):
    out = S.ellipse(cx, cy + 8 * k, 15 * k, 12 * k, 'fill="%s"' % fill)
    for dx, dy in ((-16, -8), (-6, -18), (6, -18), (16, -8)):
        out += S.ellipse(cx + dx * k, cy + dy * k, 5.5 * k, 7 * k, 'fill="%s"' % fill)
    return out


def gift_bone():
    return S.shadow(100, 160, 66, 8) + _bone(100, 112, 96, 1.35, "#F7F2E6", -18)


def gift_stick():
    out = S.shadow(100, 164, 70, 8)
    out += S.path("M 30 150 L 170 70", 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"' % (P.DARK_WOOD, 22))
    out += S.path("M 30 150 L 170 70", 'fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"' % P.WOOD)
    out += S.path("M 100 110 L 116 70", 'fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"' % P.DARK_WOOD)
    out += S.path("M 100 110 L 116 70", 'fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"' % P.WOOD)
    out += S.path("M 116 70 Q 130 40 156 44 Q 146 72 116 70 Z", _o(P.LEAF, 3))
    return out


def gift_tennis():
    out = S.shadow(100, 172, 56, 8)
    col = "#D8EA4A"
    out += S.circle(100, 104, 60, _o(col))
    st = 'fill="none" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round"'
    out += S.path("M 48 70 Q 90 104 48 140 M 152 70 Q 110 104 152 140", st)
    out += S.highlight(74, 74, 13, 7, col)
    return out


def gift_wool():
    out = S.shadow(100, 166, 62, 8)
    out += S.path(S.scallop(100, 110, 54, 40, 12, 9), _o("#FBF4E4"))
    out += S.path("M 80 110 Q 90 92 104 104 Q 114 118 98 122", 'fill="none" stroke="#E2D3B4" stroke-width="5" stroke-linecap="round"')
    out += S.highlight(76, 88, 12, 6, "#FBF4E4")
    return out


GIFTS = {1: gift_feather, 2: gift_shell, 3: gift_pebble, 4: gift_ribbon, 5: gift_fishbone,
         6: gift_yarn, 7: gift_starfish, 8: gift_pearl, 9: gift_coin, 10: gift_bone,
         11: gift_stick, 12: gift_tennis, 13: gift_wool}


def _drawing(table, key, what):
    fn = table.get(key)
    if fn is None:
        raise KeyError("no %s drawing for id %d" % (what, key))
    return fn()


def food_icon_svg(food_id):
    return S.doc(ICON, ICON, _drawing(FOODS, food_id, "food"))


def gift_icon_svg(gift_id):
    return S.doc(ICON, ICON, _drawing(GIFTS, gift_id, "gift"))


TIP_W, TIP_H = 600, 660


def _tip_box(entry):
    """A place of places.TIP as (left, top, w, h) in the tip picture's SVG points."""
    x, y, w, h = entry
    return x - w / 2, TIP_H - y - h / 2, w, h


def tip_svg(kind, item_id, name):
    """The purchase / use / sale dialog panel: a cream panel with a title band holding the
    item's name and a round plate where the icon goes. Below the plate the panel is clear
    (no drawing shows through the numbers): a row for the owned count, one for the
    quantity, one for the total, and the dialog's buttons, all inside the panel."""
    w, h = TIP_W, TIP_H
    band = P.ACCENT if kind == "food" else P.DEEP_SEA
    out = S.rect(4, 10, w - 8, h - 14, 30, fill=P.darker(P.PANEL_BORDER, 0.15))
    out += S.rect(4, 4, w - 8, h - 14, 30, fill=P.PANEL, stroke=P.PANEL_BORDER, sw=P.OUTLINE * 2)
    # the sale dialog's band stops short of its close button
    bx, by, bw, bh = _tip_box(L.TIP["title band (sale dialog)" if kind == "gift" else "title band"])
    out += S.rect(bx, by, bw, bh, 22, fill=band, stroke=P.darker(band))
    # the title centred in the sale dialog's band; the other dialogs keep theirs as it was
    tw = bw - 32 if kind == "gift" else w - 130
    out += T.text_block(name, bx + 16, by + 2, tw, bh - 4, 40, P.TEXT_ON_ACCENT, 1, what="dialog title")
    out += S.circle(w / 2, 210, 100, S.attrs(fill="#FFFFFF", stroke=P.PANEL_BORDER, sw=P.OUTLINE))
    out += S.rect(150, 320, 300, 4, 2, fill=P.PANEL_BORDER)
    return S.doc(w, h, out)
