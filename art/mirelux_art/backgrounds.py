"""Full-screen pictures (750 x 1334): the loading screen, the islands, the map, the shop
and warehouse rooms, and the guide's hint panels."""

from . import buildings as B
from . import palette as P
from . import places as L
from . import scenery as SC
from . import svg as S
from . import textpics as T

W, H = P.CANVAS_W, P.CANVAS_H


def loading_bg_svg():
    out = SC.sky(W, H, "#FFE7C9", "#FFF3DF")
    out += S.circle(560, 300, 110, 'fill="#FFD77A" opacity="0.8"')
    out += SC.cloud(170, 200, 1.2) + SC.cloud(600, 470, 0.9)
    out += S.path("M 0 820 Q 375 780 750 820 L 750 1334 L 0 1334 Z", 'fill="%s"' % P.SEA)
    out += SC.wave_marks(0, 840, W, 120, 3, 2)
    out += S.path("M 0 900 Q 375 840 750 900 L 750 1334 L 0 1334 Z", 'fill="%s"' % P.FOAM)
    out += S.path("M 0 920 Q 375 864 750 920 L 750 1334 L 0 1334 Z", 'fill="%s"' % P.SAND)
    out += SC.palm(96, 960, 1.3, 10) + SC.palm(660, 1000, 1.0, -8)
    out += SC.rock(600, 1180, 1.2) + SC.flowers(120, 1220, 1.3)
    # a few shells and a starfish on the sand, clear of the cat and the bar in the middle
    from . import items
    for x, y, k, draw in ((60, 1060, 0.35, items.gift_shell), (650, 1250, 0.3, items.gift_starfish),
                          (520, 1270, 0.25, items.gift_pebble), (230, 1270, 0.3, items.gift_shell)):
        out += S.group(draw(), "translate(%s %s) scale(%s)" % (x - 100 * k, y - 100 * k, k))
    # the title
    out += S.text(W / 2 + 4, 534, "Mirelux", 120, P.darker(P.ACCENT, 0.3))
    out += S.text(W / 2, 528, "Mirelux", 120, P.ACCENT)
    out += T.text_block("a little island for cats, dogs and a sheep", 80, 560, W - 160, 60, 30, P.TEXT, 1,
                        what="tagline")
    return S.doc(W, H, out)


def loading_bar_bg_svg(w=540, h=56):
    body = S.rect(4, 4, w - 8, h - 8, (h - 8) / 2, fill=P.DARK_WOOD, stroke=P.darker(P.DARK_WOOD))
    body += S.rect(12, 12, w - 24, h - 24, (h - 24) / 2, fill=P.PANEL)
    return S.doc(w, h, body)


def loading_bar_svg(w=520, h=36):
    """The bar's fill: shown from the left up to the percent."""
    body = S.rect(0, 0, w, h, h / 2, fill=P.ACCENT)
    stripes = "".join('<path d="M %d 0 L %d 0 L %d %d L %d %d Z" fill="#FFFFFF" opacity="0.22"/>' %
                      (x, x + 16, x - 2, h, x - 18, h) for x in range(10, w + 20, 36))
    body += '<clipPath id="bar"><rect width="%d" height="%d" rx="%d"/></clipPath><g clip-path="url(#bar)">%s</g>' % (
        w, h, h / 2, stripes)
    body += S.rect(12, 5, w - 24, 7, 3.5, fill="#FFFFFF", extra='opacity="0.35"')
    return S.doc(w, h, body)


def _pad(entry, colour=None, k=0.55):
    """A flat patch of lighter grass where a building or a place stands."""
    left, top, w, h = L.svg_box(entry)
    cx, cy = left + w / 2, top + h - 40
    return S.ellipse(cx, cy, w * k, 26, 'fill="%s" opacity="0.8"' % (colour or P.lighter(P.GRASS, 0.25)))


def main_bg_svg(android=False):
    """The hub: sky, the sea, the big island with room for the six buildings and paths.
    The Android picture has bushes where the visitors and mail would stand, and its near
    sea is drawn in, since the sea does not move there."""
    out = SC.sky(W, H)
    out += SC.cloud(560, 110, 1.0) + SC.cloud(320, 230, 0.7)
    out += SC.sea(0, 300, W, H - 300)
    out += S.path("M 0 300 Q 375 280 750 300 L 750 330 Q 375 310 0 330 Z", 'fill="%s" opacity="0.6"' % P.DEEP_SEA)
    out += SC.wave_marks(0, 330, W, 300, 6, 1)
    out += SC.island(375, 730, 370, 430, 0.4, 0.8)
    # paths between the buildings
    path = "M 375 1010 Q 360 880 375 760 M 375 760 Q 270 640 170 600 M 375 760 Q 480 640 585 600 M 375 760 L 375 420 M 375 930 Q 250 880 175 860 M 375 930 Q 500 880 580 860"
    out += S.path(path, 'fill="none" stroke="%s" stroke-width="34" stroke-linecap="round" opacity="0.95"' % P.SAND)
    out += S.path(path, 'fill="none" stroke="%s" stroke-width="3" stroke-dasharray="2 16" stroke-linecap="round"' % P.WET_SAND)
    keys = ["btn_Community", "btn_Shop", "btn_Warehouse", "btn_Zone"]
    if not android:
        keys += ["btn_Visitor", "btn_Mail"]
    for k in keys:
        out += _pad(L.MAIN_ISLAND[k])
    if android:
        for k in ("btn_Visitor", "btn_Mail"):
            left, top, w, h = L.svg_box(L.MAIN_ISLAND[k])
            out += SC.bush(left + w / 2 - 20, top + h - 60, 1.1) + SC.flowers(left + w / 2 + 36, top + h - 40, 1.1)
    out += SC.palm(70, 560, 1.1, 8) + SC.palm(700, 600, 1.0, -8) + SC.palm(120, 1080, 0.9, 6)
    out += SC.bush(640, 1080, 1.0) + SC.bush(300, 1110, 0.8, False) + SC.rock(520, 1120, 0.9)
    out += SC.flowers(270, 560, 1.0) + SC.flowers(470, 540, 1.0)
    if android:
        out += S.group(B.water_body(0.0), "translate(0 %d)" % (H - B.WATER_H))
    return S.doc(W, H, out)


def own_bg_svg():
    """The player's island: the cat box's sand circle in the middle and five cushions."""
    out = SC.sky(W, H)
    out += SC.cloud(150, 90, 0.8) + SC.cloud(620, 160, 0.6)
    out += SC.sea(0, 240, W, H - 240)
    out += SC.wave_marks(0, 250, W, 1080, 12, 3)
    out += SC.island(375, 700, 372, 520, 1.3, 0.82)
    cx, cy = L.svg_xy(*L.OWN_ISLAND["btn_catbox"][:2])
    out += S.ellipse(cx, cy + 70, 170, 60, S.attrs(fill=P.SAND, stroke=P.darker(P.SAND, 0.18)))
    for i in range(1, 6):
        x, y = L.svg_xy(*L.OWN_ISLAND["sp_pos%d" % i][:2])
        # a woven cushion under the pet's paws
        out += S.ellipse(x, y + 66, 76, 22, S.attrs(fill="#F2C48D", stroke=P.DARK_WOOD))
        out += S.ellipse(x, y + 62, 58, 14, 'fill="none" stroke="%s" stroke-width="3" stroke-dasharray="10 8" opacity="0.6"' % P.DARK_WOOD)
    out += SC.palm(60, 420, 1.0, 8) + SC.palm(690, 400, 1.1, -8)
    out += SC.bush(330, 360, 0.9) + SC.bush(470, 1180, 0.8) + SC.rock(80, 1050, 0.9) + SC.rock(690, 1020, 0.8)
    out += SC.flowers(260, 880, 1.0) + SC.flowers(500, 540, 0.9) + SC.flowers(250, 1130, 0.9)
    return S.doc(W, H, out)


def map_bg_svg():
    """The sea map: both islands from above, the sea route between them, a compass."""
    out = S.rect(0, 0, W, H, 0, fill=P.SEA)
    out += SC.wave_marks(0, 0, W, H, 16, 5)
    out += S.rect(18, 18, W - 36, H - 36, 40, fill="none", stroke=P.DARK_WOOD, sw=12)
    out += S.rect(30, 30, W - 60, H - 60, 32, fill="none", stroke=P.WOOD, sw=6)
    mx, my = L.svg_xy(*L.MAP_MAIN_ISLAND)
    ox, oy = L.svg_xy(*L.MAP_OWN_ISLAND)
    out += S.path("M %.1f %.1f C %.1f %.1f %.1f %.1f %.1f %.1f" % (mx + 60, my + 150, mx + 200, my + 260, ox - 180, oy - 200, ox - 40, oy - 110),
                  'fill="none" stroke="%s" stroke-width="8" stroke-dasharray="4 20" stroke-linecap="round"' % P.PANEL)
    out += SC.island(mx, my, 210, 180, 0.2, 0.78)
    for kind, dx, dy, k in (("community", -30, -110, 0.42), ("shop", -120, -40, 0.4), ("warehouse", 40, -40, 0.4),
                            ("zone", -50, 20, 0.42)):
        body = getattr(B, kind)(230 if kind == "community" else 220, 220 if kind == "community" else 210)
        out += S.group(body, "translate(%.1f %.1f) scale(%s)" % (mx + dx, my + dy, k))
    out += SC.island(ox, oy, 160, 130, 1.1, 0.74)
    cat_box = B.catbox_svg(1)
    out += S.group(cat_box[cat_box.index(">") + 1:-6], "translate(%.1f %.1f) scale(0.5)" % (ox - 60, oy - 70))
    from . import pets
    for dx, dy, pid in ((-110, -40, 5), (50, -60, 19), (-40, 10, 22)):
        out += S.group(pets.pet_body(pid, uid="m%d" % pid), "translate(%.1f %.1f) scale(0.38)" % (ox + dx, oy + dy))
    # compass rose
    cx, cy = 630, 150
    out += S.circle(cx, cy, 56, S.attrs(fill=P.PANEL, stroke=P.DARK_WOOD))
    out += S.path("M %d %d L %d %d L %d %d Z" % (cx, cy - 46, cx + 12, cy, cx - 12, cy), S.outlined(P.ACCENT, 3))
    out += S.path("M %d %d L %d %d L %d %d Z" % (cx, cy + 46, cx + 12, cy, cx - 12, cy), S.outlined(P.PANEL_BORDER, 3))
    out += S.text(cx, cy - 52 + 0, "", 10)
    out += SC.sign(200, 110, 260, "Sea Map", 70, 40)
    # a little boat on the route, clear of the islands' labels
    bx, by = 470, 700
    out += S.ellipse(bx, by + 34, 62, 8, 'fill="%s" opacity="0.8"' % P.FOAM)
    out += S.path("M %d %d L %d %d L %d %d L %d %d Z" % (bx - 50, by, bx + 50, by, bx + 30, by + 30, bx - 30, by + 30),
                  S.outlined(P.WOOD))
    out += S.path("M %d %d L %d %d L %d %d Z" % (bx, by - 4, bx, by - 74, bx + 44, by - 10), S.outlined(P.PANEL, 3))
    return S.doc(W, H, out)


def _room(title, wall, planks=True):
    out = S.rect(0, 0, W, H, 0, fill=wall)
    if planks:
        for x in range(0, W, 94):
            out += S.rect(x, 0, 4, H, 0, fill=P.darker(wall, 0.12))
    out += S.rect(0, H - 140, W, 140, 0, fill=P.DARK_WOOD)
    out += S.rect(0, H - 150, W, 14, 0, fill=P.darker(P.DARK_WOOD, 0.2))
    return out


def shop_bg_svg():
    """The shop: a striped awning over wooden walls, a sign, and a cream board for the list."""
    out = _room("Shop", "#E9B784")
    n = 10
    sw = W / n
    for i in range(n):
        col = P.ACCENT if i % 2 == 0 else P.PANEL
        out += S.path("M %.1f 0 L %.1f 0 L %.1f 150 Q %.1f 176 %.1f 150 Z" % (i * sw, (i + 1) * sw, (i + 1) * sw,
                                                                                (i + 0.5) * sw, i * sw), 'fill="%s"' % col)
    out += S.rect(0, 0, W, 14, 0, fill=P.darker(P.ACCENT))
    out += SC.sign(W / 2, 200, 300, "Shop", 84, 52)
    out += S.rect(40, 270, W - 80, H - 440, 36, fill=P.PANEL, stroke=P.PANEL_BORDER, sw=8)
    out += S.group(B.shop(), "translate(560 1140) scale(0.7)")
    return S.doc(W, H, out)


def warehouse_bg_svg():
    """The warehouse: barn planks, crates, a sign, and a cream board for the list."""
    out = _room("Warehouse", "#D98F6A")
    out += S.path("M 0 0 L %d 0 L %d 120 L 0 120 Z" % (W, W), 'fill="%s"' % P.DARK_WOOD)
    for x in (40, 600):
        out += S.rect(x, 1160, 110, 90, 10, fill=P.WOOD, stroke=P.DARK_WOOD)
        out += S.path("M %d 1160 L %d 1250 M %d 1160 L %d 1250" % (x, x + 110, x + 110, x), 'stroke="%s" stroke-width="5"' % P.DARK_WOOD)
    out += SC.sign(W / 2, 180, 360, "Warehouse", 84, 48)
    out += S.rect(40, 340, W - 80, H - 510, 36, fill=P.PANEL, stroke=P.PANEL_BORDER, sw=8)
    return S.doc(W, H, out)


LEAD_TEXT = {
    "shop": ("btn_Shop", "The shop",
             "Logging in each day brings gold. Buy food, then put it in the cat box: in the warehouse or on your island."),
    "mail": ("btn_Mail", "Mail", "Letters from friends arrive in the mailbox."),
    "warehouse": ("btn_Warehouse", "The warehouse",
                  "Pets take a while to come. The presents they leave wait here: sell them for gold."),
    "community": ("btn_Community", "Community", "Meet other players. Swipe left for your own island."),
}


def lead_svg(which):
    """A guide panel: the screen dimmed, a clear ring around the building, and a note."""
    key, title, text = LEAD_TEXT[which]
    x, y, w, h = L.MAIN_ISLAND[key]
    cx, cy = L.svg_xy(x, y)
    r = max(w, h) * 0.62
    out = SC.hole_dim(W, H, cx, cy, r)
    # the note sits on the other half of the screen from the building
    bw, bh = 560, 230
    by = cy + r + 140 if cy < H / 2 else cy - r - 140 - bh
    by = max(60, min(H - bh - 60, by))
    bx = (W - bw) / 2
    out += S.rect(bx, by, bw, bh, 30, fill=P.PANEL, stroke=P.PANEL_BORDER, sw=8)
    out += T.text_block(title, bx + 20, by + 14, bw - 40, 64, 40, P.ACCENT_PRESSED, 1, what="guide title")
    out += T.text_block(text, bx + 30, by + 76, bw - 60, 100, 28, P.TEXT, 3, what="guide text")
    out += T.text_block("Tap to continue", bx + 20, by + bh - 52, bw - 40, 44, 22, P.DISABLED_TEXT, 1, what="guide hint")
    # arrow from the note to the building
    import math
    ax, ay = W / 2, (by if by > cy else by + bh)
    dx, dy = cx - ax, cy - ay
    dist = math.hypot(dx, dy)
    ux, uy = dx / dist, dy / dist
    sx, sy = ax + ux * 20, ay + uy * 20
    length = max(30, dist - r - 40)
    ang = math.degrees(math.atan2(dy, dx))
    arrow = "M 0 -14 L %.1f -14 L %.1f -34 L %.1f 0 L %.1f 34 L %.1f 14 L 0 14 Z" % (
        length - 40, length - 40, length, length - 40, length - 40)
    out += S.group(S.path(arrow, S.outlined(P.ACCENT)), "translate(%.1f %.1f) rotate(%.1f)" % (sx, sy, ang))
    return S.doc(W, H, out)
