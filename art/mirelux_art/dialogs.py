"""Dialog panels, notices, list cells and the host application's own screens."""

from . import items
from . import palette as P
from . import pets
from . import scenery as SC
from . import svg as S
from . import textpics as T
from . import ui


def empty_svg(kind, w=500, h=400):
    """The picture shown instead of an empty warehouse list."""
    out = S.shadow(w / 2, 250, 150, 18)
    box = P.WOOD
    out += S.path("M 120 120 L 380 120 L 360 250 L 140 250 Z", S.outlined(box))
    out += S.path("M 120 120 L 90 80 L 230 80 L 250 120 Z", S.outlined(P.lighter(box, 0.2)))
    out += S.path("M 380 120 L 410 80 L 270 80 L 250 120 Z", S.outlined(P.lighter(box, 0.2)))
    out += S.group(pets.pet_body(3 if kind == "food" else 17, uid="e"), "translate(190 12) scale(0.75)")
    out += S.path("M 120 120 L 380 120 L 360 250 L 140 250 Z", S.outlined(box)).replace(
        'fill="%s"' % box, 'fill="%s"' % box, 1)
    text = "No food yet: the shop has plenty" if kind == "food" else "No presents yet: pets bring them"
    out += T.text_block(text, 20, 280, w - 40, 110, 32, P.TEXT, 2, what="empty list")
    return S.doc(w, h, out)


def cell_svg(w, h, band=P.WOOD, count=False):
    return ui.cell_svg(w, h, band, count)


def feeding_bg_svg(w=420, h=470):
    """The food choice dialog (drawn at 1.7 times by the island): a panel with a title,
    a plate for the food, a strip for its name, the hint and the two buttons at its foot."""
    out = ui.panel_body(w, h, "Feed the island")
    out += S.circle(w / 2, 190, 92, S.attrs(fill="#FFFFFF", stroke=P.PANEL_BORDER))
    out += S.rect(60, 290, w - 120, 44, 18, fill=P.lighter(P.PANEL_BORDER, 0.5))
    return S.doc(w, h, out)


def confirm_tip_svg(w=360, h=56):
    return T.text_svg("Put it in the cat box?", w, h, 30, P.TEXT, 1, what="feeding hint")


def petinfo_bg_svg(w=480, h=660):
    """Behind the pet information picture and text; room for the return button at the top right."""
    out = ui.panel_body(w, h)
    out += S.rect(30, 444, w - 60, 180, 24, fill="#FFFFFF", stroke=P.PANEL_BORDER)
    from .ui import paw_glyph
    for x, y in ((48, 36), (80, 24), (w - 120, 30)):
        out += paw_glyph(x, y + 8, 10, P.PANEL_BORDER)
    return S.doc(w, h, out)


def _purse(cx, cy):
    """An open, empty coin purse with one last coin beside it."""
    out = S.shadow(cx + 10, cy + 44, 100, 12)
    body = P.lighter(P.ACCENT, 0.15)
    out += S.path("M %d %d C %d %d %d %d %d %d C %d %d %d %d %d %d Z" % (
        cx - 80, cy - 20, cx - 100, cy + 60, cx + 100, cy + 60, cx + 80, cy - 20,
        cx + 50, cy - 40, cx - 50, cy - 40, cx - 80, cy - 20), S.outlined(body))
    out += S.path("M %d %d Q %d %d %d %d" % (cx - 70, cy - 18, cx, cy - 2, cx + 70, cy - 18),
                  'fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"' % P.darker(body))
    out += S.circle(cx - 30, cy - 36, 10, S.outlined(P.GOLD, 3))
    out += S.circle(cx + 30, cy - 36, 10, S.outlined(P.GOLD, 3))
    out += S.highlight(cx - 40, cy + 4, 18, 9, "#FFFFFF", 0.45)
    # the last coin, standing on its edge
    out += S.ellipse(cx + 130, cy + 40, 26, 26, S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE, sw=4))
    out += ui.paw_glyph(cx + 130, cy + 41, 11, P.GOLD_OUTLINE)
    return out


def notice_gold_svg(w=600, h=420):
    """Not enough gold: an empty purse, what to do about it, room for two buttons below."""
    return ui.notice_svg(w, h, "Not enough gold", "Sell presents in the warehouse for more gold.",
                         _purse(w / 2 - 30, 150))


SUCCESS_MESSAGE = "Put it in the cat box: from the warehouse, or on your island."


def notice_success_svg(w=600, h=460):
    star = ""
    for x, y, r in ((w * 0.27, 170, 22), (w * 0.73, 160, 18), (w / 2, 140, 30)):
        pts = []
        import math
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = r if i % 2 == 0 else r * 0.45
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        star += S.path("M " + " L ".join("%.1f %.1f" % p for p in pts) + " Z", S.attrs(fill=P.GOLD, stroke=P.GOLD_OUTLINE, sw=3))
    return ui.notice_svg(w, h, "Thank you!", SUCCESS_MESSAGE, star, P.DARK_GRASS)


def dialog_panel_svg(w, h, title, band=P.ACCENT):
    return ui.panel_svg(w, h, title, band)


def app_icon_svg(size=128):
    """The window's icon: the orange tabby on a round sea-blue badge."""
    out = S.circle(size / 2, size / 2, size / 2 - 4, S.attrs(fill=P.SEA, stroke=P.DEEP_SEA))
    k = (size - 16) / 160
    out += S.group(pets.pet_body(1, uid="icon"), "translate(8 10) scale(%.4f)" % k)
    return S.doc(size, size, out)


# ------------------------------------------------------------------ host screens

def host_panel_svg(title, lines, w=600, h=800, drawing=""):
    out = ui.panel_body(w, h, title, P.DEEP_SEA)
    out += drawing
    y = h * 0.55
    for line in lines:
        out += T.text_block(line, 40, y, w - 80, 60, 28, P.TEXT, 1, what="host panel text")
        y += 62
    return S.doc(w, h, out)


def _friends(cx, cy, ids, k=0.9):
    out = ""
    n = len(ids)
    for i, pid in enumerate(ids):
        x = cx + (i - (n - 1) / 2) * 150 * k
        out += S.group(pets.pet_body(pid, uid="h%d" % pid), "translate(%.1f %.1f) scale(%s)" % (x - 80 * k, cy - 80 * k, k))
    return out


def host_login_svg():
    return host_panel_svg("Welcome", ["Log in to keep your island", "and meet the pets you found."], 600, 720,
                          _friends(300, 250, [1, 22, 17]))


def host_profile_svg():
    return host_panel_svg("My profile", [], 600, 800, _friends(300, 240, [6], 1.1) +
                          S.rect(60, 400, 480, 320, 26, fill="#FFFFFF", stroke=P.PANEL_BORDER))


def host_petbook_svg(w=700, h=1160):
    """The pet book's page: title, and a clear board for the grid of 22 pets."""
    out = ui.panel_body(w, h, "Pet book", P.DEEP_SEA)
    out += S.rect(30, 120, w - 60, h - 240, 26, fill="#FFFFFF", stroke=P.PANEL_BORDER)
    return S.doc(w, h, out)


def away_diary_svg(title="While you were away", w=700, h=1160):
    """A diary of visits: title, and a clear board for the list."""
    out = ui.panel_body(w, h, title, P.DEEP_SEA)
    out += S.rect(30, 120, w - 60, h - 210, 26, fill="#FFFFFF", stroke=P.PANEL_BORDER)
    return S.doc(w, h, out)


def host_petbook_cell_svg(w=150, h=190):
    out = S.rect(4, 4, w - 8, h - 8, 22, fill=P.PANEL, stroke=P.PANEL_BORDER)
    out += S.ellipse(w / 2, 132, 52, 10, 'fill="%s"' % P.lighter(P.PANEL_BORDER, 0.3))
    return S.doc(w, h, out)


def host_simple_svg(title, text, ids):
    return host_panel_svg(title, [text], 600, 720, _friends(300, 250, ids))


def host_about_svg():
    return host_panel_svg("About Mirelux", ["A little island for cats,", "dogs and a sheep.", "Version 1.0.0"],
                          600, 800, _friends(300, 260, [16, 22]))
