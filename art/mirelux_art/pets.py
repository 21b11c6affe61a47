"""The 22 pets, drawn from one parametric body per species (cat, dog, sheep).

Every pet sits facing the viewer in a 160 x 160 box. The still picture and every
animation frame come from the same function, so the silhouette never jumps: a frame only
changes the tail angle, a small breathing bob and the eyelids.
"""

import math

from . import palette as P
from . import svg as S

BOX = 160

# Coats: species, colours, pattern and parts. Keyed by pet id (the pets table's petId).
COATS = {
    1: dict(species="cat", base="#F5A04A", belly="#FFE3C0", stripe="#D9772B", pattern="tabby",
            eyes="#7BC86C"),
    2: dict(species="cat", base="#3E3A44", belly="#4A4551", pattern="solid", eyes="#F2C94C"),
    3: dict(species="cat", base="#FBFAF6", belly="#FFFFFF", pattern="solid", eyes="#7CC4E8"),
    4: dict(species="cat", base="#8E8E90", belly="#C9C8C6", pattern="solid", eyes="#E8B84A"),
    5: dict(species="cat", base="#FBF6EE", belly="#FFFFFF", pattern="patches",
            patches=["#F0A04B", "#4A4048"], eyes="#7BC86C"),
    6: dict(species="cat", base="#3A3640", belly="#FFFFFF", pattern="tuxedo", eyes="#9FD36B"),
    7: dict(species="cat", base="#F4E6CF", belly="#FBF3E4", point="#6B4B3A", pattern="points",
            eyes="#5AA9E6"),
    8: dict(species="cat", base="#F8E0B0", belly="#FFF3DA", pattern="solid", eyes="#E8B84A"),
    9: dict(species="cat", base="#B58356", belly="#E9D2B4", stripe="#7A5232", pattern="tabby",
            eyes="#9FD36B"),
    10: dict(species="cat", base="#C9CED3", belly="#EEF0F2", stripe="#6E747C", pattern="tabby",
             eyes="#7BC86C"),
    11: dict(species="cat", base="#4A3A36", belly="#5A4640", pattern="tortie",
             patches=["#D98A3E", "#F2B66A"], eyes="#E8B84A"),
    12: dict(species="cat", base="#F39A4A", belly="#FFFFFF", pattern="bicolour", eyes="#7BC86C"),
    13: dict(species="cat", base="#8799BA", belly="#B3C1D8", pattern="solid", eyes="#F0B94A"),
    14: dict(species="cat", base="#F1D9A8", belly="#FBEFD6", spot="#8B5E3C", pattern="spots",
             eyes="#7BC86C"),
    15: dict(species="cat", base="#FFFFFF", belly="#FFFFFF", pattern="solid", fluffy=True,
             eyes="#6FB7E8"),
    16: dict(species="cat", base="#FFCB45", belly="#FFE9A0", stripe="#EFA92E", pattern="tabby",
             sparkle=True, eyes="#3FA7A0"),
    17: dict(species="dog", base="#E89A4C", belly="#FFF4E4", pattern="mask", ears="pointed",
             tail="curl", eyes="#4A3428"),
    18: dict(species="dog", base="#F0A050", belly="#FFF6EA", pattern="blaze", ears="big",
             tail="stub", eyes="#4A3428"),
    19: dict(species="dog", base="#FBFAF7", belly="#FBFAF7", spot="#3A3640", pattern="spots",
             ears="floppy", ear_colour="#3A3640", tail="straight", eyes="#4A3428"),
    20: dict(species="dog", base="#F2C9A0", belly="#F8DCBE", pattern="solid", ears="fluffy",
             tail="pom", curly=True, eyes="#4A3428"),
    21: dict(species="dog", base="#8E97A3", belly="#F4F6F8", pattern="mask", ears="pointed",
             tail="curl", eyes="#6FB7E8"),
    22: dict(species="sheep", base="#FBF7EE", face="#5B4C46", eyes="#4A3428"),
}


class Pose:
    """What one frame changes: tail angle (degrees), breathing (0..1), eyes closed."""

    def __init__(self, tail=0.0, breath=0.0, blink=False):
        self.tail, self.breath, self.blink = tail, breath, blink


STILL = Pose()


def frame_poses(n):
    """The poses of an n-frame loop: frame 1 is the still, one frame blinks,
    the tail swishes and the body breathes once per loop."""
    poses = []
    for i in range(n):
        phase = i / n
        poses.append(Pose(tail=10 * math.sin(2 * math.pi * phase),
                          breath=(1 - math.cos(2 * math.pi * phase)) / 2,
                          blink=(n >= 3 and i == n // 2)))
    return poses


# ------------------------------------------------------------------ shared parts

def _o(fill, sw):
    return S.outlined(fill, sw)


def _eyes(c, pose, sw, y=62, dx=16, size=1.0, uid=""):
    out = ""
    for side in (-1, 1):
        x = 80 + side * dx
        if pose.blink:
            out += S.path("M %.1f %.1f Q %.1f %.1f %.1f %.1f" % (x - 7 * size, y, x, y + 6 * size,
                                                                  x + 7 * size, y),
                          S.attrs(fill="none", stroke=P.OUTLINE_BROWN, sw=3 * sw / P.OUTLINE))
        else:
            out += S.ellipse(x, y, 7 * size, 8.5 * size, S.attrs(fill=c["eyes"], stroke=P.OUTLINE_BROWN,
                                                                 sw=2.2 * sw / P.OUTLINE))
            out += S.ellipse(x, y + 0.5, 3.4 * size, 6 * size, S.attrs(fill="#2B211C"))
            out += S.circle(x - 2.4 * size, y - 3.2 * size, 2.3 * size, S.attrs(fill="#FFFFFF"))
    return out


def _whiskers(sw, colour):
    a = S.attrs(fill="none", stroke=colour, sw=1.6 * sw / P.OUTLINE, extra='opacity="0.75"')
    d = ("M 62 76 L 38 71 M 62 79 L 38 81 M 98 76 L 122 71 M 98 79 L 122 81")
    return S.path(d, a)


def _cat_face(c, pose, sw):
    out = _eyes(c, pose, sw)
    out += S.ellipse(58, 77, 6, 3.5, S.attrs(fill=P.BLUSH, opacity=0.55))
    out += S.ellipse(102, 77, 6, 3.5, S.attrs(fill=P.BLUSH, opacity=0.55))
    out += S.path("M 75.5 71 L 84.5 71 L 80 76.5 Z", S.attrs(fill=P.PINK, stroke="#C9727F",
                                                             sw=1.6 * sw / P.OUTLINE))
    out += S.path("M 80 76.5 Q 80 82 74.5 82 M 80 76.5 Q 80 82 85.5 82",
                  S.attrs(fill="none", stroke=P.OUTLINE_BROWN, sw=2 * sw / P.OUTLINE))
    dark = P.darker(c["base"], 0.45) if c["base"] > "#B" else "#D8D0C8"
    out += _whiskers(sw, dark)
    return out


def _stroke_tail(d, colour, width, sw, tip=None):
    out = S.path(d, 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"'
                 % (P.darker(colour), width + 2 * sw))
    out += S.path(d, 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"'
                  % (colour, width))
    if tip:
        out += S.path(d, 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                      'stroke-dasharray="0 52 30"' % (tip, width))
    return out


# ------------------------------------------------------------------ cat

CAT_HEAD = ("M 38 66 C 38 40 56 29 80 29 C 104 29 122 40 122 66 "
            "C 122 88 102 97 80 97 C 58 97 38 88 38 66 Z")
CAT_BODY = "M 50 146 C 42 120 52 92 80 90 C 108 92 118 120 110 146 Q 80 152 50 146 Z"
CAT_EAR_L = "M 44 52 L 45 18 Q 47 12 52 15 L 74 33 Z"
CAT_EAR_R = "M 116 52 L 115 18 Q 113 12 108 15 L 86 33 Z"
CAT_EAR_IN_L = "M 50 44 L 50.5 23 L 65 34 Z"
CAT_EAR_IN_R = "M 110 44 L 109.5 23 L 95 34 Z"


def _cat_pattern(c, uid, part):
    """Pattern shapes for the head or the body (clipped to that part by the caller)."""
    kind = c.get("pattern", "solid")
    out = ""
    if kind == "tabby":
        st = 'fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"' % c["stripe"]
        if part == "head":
            out += S.path("M 80 30 L 80 44 M 70 32 L 72 43 M 90 32 L 88 43", st)
            out += S.path("M 39 62 L 50 64 M 40 71 L 50 70 M 121 62 L 110 64 M 120 71 L 110 70", st)
        else:
            out += S.path("M 46 110 Q 56 114 60 108 M 44 124 Q 56 128 60 122 "
                          "M 114 110 Q 104 114 100 108 M 116 124 Q 104 128 100 122", st)
    elif kind in ("patches", "tortie"):
        a, b = c["patches"]
        if part == "head":
            out += S.path(S.smooth_closed(S.blob_points(50, 40, 20, 9, 0.18)), 'fill="%s"' % a)
            out += S.path(S.smooth_closed(S.blob_points(112, 56, 16, 9, 0.2, 1.0)), 'fill="%s"' % b)
            if kind == "tortie":
                out += S.path(S.smooth_closed(S.blob_points(88, 88, 9, 8, 0.2)), 'fill="%s"' % b)
        else:
            out += S.path(S.smooth_closed(S.blob_points(106, 116, 20, 9, 0.2, 0.5)), 'fill="%s"' % a)
            out += S.path(S.smooth_closed(S.blob_points(54, 132, 15, 9, 0.2, 2.0)), 'fill="%s"' % b)
            if kind == "tortie":
                out += S.path(S.smooth_closed(S.blob_points(70, 104, 8, 8, 0.2, 0.7)), 'fill="%s"' % a)
    elif kind == "spots":
        spots = ([(52, 48, 5), (106, 44, 4.5), (112, 72, 4)] if part == "head" else
                 [(56, 112, 5.5), (104, 108, 5), (50, 132, 4.5), (110, 130, 5.5), (96, 140, 4)])
        for x, y, r in spots:
            out += S.circle(x, y, r, 'fill="%s"' % c["spot"])
    elif kind == "points":
        if part == "head":
            out += S.ellipse(80, 74, 24, 20, 'fill="%s" opacity="0.85"' % c["point"])
    elif kind == "bicolour":
        if part == "head":
            out += S.path("M 80 40 L 86 62 Q 100 72 96 92 L 64 92 Q 60 72 74 62 Z", 'fill="#FFFFFF"')
    return out


def _clip(uid, name, d):
    return '<clipPath id="%s%s"><path d="%s"/></clipPath>' % (uid, name, d)


def _part(d, fill, sw, uid, name, pattern="", belly=""):
    """A body part: fill, pattern clipped inside it, then its outline on top."""
    out = S.path(d, 'fill="%s"' % fill)
    inner = belly + pattern
    if inner:
        out += '<g clip-path="url(#%s%s)">%s</g>' % (uid, name, inner)
    out += S.path(d, S.attrs(fill="none", stroke=P.darker(fill), sw=sw))
    return out


def draw_cat(c, pose, sw, uid):
    base = c["base"]
    fluffy = c.get("fluffy")
    out = "<defs>%s%s</defs>" % (_clip(uid, "h", CAT_HEAD), _clip(uid, "b", CAT_BODY))
    out += S.shadow(80, 150, 50, 7)
    # tail, behind the body, turning about its root
    tail_colour = base
    tip = c.get("point")
    width = 19 if fluffy else 12
    out += S.group(_stroke_tail("M 104 140 C 136 142 146 116 134 90", tail_colour, width, sw, tip),
                   "rotate(%.2f 104 140)" % -pose.tail)
    # body breathes from the ground up
    s = 1 + 0.022 * pose.breath
    body = ""
    belly = S.ellipse(80, 124, 17, 24, 'fill="%s"' % c.get("belly", base))
    if c.get("pattern") == "tuxedo":
        belly = S.path("M 62 150 C 60 120 66 96 80 94 C 94 96 100 120 98 150 Z", 'fill="#FFFFFF"')
    elif c.get("pattern") == "bicolour":
        belly = S.path("M 60 150 C 58 118 66 94 80 92 C 94 94 102 118 100 150 Z", 'fill="#FFFFFF"')
    if fluffy:
        body += S.path(S.scallop(80, 120, 32, 28, 14, 5), S.outlined(base, sw))
    body += _part(CAT_BODY, base, sw, uid, "b", _cat_pattern(c, uid, "body"), belly)
    body += S.path("M 58 124 Q 52 140 62 147", S.attrs(fill="none", stroke=P.darker(base), sw=sw * 0.7))
    body += S.path("M 102 124 Q 108 140 98 147", S.attrs(fill="none", stroke=P.darker(base), sw=sw * 0.7))
    out += S.group(body, "translate(80 148) scale(1 %.4f) translate(-80 -148)" % s)
    # front paws stay on the ground
    paw = "#FFFFFF" if c.get("pattern") in ("tuxedo", "bicolour") else c.get("point", base)
    for x in (68, 92):
        out += S.ellipse(x, 145, 11, 7, S.outlined(paw, sw))
        out += S.path("M %d 142 L %d 147 M %d 142 L %d 147" % (x - 3, x - 3, x + 3, x + 3),
                      S.attrs(fill="none", stroke=P.darker(paw), sw=sw * 0.5))
    # head rises a little with each breath
    dy = -2.2 * pose.breath
    head = ""
    ear_fill = c.get("point", base)
    for ear, inner in ((CAT_EAR_L, CAT_EAR_IN_L), (CAT_EAR_R, CAT_EAR_IN_R)):
        head += S.path(ear, S.outlined(ear_fill, sw))
        head += S.path(inner, 'fill="%s" opacity="0.8"' % P.PINK)
    if fluffy:
        # long fur: tufts at the cheeks and a ruff under the chin
        head += S.path("M 42 66 L 26 80 L 36 82 L 30 92 L 48 86 Z M 118 66 L 134 80 L 124 82 L 130 92 L 112 86 Z",
                       S.outlined(base, sw))
        head += S.path(S.scallop(80, 84, 42, 20, 12, 6), S.outlined(base, sw))
    head_pattern = _cat_pattern(c, uid, "head")
    if c.get("pattern") == "tuxedo":
        head_pattern += S.path("M 80 58 Q 98 66 98 84 Q 92 98 80 98 Q 68 98 62 84 Q 62 66 80 58 Z",
                               'fill="#FFFFFF"')
    head += _part(CAT_HEAD, base, sw, uid, "h", head_pattern)
    head += S.highlight(58, 42, 11, 5.5, base)
    head += _cat_face(c, pose, sw)
    out += S.group(head, "translate(0 %.2f)" % dy)
    if c.get("sparkle"):
        out += _sparkles(sw)
    return out


def _sparkles(sw):
    out = ""
    for x, y, r in ((22, 40, 7), (140, 28, 6), (146, 112, 5), (18, 104, 4.5)):
        d = ("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" %
             (x, y - r, x, y, x + r, y, x, y, x, y + r, x, y, x - r, y, x, y, x, y - r))
        out += S.path(d, S.attrs(fill="#FFF3B0", stroke=P.GOLD_OUTLINE, sw=sw * 0.4))
    return out


# ------------------------------------------------------------------ dog

DOG_HEAD = ("M 42 60 C 42 36 58 26 80 26 C 102 26 118 36 118 60 "
            "C 118 84 102 94 80 94 C 58 94 42 84 42 60 Z")
DOG_BODY = "M 48 146 C 42 118 52 90 80 88 C 108 90 118 118 112 146 Q 80 152 48 146 Z"


def _dog_ears(c, sw, behind):
    kind = c.get("ears", "pointed")
    col = c.get("ear_colour", c["base"])
    out = ""
    if kind in ("pointed", "big") and behind:
        big = kind == "big"
        tip = 11 if big else 14
        out += S.path("M 46 50 L %d %d Q 46 %d 52 %d L 72 30 Z" % (42 if big else 46, tip, tip - 4, tip - 2),
                      S.outlined(col, sw))
        out += S.path("M 114 50 L %d %d Q 114 %d 108 %d L 88 30 Z" % (118 if big else 114, tip, tip - 4, tip - 2),
                      S.outlined(col, sw))
        out += S.path("M 51 42 L 50 %d L 64 32 Z" % (tip + 10), 'fill="%s" opacity="0.75"' % P.PINK)
        out += S.path("M 109 42 L 110 %d L 96 32 Z" % (tip + 10), 'fill="%s" opacity="0.75"' % P.PINK)
    elif kind == "floppy" and not behind:
        out += S.path("M 50 34 C 34 36 30 62 36 74 C 42 80 52 72 54 58 Z", S.outlined(col, sw))
        out += S.path("M 110 34 C 126 36 130 62 124 74 C 118 80 108 72 106 58 Z", S.outlined(col, sw))
    elif kind == "fluffy" and not behind:
        out += S.path(S.scallop(42, 60, 12, 20, 9, 4), S.outlined(c["base"], sw))
        out += S.path(S.scallop(118, 60, 12, 20, 9, 4), S.outlined(c["base"], sw))
    return out


def _dog_tail(c, pose, sw):
    kind = c.get("tail", "straight")
    base = c["base"]
    rot = "rotate(%.2f 106 138)" % -pose.tail
    if kind == "curl":
        d = "M 106 138 C 130 140 142 120 136 104 C 130 92 116 98 122 108"
        return S.group(_stroke_tail(d, base, 13, sw), rot)
    if kind == "stub":
        return S.group(S.ellipse(114, 136, 10, 7, S.outlined(base, sw)), rot)
    if kind == "pom":
        out = _stroke_tail("M 106 138 C 124 136 130 124 130 112", base, 7, sw)
        out += S.path(S.scallop(130, 106, 10, 10, 9, 3.5), S.outlined(base, sw))
        return S.group(out, rot)
    return S.group(_stroke_tail("M 106 140 C 128 142 140 128 142 112", base, 9, sw), rot)


def _dog_pattern(c, part):
    kind = c.get("pattern", "solid")
    out = ""
    if kind == "spots":
        spots = ([(56, 44, 5), (104, 40, 4), (110, 66, 4.5), (64, 30, 3)] if part == "head" else
                 [(58, 110, 5.5), (102, 104, 5), (52, 130, 4.5), (108, 128, 5.5), (92, 140, 3.5),
                  (70, 120, 3.5)])
        for x, y, r in spots:
            out += S.circle(x, y, r, 'fill="%s"' % c["spot"])
    elif kind == "mask" and part == "head":
        out += S.path("M 42 66 Q 56 58 68 62 Q 80 52 92 62 Q 104 58 118 66 L 118 96 L 42 96 Z",
                      'fill="%s"' % c["belly"])
        out += S.ellipse(64, 50, 5, 3, 'fill="%s"' % c["belly"])
        out += S.ellipse(96, 50, 5, 3, 'fill="%s"' % c["belly"])
    elif kind == "blaze" and part == "head":
        out += S.path("M 80 30 L 86 58 Q 104 66 104 96 L 56 96 Q 56 66 74 58 Z", 'fill="%s"' % c["belly"])
    return out


def draw_dog(c, pose, sw, uid):
    base = c["base"]
    curly = c.get("curly")
    out = "<defs>%s%s</defs>" % (_clip(uid, "h", DOG_HEAD), _clip(uid, "b", DOG_BODY))
    out += S.shadow(80, 150, 52, 7)
    out += _dog_tail(c, pose, sw)
    s = 1 + 0.022 * pose.breath
    belly = S.ellipse(80, 118, 18, 26, 'fill="%s"' % c.get("belly", base))
    body = ""
    if curly:
        body += S.path(S.scallop(80, 120, 34, 30, 16, 5), S.outlined(base, sw))
    body += _part(DOG_BODY, base, sw, uid, "b", _dog_pattern(c, "body"), belly)
    out += S.group(body, "translate(80 148) scale(1 %.4f) translate(-80 -148)" % s)
    # front legs
    paw = c.get("belly", base) if c.get("pattern") in ("mask", "blaze") else base
    for x in (66, 94):
        out += S.rect(x - 10, 116, 20, 32, 10, fill=paw, stroke=P.darker(paw), sw=sw)
        out += S.path("M %d 142 L %d 148 M %d 142 L %d 148" % (x - 3, x - 3, x + 3, x + 3),
                      S.attrs(fill="none", stroke=P.darker(paw), sw=sw * 0.5))
    dy = -2.2 * pose.breath
    head = _dog_ears(c, sw, True)
    if curly:
        head += S.path(S.scallop(80, 30, 20, 12, 9, 4), S.outlined(base, sw))
    head += _part(DOG_HEAD, base, sw, uid, "h", _dog_pattern(c, "head"))
    head += _dog_ears(c, sw, False)
    head += S.highlight(60, 38, 11, 5.5, base)
    muzzle = c.get("belly", base) if c.get("pattern") != "spots" else P.lighter(base, 0.5)
    head += S.ellipse(80, 76, 20, 14, S.outlined(muzzle, sw * 0.8))
    head += _eyes(c, pose, sw, y=56, dx=17, size=0.92)
    head += S.ellipse(80, 70, 7.5, 5.5, S.attrs(fill="#3A2A24", stroke="#2B1F1A", sw=sw * 0.4))
    head += S.circle(77.5, 68.5, 1.8, 'fill="#FFFFFF" opacity="0.8"')
    head += S.path("M 80 75.5 L 80 80 Q 80 84 74 84 M 80 80 Q 80 84 86 84",
                   S.attrs(fill="none", stroke=P.OUTLINE_BROWN, sw=2 * sw / P.OUTLINE))
    head += S.path("M 77 84 Q 80 92 83 84 Z", S.attrs(fill="#F28C8C", stroke="#C96464", sw=sw * 0.35))
    head += S.ellipse(56, 72, 6, 3.5, S.attrs(fill=P.BLUSH, opacity=0.5))
    head += S.ellipse(104, 72, 6, 3.5, S.attrs(fill=P.BLUSH, opacity=0.5))
    out += S.group(head, "translate(0 %.2f)" % dy)
    return out


# ------------------------------------------------------------------ sheep

def draw_sheep(c, pose, sw, uid):
    wool = c["base"]
    face = c["face"]
    out = S.shadow(80, 150, 54, 7)
    # little wool tail
    out += S.group(S.path(S.scallop(124, 124, 8, 8, 7, 3), S.outlined(wool, sw)),
                   "rotate(%.2f 114 128)" % -pose.tail)
    for x in (64, 96):
        out += S.rect(x - 7, 126, 14, 24, 7, fill=face, stroke=P.darker(face), sw=sw)
    s = 1 + 0.022 * pose.breath
    body = S.path(S.scallop(80, 112, 40, 28, 14, 6), S.outlined(wool, sw))
    body += S.highlight(58, 98, 12, 6, wool)
    out += S.group(body, "translate(80 148) scale(1 %.4f) translate(-80 -148)" % s)
    dy = -2.2 * pose.breath
    head = ""
    head += S.ellipse(50, 56, 14, 7, S.outlined(face, sw), ) .replace("/>", ' transform="rotate(20 50 56)"/>')
    head += S.ellipse(110, 56, 14, 7, S.outlined(face, sw)).replace("/>", ' transform="rotate(-20 110 56)"/>')
    head += S.ellipse(80, 66, 25, 29, S.outlined(face, sw))
    head += S.path(S.scallop(80, 38, 22, 12, 10, 5), S.outlined(wool, sw))
    eye = dict(c)
    head += _eyes(eye, pose, sw, y=64, dx=11, size=0.8)
    head += S.ellipse(72, 84, 2.2, 1.6, 'fill="#2B211C"')
    head += S.ellipse(88, 84, 2.2, 1.6, 'fill="#2B211C"')
    head += S.path("M 74 88 Q 80 93 86 88", S.attrs(fill="none", stroke="#2B211C", sw=2 * sw / P.OUTLINE))
    head += S.ellipse(64, 78, 4.5, 3, S.attrs(fill=P.BLUSH, opacity=0.5))
    head += S.ellipse(96, 78, 4.5, 3, S.attrs(fill=P.BLUSH, opacity=0.5))
    out += S.group(head, "translate(0 %.2f)" % dy)
    return out


DRAW = {"cat": draw_cat, "dog": draw_dog, "sheep": draw_sheep}


def pet_body(pet_id, pose=STILL, sw=P.OUTLINE, uid="p"):
    """The pet's shapes in the 160 x 160 box (SVG fragment)."""
    c = COATS.get(pet_id)
    if c is None:
        raise KeyError("no coat is drawn for pet id %d" % pet_id)
    return DRAW[c["species"]](c, pose, sw, uid)


def silhouette(body, uid, colour="#8C7B6E"):
    """The same shapes in one flat colour: a pet the player has not met yet."""
    return ('<defs><filter id="%ssil"><feFlood flood-color="%s"/>'
            '<feComposite in2="SourceAlpha" operator="in"/></filter></defs>'
            '<g filter="url(#%ssil)">%s</g>' % (uid, colour, uid, body))


# ------------------------------------------------------------------ pictures

def still_svg(pet_id):
    return S.doc(BOX, BOX, pet_body(pet_id))


def shadow_svg(pet_id):
    return S.doc(BOX, BOX, silhouette(pet_body(pet_id), "s"))


def frame_body(pet_id, pose, uid):
    return pet_body(pet_id, pose, uid=uid)


def info_svg(pet_id, size=400):
    """The pet information picture: the pet larger, on a round patch of island."""
    k = 2.2
    sw = P.OUTLINE / k
    bg = S.circle(size / 2, size / 2, size / 2 - 12, S.attrs(fill="#EAF6DA", stroke="#BFD9A8", sw=P.OUTLINE))
    bg += S.path("M 40 270 Q 200 232 360 270 Q 340 360 200 388 Q 60 360 40 270 Z",
                 'fill="%s" opacity="0.9"' % P.GRASS)
    pet = S.group(pet_body(pet_id, STILL, sw=sw, uid="i"),
                  "translate(%.1f %.1f) scale(%s)" % (size / 2 - 80 * k, size - 30 - 152 * k, k))
    return S.doc(size, size, bg + pet)
