"""Where things stand on the screens the pictures are composed for.

Layout coordinates: points of the 750 x 1334 canvas, origin at the lower left, each entry
the centre (x, y) and the size (w, h) of the node. The backgrounds leave room for these
nodes (flat ground under buildings, cushions under the pet places) and the guide's hint
panels point at them, so a layout that follows them looks right.
"""

from . import palette as P

LOADING = {
    "Sp_cat": (375, 560, 200, 150),
    "LoadingBar": (375, 400, 520, 36),        # loading_bar.png, over loading_bar_bg.png (540x56)
    "text_loading": (375, 330, 200, 50),
}

MAIN_ISLAND = {
    "btn_map": (150, 1160, 210, 170),        # the airship; floats 80 points down and up
    "btn_Community": (375, 985, 230, 220),
    "btn_Shop": (165, 790, 220, 210),
    "btn_Warehouse": (585, 790, 220, 210),
    "btn_Zone": (375, 640, 210, 200),
    "btn_Visitor": (165, 480, 190, 190),
    "btn_Mail": (590, 480, 150, 190),
    "sp_water": (375, 130, 750, 260),
    "Panel/btn_catfoot": (670, 1250, 100, 100),
    "Panel/sp_bg": (470, 1250, 300, 110),
    "Panel/Sp_note": (360, 1250, 56, 56),
    "Panel/btn_musicSwitch": (445, 1250, 96, 96),
    "Panel/btn_soundSwitch": (555, 1250, 96, 96),
}

OWN_ISLAND = {
    "btn_catbox": (375, 660, 240, 220),
    "sp_pos1": (165, 900, 160, 160),
    "sp_pos2": (585, 900, 160, 160),
    "sp_pos3": (125, 615, 160, 160),
    "sp_pos4": (625, 615, 160, 160),
    "sp_pos5": (375, 395, 160, 160),
    "btn_map": (100, 1234, 100, 100),
    "btn_book": (650, 1234, 100, 100),
    "sp_mew1": (210, 1120, 120, 90),
    "sp_mew2": (560, 1180, 120, 90),
    "sp_crab": (570, 230, 100, 70),           # walks 80 points left and back
}

MAP = {
    "btn_main": (260, 600, 280, 110),
    "btn_own": (520, 190, 280, 110),
}
MAP_MAIN_ISLAND = (260, 870)   # centre of the main island drawn on the map
MAP_OWN_ISLAND = (520, 420)    # centre of the own island drawn on the map


def svg_xy(x, y):
    """Layout point to SVG point (origin at the upper left)."""
    return x, P.CANVAS_H - y


def svg_box(entry):
    """(left, top, w, h) in SVG coordinates."""
    x, y, w, h = entry
    sx, sy = svg_xy(x, y)
    return sx - w / 2, sy - h / 2, w, h


def markdown():
    """The composition points as Markdown tables, for the layout authors."""
    out = []
    for title, table in (("LoadingView.csb", LOADING), ("MainIsland.csb", MAIN_ISLAND), ("OwnIsland.csb", OWN_ISLAND), ("MapLayer.csb", MAP)):
        out += ["", "### %s" % title, "", "| Node | Centre (x, y) | Size |", "|---|---|---|"]
        for node, (x, y, w, h) in table.items():
            out.append("| %s | %d, %d | %dx%d |" % (node, x, y, w, h))
    return "\n".join(out) + "\n"
