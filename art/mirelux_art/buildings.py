"""The things that stand on the islands: buildings (buttons of the main island), the cat
box, the airship, the crab, the seagulls, and the walking cat of the loading screen."""

import math

from . import items
from . import palette as P
from . import pets
from . import scenery as SC
from . import svg as S


def _house(w, h, wall, roof, door=P.DARK_WOOD):
    """A rounded little house, its foot on the bottom of a w x h picture."""
    base = h - 56
    out = S.shadow(w / 2, h - 50, w * 0.42, 10)
    out += S.rect(w * 0.16, h * 0.42, w * 0.68, base - h * 0.42, 14, fill=wall, stroke=P.darker(wall))
    out += S.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (w * 0.08, h * 0.46, w / 2, h * 0.1, w * 0.92, h * 0.46),
                  S.outlined(roof)).replace('stroke-linejoin="round"', 'stroke-linejoin="round"')
    out += S.rect(w / 2 - 20, base - 56, 40, 56, 14, fill=door, stroke=P.darker(door))
    out += S.highlight(w * 0.32, h * 0.3, 16, 7, roof)
    return out


def shop(w=220, h=210):
    """A market stall with a striped awning and food on the counter."""
    out = S.shadow(w / 2, h - 50, 96, 11)
    foot = h - 56
    for x in (30, w - 30):
        out += S.rect(x - 7, 60, 14, foot - 60, 6, fill=P.WOOD, stroke=P.DARK_WOOD)
    out += S.rect(20, foot - 64, w - 40, 64, 12, fill=P.WOOD, stroke=P.DARK_WOOD)
    out += S.rect(30, foot - 54, w - 60, 10, 5, fill="#FFFFFF", extra='opacity="0.25"')
    # awning: accent and cream stripes with a scalloped edge
    stripes = ""
    n = 6
    sw = (w - 24) / n
    for i in range(n):
        col = P.ACCENT if i % 2 == 0 else P.PANEL
        stripes += S.path("M %.1f 30 L %.1f 30 L %.1f 78 Q %.1f 92 %.1f 78 Z" % (
            12 + i * sw, 12 + (i + 1) * sw, 12 + (i + 1) * sw, 12 + (i + 0.5) * sw, 12 + i * sw), 'fill="%s"' % col)
    out += stripes
    out += S.path("M 12 30 L %.1f 30 L %.1f 78 " % (w - 12, w - 12) +
                  "".join("Q %.1f 92 %.1f 78 " % (w - 12 - (i + 0.5) * sw, w - 12 - (i + 1) * sw) for i in range(n)) + "Z",
                  S.attrs(fill="none", stroke=P.darker(P.ACCENT)))
    out += S.path("M 20 30 Q %.1f 8 %.1f 30" % (w / 2, w - 20), S.attrs(fill=P.ACCENT, stroke=P.darker(P.ACCENT)))
    # food on the counter
    out += S.group(items.food_1(), "translate(36 %.1f) scale(0.32)" % (foot - 112))
    out += S.group(items.food_4(), "translate(118 %.1f) scale(0.32)" % (foot - 112))
    out += SC.sign(w / 2, h - 28, 150, "Shop")
    return out


def warehouse(w=220, h=210):
    """A red wooden barn with double doors."""
    wall = "#D9785A"
    foot = h - 56
    out = S.shadow(w / 2, h - 50, 96, 11)
    out += S.rect(26, 70, w - 52, foot - 70, 12, fill=wall, stroke=P.darker(wall))
    for i in range(1, 5):
        out += S.path("M 30 %.1f L %.1f %.1f" % (70 + i * (foot - 70) / 5, w - 30, 70 + i * (foot - 70) / 5),
                      'stroke="%s" stroke-width="3" opacity="0.5"' % P.darker(wall, 0.2))
    out += S.path("M 14 78 L %.1f 14 L %.1f 78 Z" % (w / 2, w - 14), S.outlined("#8A5A2E"))
    out += S.rect(w / 2 - 36, foot - 70, 72, 70, 10, fill=P.PANEL, stroke=P.DARK_WOOD)
    out += S.path("M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f M %.1f %.1f L %.1f %.1f" % (
        w / 2, foot - 70, w / 2, foot, w / 2 - 36, foot - 70, w / 2, foot, w / 2, foot - 70, w / 2 + 36, foot),
        'stroke="%s" stroke-width="4" stroke-linecap="round"' % P.DARK_WOOD)
    out += S.circle(w / 2, 50, 13, S.outlined(P.PANEL))
    out += S.highlight(70, 44, 18, 7, "#8A5A2E")
    out += SC.sign(w / 2, h - 28, 180, "Warehouse", size=26)
    return out


def community(w=230, h=220, label="Community", about=False):
    """A round gazebo with a flag (community); the about kiosk has an "i" badge instead."""
    foot = h - 56
    out = S.shadow(w / 2, h - 50, 100, 12)
    roof = P.ROOF_BLUE if not about else P.DEEP_SEA
    out += S.rect(34, 84, w - 68, foot - 84, 14, fill=P.PANEL, stroke=P.PANEL_BORDER)
    for x in (48, w / 2, w - 48):
        out += S.rect(x - 8, 84, 16, foot - 84, 6, fill=P.WOOD, stroke=P.DARK_WOOD)
    out += S.path("M 18 92 Q %.1f 0 %.1f 92 Z" % (w / 2, w - 18), S.outlined(roof))
    out += S.path("M 18 92 Q %.1f 110 %.1f 92" % (w / 2, w - 18), S.attrs(fill="none", stroke=P.darker(roof)))
    out += S.highlight(70, 50, 20, 8, roof)
    if about:
        out += S.circle(w / 2, 60, 20, S.outlined(P.PANEL))
        out += S.text(w / 2, 70, "i", 30, P.DEEP_SEA)
    else:
        out += S.path("M %.1f 30 L %.1f 4" % (w / 2, w / 2), 'stroke="%s" stroke-width="5" stroke-linecap="round"' % P.DARK_WOOD)
        out += S.path("M %.1f 4 L %.1f 12 L %.1f 20 Z" % (w / 2, w / 2 + 30, w / 2), S.outlined(P.ACCENT, 3))
        # two little friends under the roof
        out += S.group(pets.pet_body(1, uid="c1"), "translate(%.1f %.1f) scale(0.42)" % (w / 2 - 62, foot - 66))
        out += S.group(pets.pet_body(17, uid="c2"), "translate(%.1f %.1f) scale(0.42)" % (w / 2 - 4, foot - 66))
    out += SC.sign(w / 2, h - 28, 190, label, size=26)
    return out


def zone(w=210, h=200):
    """The player's own little house, a paw on its door."""
    out = _house(w, h, "#FBE7C6", P.ROOF_RED)
    out += S.rect(w * 0.22, h * 0.5, 34, 30, 8, fill=P.SKY, stroke=P.DARK_WOOD)
    out += S.rect(w * 0.78 - 34, h * 0.5, 34, 30, 8, fill=P.SKY, stroke=P.DARK_WOOD)
    from .ui import paw_glyph
    out += paw_glyph(w / 2, h - 56 - 34, 10, P.PANEL)
    out += SC.sign(w / 2, h - 28, 160, "My Zone", size=26)
    return out


def visitor(w=190, h=190):
    """A welcome arch with a bench: where visitors come."""
    foot = h - 56
    out = S.shadow(w / 2, h - 50, 80, 10)
    out += S.path("M 30 %.1f L 30 60 Q %.1f 0 %.1f 60 L %.1f %.1f" % (foot, w / 2, w - 30, w - 30, foot),
                  'fill="none" stroke="%s" stroke-width="22" stroke-linecap="round"' % P.DARK_WOOD)
    out += S.path("M 30 %.1f L 30 60 Q %.1f 0 %.1f 60 L %.1f %.1f" % (foot, w / 2, w - 30, w - 30, foot),
                  'fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"' % P.WOOD)
    for x, y, c in ((40, 50, "#FF8FA3"), (w / 2, 26, "#FFE066"), (w - 40, 50, "#FFFFFF"), (60, 30, P.LEAF),
                    (w - 60, 30, P.LEAF)):
        out += S.circle(x, y, 9, S.outlined(c, 2.5))
    out += S.rect(54, foot - 34, w - 108, 14, 6, fill=P.WOOD, stroke=P.DARK_WOOD)
    out += S.rect(60, foot - 22, 10, 22, 4, fill=P.DARK_WOOD)
    out += S.rect(w - 70, foot - 22, 10, 22, 4, fill=P.DARK_WOOD)
    out += SC.sign(w / 2, h - 28, 150, "Visitors", size=26)
    return out


def mail(w=150, h=190):
    """A round-topped mailbox on a post, a letter peeking out."""
    foot = h - 56
    out = S.shadow(w / 2, h - 50, 56, 9)
    out += S.rect(w / 2 - 8, 90, 16, foot - 90, 6, fill=P.WOOD, stroke=P.DARK_WOOD)
    box = P.ROOF_BLUE
    out += S.path("M 24 96 L 24 56 Q 24 26 %.1f 26 L %.1f 26 Q %.1f 26 %.1f 56 L %.1f 96 Z" % (
        w / 2, w / 2, w - 24, w - 24, w - 24), S.outlined(box))
    out += S.rect(32, 60, 46, 30, 6, fill=P.darker(box, 0.25))
    out += S.rect(38, 48, 36, 24, 4, fill="#FFFFFF", stroke=P.PANEL_BORDER, sw=3)
    out += S.path("M 38 48 L 56 62 L 74 48", 'fill="none" stroke="%s" stroke-width="3"' % P.PANEL_BORDER)
    out += S.path("M %.1f 40 L %.1f 72 M %.1f 40 L %.1f 40 L %.1f 52 L %.1f 52" % (
        w - 36, w - 36, w - 36, w - 18, w - 18, w - 36), 'fill="%s" stroke="%s" stroke-width="5" stroke-linecap="round"' % (P.ACCENT, P.darker(P.ACCENT)))
    out += S.highlight(40, 38, 10, 5, box)
    out += SC.sign(w / 2, h - 28, 120, "Mail", size=26)
    return out


def airship(w=210, h=170):
    """A little balloon airship with a map flag: it opens the map."""
    out = ""
    env = P.ACCENT
    out += S.ellipse(w / 2, 58, 88, 48, S.outlined(env))
    for dx in (-44, 0, 44):
        out += S.path("M %.1f 12 Q %.1f 58 %.1f 104" % (w / 2 + dx * 0.3, w / 2 + dx, w / 2 + dx * 0.3),
                      'fill="none" stroke="%s" stroke-width="3" opacity="0.6"' % P.darker(env))
    out += S.path("M %.1f 50 L %.1f 30 L %.1f 70 Z" % (w / 2 - 84, w / 2 - 104, w / 2 - 104), S.outlined(P.GOLD, 3))
    out += S.highlight(w / 2 - 44, 36, 22, 9, env)
    for x in (w / 2 - 30, w / 2 + 30):
        out += S.path("M %.1f 100 L %.1f 122" % (x, x + (10 if x < w / 2 else -10)),
                      'stroke="%s" stroke-width="3"' % P.DARK_WOOD)
    out += S.rect(w / 2 - 38, 120, 76, 34, 12, fill=P.WOOD, stroke=P.DARK_WOOD)
    out += S.group(S.rect(-18, -12, 36, 24, 4, fill=P.PANEL, stroke=P.DARK_WOOD, sw=3) +
                   S.path("M -6 -12 L -6 12 M 6 -12 L 6 12", 'stroke="%s" stroke-width="2"' % P.DARK_WOOD),
                   "translate(%.1f 137)" % (w / 2))
    return out


def building_svg(kind, w, h, state="normal", label=None):
    draw = {"shop": shop, "warehouse": warehouse, "community": community, "zone": zone,
            "visitor": visitor, "mail": mail, "airship": airship,
            "about": lambda w, h: community(w, h, "About", about=True)}[kind]
    body = draw(w, h)
    if state == "pressed":
        body = SC.pressed(body)
    return S.doc(w, h, body)


# ------------------------------------------------------------------ own island

def catbox_svg(food_id, w=240, h=220):
    """The cat box: a wooden cat house with ears on its roof and a bowl at its door.
    food_id 0 is the empty box; otherwise the bowl shows that food."""
    out = S.shadow(w / 2, h - 14, 104, 12)
    wall = P.WOOD
    out += S.path("M 40 70 L 56 26 L 84 58 Z", S.outlined(wall))
    out += S.path("M %.1f 70 L %.1f 26 L %.1f 58 Z" % (w - 40, w - 56, w - 84), S.outlined(wall))
    out += S.rect(30, 52, w - 60, h - 80, 34, fill=wall, stroke=P.DARK_WOOD)
    out += S.rect(42, 64, w - 84, 18, 9, fill="#FFFFFF", extra='opacity="0.2"')
    out += S.path("M %.1f %.1f L %.1f 104 Q %.1f 76 %.1f 104 L %.1f %.1f Z" % (
        w / 2 - 36, h - 30, w / 2 - 36, w / 2, w / 2 + 36, w / 2 + 36, h - 30), S.outlined("#5A3E2B"))
    # bowl in front
    bowl_y = h - 58
    out += S.ellipse(w / 2, bowl_y, 64, 14, S.outlined("#F7D9A0" if food_id else "#E9DCC8", 3))
    if food_id:
        draw = items.FOODS.get(food_id)
        if draw is not None:
            out += S.group(draw(), "translate(%.1f %.1f) scale(0.5)" % (w / 2 - 50, bowl_y - 70))
    out += S.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f Z" % (w / 2 - 66, bowl_y, w / 2, bowl_y + 58, w / 2 + 66, bowl_y),
                  S.outlined(P.ACCENT))
    from .ui import paw_glyph
    out += paw_glyph(w / 2, bowl_y + 18, 10, P.PANEL)
    if not food_id:
        out += S.path("M %.1f %.1f q 8 -8 16 0" % (w / 2 - 8, bowl_y - 2), 'fill="none" stroke="#C8B89E" stroke-width="3"')
    return S.doc(w, h, out)


def crab_svg(w=100, h=70):
    red = "#F0704F"
    out = S.shadow(w / 2, h - 8, 36, 5)
    for side in (-1, 1):
        for i in range(3):
            x = w / 2 + side * (16 + i * 8)
            out += S.path("M %.1f 44 L %.1f 60" % (x, x + side * 8), 'stroke="%s" stroke-width="4" stroke-linecap="round"' % P.darker(red))
        out += S.path("M %.1f 38 Q %.1f 22 %.1f 16" % (w / 2 + side * 24, w / 2 + side * 36, w / 2 + side * 38),
                      'fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"' % P.darker(red))
        out += S.circle(w / 2 + side * 38, 14, 9, S.outlined(red, 3))
        out += S.path("M %.1f 14 L %.1f 8" % (w / 2 + side * 38, w / 2 + side * 44), 'stroke="%s" stroke-width="3"' % P.darker(red))
    out += S.ellipse(w / 2, 44, 28, 18, S.outlined(red, 3))
    for side in (-1, 1):
        out += S.path("M %.1f 30 L %.1f 20" % (w / 2 + side * 8, w / 2 + side * 10), 'stroke="%s" stroke-width="3"' % P.darker(red))
        out += S.circle(w / 2 + side * 10, 18, 5, S.attrs(fill="#FFFFFF", stroke=P.darker(red), sw=2))
        out += S.circle(w / 2 + side * 10, 18, 2.2, 'fill="%s"' % P.OUTLINE_BROWN)
    out += S.path("M %.1f 48 Q %.1f 54 %.1f 48" % (w / 2 - 6, w / 2, w / 2 + 6), 'fill="none" stroke="%s" stroke-width="2.5"' % P.OUTLINE_BROWN)
    out += S.highlight(w / 2 - 10, 38, 7, 3, red)
    return S.doc(w, h, out)


def gull_body(phase, grey=False, uid="g"):
    """A seagull in flight in a 120 x 90 box; phase 0..1 is one wing beat."""
    wing = 26 * math.cos(2 * math.pi * phase)   # wing tip height above the body line
    bob = 3 * math.sin(2 * math.pi * phase)
    back = "#C9D3DB" if grey else "#FFFFFF"
    out = ""
    cx, cy = 60, 50 + bob
    for side in (-1, 1):
        tipx = cx + side * 54
        d = ("M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" %
             (cx + side * 6, cy - 2, cx + side * 26, cy - 10 - wing * 0.9, tipx, cy - wing,
              cx + side * 30, cy - wing * 0.4 + 6, cx + side * 6, cy + 6))
        out += S.path(d, S.outlined(back, 3))
        out += S.path("M %.1f %.1f L %.1f %.1f" % (tipx, cy - wing, tipx - side * 10, cy - wing * 0.85 + 3),
                      'stroke="#4A4A52" stroke-width="5" stroke-linecap="round"')
    out += S.ellipse(cx, cy + 2, 16, 10, S.outlined("#FFFFFF", 3))
    out += S.circle(cx + 14, cy - 4, 8, S.outlined("#FFFFFF", 3))
    out += S.path("M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" % (cx + 21, cy - 5, cx + 31, cy - 2, cx + 21, cy - 1),
                  S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE, sw=1.5))
    out += S.circle(cx + 16, cy - 6, 1.8, 'fill="%s"' % P.OUTLINE_BROWN)
    return out


def gull_frames(names, grey):
    n = len(names)
    return names, [gull_body(i / n, grey, "g%d" % i) for i in range(n)], None


# ------------------------------------------------------------------ loading screen cat

def walking_cat_body(phase, uid="w"):
    """An orange tabby walking on the spot, seen from the side, in a 200 x 150 box."""
    base, dark, belly = "#F5A04A", "#D9772B", "#FFE3C0"
    edge = P.darker(base)
    bob = -3 * abs(math.sin(2 * math.pi * phase))
    out = S.shadow(100, 140, 66, 7)

    def leg(x, a, near):
        colour = base if near else P.darker(base, 0.12)
        g = S.rect(-8, 0, 16, 40, 8, fill=colour, stroke=edge)
        g += S.ellipse(0, 38, 10, 6, S.outlined(colour, 3))
        return S.group(g, "translate(%.1f %.1f) rotate(%.1f)" % (x, 96 + bob, a))

    swing = 24 * math.sin(2 * math.pi * phase)
    # far legs first
    out += leg(62, -swing, False) + leg(132, swing, False)
    tail_a = 10 * math.sin(2 * math.pi * phase + 1)
    tail = "M 50 84 C 24 76 20 44 34 30"
    out += S.group(S.path(tail, 'fill="none" stroke="%s" stroke-width="20" stroke-linecap="round"' % edge) +
                   S.path(tail, 'fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"' % base),
                   "rotate(%.1f 50 84) translate(0 %.1f)" % (tail_a, bob))
    body = S.ellipse(98, 86, 54, 28, S.outlined(base))
    body += S.ellipse(100, 100, 34, 12, 'fill="%s"' % belly)
    body += S.path("M 82 60 Q 86 72 80 82 M 100 58 Q 104 72 98 84 M 118 60 Q 122 72 116 82",
                   'fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"' % dark)
    body += S.highlight(80, 68, 16, 6, base)
    out += S.group(body, "translate(0 %.1f)" % bob)
    out += leg(74, swing, True) + leg(144, -swing, True)
    head = S.path("M 136 44 L 140 14 L 158 32 Z", S.outlined(base, P.OUTLINE))
    head += S.path("M 168 40 L 180 12 L 190 40 Z", S.outlined(base, P.OUTLINE))
    head += S.path("M 142 36 L 143 22 L 152 32 Z", 'fill="%s"' % P.PINK)
    head += S.circle(162, 56, 30, S.outlined(base))
    head += S.path("M 150 30 L 152 40 M 162 28 L 162 38", 'stroke="%s" stroke-width="4.5" stroke-linecap="round"' % dark)
    head += S.ellipse(170, 54, 5.5, 7, S.attrs(fill="#7BC86C", stroke=P.OUTLINE_BROWN, sw=2))
    head += S.ellipse(171, 55, 2.5, 5, 'fill="#2B211C"')
    head += S.circle(169, 51.5, 1.8, 'fill="#FFFFFF"')
    head += S.path("M 186 64 L 192 64 L 189 68 Z", S.attrs(fill=P.PINK, stroke="#C9727F", sw=1.2))
    head += S.path("M 189 68 Q 188 74 182 73", 'fill="none" stroke="%s" stroke-width="2"' % P.OUTLINE_BROWN)
    head += S.ellipse(176, 68, 5, 3, S.attrs(fill=P.BLUSH, opacity=0.55))
    head += S.path("M 178 66 L 198 62 M 178 70 L 198 72", 'stroke="%s" stroke-width="1.5" opacity="0.7"' % P.darker(base, 0.45))
    out += S.group(head, "translate(0 %.1f)" % bob)
    return out


def walking_frames(names):
    n = len(names)
    return names, [walking_cat_body(i / n, "w%d" % i) for i in range(n)], None


# ------------------------------------------------------------------ the sea strip

WATER_W, WATER_H = 750, 260


def water_body(phase):
    """The near sea along the bottom of the main island: rows of waves drifting one period
    over the loop, a foam edge lapping on top. Transparent above the foam edge."""
    w, h = WATER_W, WATER_H
    period = 150  # 750 / 5: the strip joins itself at both sides
    out = ""

    def wave_path(y0, amp, shift):
        pts = ["M -10 %d" % h]
        x = -10
        while x <= w + 10:
            y = y0 + amp * math.sin(2 * math.pi * (x / period - shift))
            pts.append("L %.1f %.1f" % (x, y))
            x += 6
        pts.append("L %d %d Z" % (w + 10, h))
        return " ".join(pts)

    out += S.path(wave_path(34, 8, phase), 'fill="%s"' % P.FOAM)
    out += S.path(wave_path(44, 7, phase + 0.1), 'fill="%s"' % P.SEA)
    out += S.path(wave_path(150, 6, -phase), 'fill="%s" opacity="0.5"' % P.DEEP_SEA)
    # foam crests riding on the rows
    for row, (y, direction) in enumerate(((90, 1), (130, -1), (196, 1), (236, -1))):
        for i in range(6):
            x = ((i * period + row * 60 + direction * phase * period) % (w + period)) - period / 2
            out += S.path("M %.1f %.1f q 14 -10 28 0 q 14 -10 28 0" % (x, y),
                          'fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" opacity="0.75"' % P.FOAM)
    return out


def water_frames(names):
    n = len(names)
    return names, [water_body(i / n) for i in range(n)], None


def water_still_svg():
    return S.doc(WATER_W, WATER_H, water_body(0.0))
