"""Where things stand on the screens the pictures are composed for.

Layout coordinates: points of the 750 x 1334 canvas, origin at the lower left, each entry
the centre (x, y) and the size (w, h) of the node. The backgrounds leave room for these
nodes (flat ground under buildings, cushions under the pet places) and the guide's hint
panels point at them, so a layout that follows them looks right.
"""

from . import palette as P

LOADING = {
    "Sp_cat": (375, 390, 200, 150),           # walks on the sand
    "LoadingBar": (375, 250, 520, 36),        # loading_bar.png, over loading_bar_bg.png (540x56)
    "text_loading": (375, 180, 200, 50),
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
    "gold": (375, 70, 240, 72),              # the gold pill, as on the own island
    "sp_newpresent": (665, 860, 60, 60),     # on the warehouse's roof: presents not yet seen
    "Panel/btn_catfoot": (670, 1250, 100, 100),
    "Panel/sp_bg": (410, 1250, 420, 110),
    "Panel/btn_noticesSwitch": (265, 1250, 96, 96),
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
    "btn_diary": (650, 1114, 100, 100),
    "sp_mew1": (210, 1120, 120, 90),
    "sp_mew2": (560, 1180, 120, 90),
    "sp_crab": (570, 230, 100, 70),           # walks 80 points left and back
}

# The list cells (620 x 350; "Shop_item.csb", "item.csb", "present_item.csb"), in the
# cell's own points from its lower left corner.
CELL = {
    "item_icon": (120, 234, 200, 200),
    "name_desc": (420, 294, 360, 64),
    "price_text": (350, 216, 140, 50),       # in the price pill, right of its coin
    "num_text": (540, 216, 100, 50),         # warehouse cells: in the count pill, after its "x"
    "food_desc": (222, 72, 400, 110),
    "btn_buy / btn_use / btn_sell": (520, 72, 160, 88),
}

# The dialog pictures food_tip_N / gift_tip_N (600 x 660; "BuyTipLayer.csb",
# "UseTipLayer1.csb", "SellTipLayer.csb" lay their nodes in the picture's points from its
# lower left), as the sale dialog has them; everything sits inside the panel. The title
# band runs over the whole width; in the sale dialog it stops short of the close button,
# which stands beside it, clear of the panel's top edge.
TIP = {
    "title band": (300, 601, 552, 78),
    "title band (sale dialog)": (244, 601, 440, 78),
    "btn_closetip": (528, 601, 96, 96),
    "item_icon": (300, 450, 180, 180),
    "num_text": (392, 312, 100, 40),
    "btn_reduce": (110, 240, 88, 88),
    "count_text": (220, 240, 120, 60),
    "btn_add": (330, 240, 88, 88),
    "btn_max": (470, 240, 120, 88),
    "allprice_text / total_text": (336, 152, 164, 50),
    "btn_buy / btn_confirm / btn_sell": (430, 62, 180, 88),
    "btn_nobuy / btn_cancel / btn_sellout": (170, 62, 200, 88),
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
    tables = (("LoadingView.csb", LOADING), ("MainIsland.csb", MAIN_ISLAND), ("OwnIsland.csb", OWN_ISLAND),
              ("MapLayer.csb", MAP), ("Shop_item.csb, item.csb, present_item.csb (620x350 cells)", CELL),
              ("BuyTipLayer.csb, UseTipLayer1.csb, SellTipLayer.csb (over the 600x660 tip picture)", TIP))
    for title, table in tables:
        out += ["", "### %s" % title, "", "| Node | Centre (x, y) | Size |", "|---|---|---|"]
        for node, (x, y, w, h) in table.items():
            out.append("| %s | %d, %d | %dx%d |" % (node, x, y, w, h))
    out += ["", "### Pictures per node", "",
            "Which picture each layout node shows; N is the table row's id "
            "(the row's own field names it)."]
    return "\n".join(out) + "\n" + node_markdown()


# Which picture each layout node shows (normal, pressed[, disabled]). Table pictures are
# named by the row's field; the rest are files of the catalogue.
NODE_PICTURES = {
    "LoadingView.csb": [
        ("background", "loading_bg.png", ""),
        ("LoadingBar", "loading_bar.png", "over loading_bar_bg.png"),
        ("Sp_cat", "LoadingCat.plist / LoadingCat.png", "frames cat_walking01.png … cat_walking06.png"),
    ],
    "MainIsland.csb": [
        ("bg", "background.png", "Android: background1.png"),
        ("btn_map", "airship_normal.png, airship_pressed.png", ""),
        ("btn_Community", "community_normal.png, community_pressed.png", "Android: community1_normal.png"),
        ("btn_Zone", "zone_normal.png, zone_pressed.png", ""),
        ("btn_Shop", "shop_normal.png, shop_pressed.png", ""),
        ("btn_Visitor", "visitor_normal.png, visitor_pressed.png", ""),
        ("btn_Warehouse", "warehouse_normal.png, warehouse_pressed.png", ""),
        ("btn_Mail", "mail_normal.png, mail_pressed.png", ""),
        ("sp_newpresent", "badge_new.png", "shown while presents wait that the presents list has not shown"),
        ("gold", "gold_bar.png", "goldnum_text on its right part"),
        ("sp_water", "water.plist / water.png", "frames water1.png … water7.png; still: water_still.png"),
        ("Panel/btn_catfoot", "catfoot_normal.png, catfoot_pressed.png", ""),
        ("Panel/btn_musicSwitch", "musicOn.png, musicOff.png", ""),
        ("Panel/btn_soundSwitch", "soundOn.png, soundOff.png", ""),
        ("Panel/btn_noticesSwitch", "noticesOn.png, noticesOff.png", "opt-in to notices from the timeline"),
        ("Panel/sp_bg", "switch_bg.png", ""),
        ("Panel/Sp_note", "note.png", ""),
    ],
    "LeadLayer.csb": [
        ("Panel_Shop", "lead_shop.png", "full screen"),
        ("Panel_Mail", "lead_mail.png", "full screen"),
        ("Panel_Warehouse", "lead_warehouse.png", "full screen"),
        ("Panel_Community", "lead_community.png", "full screen"),
    ],
    "MapLayer.csb": [
        ("background", "map_bg.png", ""),
        ("btn_main", "map_main_normal.png, map_main_pressed.png", ""),
        ("btn_own", "map_own_normal.png, map_own_pressed.png", ""),
    ],
    "OwnIsland.csb": [
        ("background", "ownisland_bg.png", ""),
        ("btn_catbox", "CatBox_empty.png", "the screen sets CatBox_normal.png, CatBox_high.png, CatBox_catfood.png, CatBox_dogfood.png"),
        ("sp_pos1 … sp_pos5", "pet_N.png", "set by the screen from petDesc"),
        ("btn_pos1 … btn_pos5", "place_touch.png", "clear"),
        ("btn_map", "ownisland_map_normal.png, ownisland_map_pressed.png", ""),
        ("btn_book", "ownisland_book_normal.png, ownisland_book_pressed.png", ""),
        ("btn_diary", "ownisland_diary_normal.png, ownisland_diary_pressed.png", "the last seven days' visits"),
        ("sp_mew1", "mew.plist / mew.png", "frames mew1.png … mew5.png"),
        ("sp_mew2", "mew2.plist / mew2.png", "frames mew1_1.png … mew1_5.png"),
        ("sp_crab", "crab.png", ""),
    ],
    "FeedingLayer.csb": [
        ("background", "feeding_bg.png", "the layer is shown at 1.7 times"),
        ("food_icon", "food_icon_N.png", "thingsIcon"),
        ("des_icon", "food_name_N.png", "thingsName"),
        ("confirm_tip", "feeding_tip.png", ""),
        ("btn_left", "btn_left_normal.png, btn_left_pressed.png", ""),
        ("btn_right", "btn_right_normal.png, btn_right_pressed.png", ""),
        ("btn_confirm", "btn_confirm_normal.png, btn_confirm_pressed.png", ""),
        ("btn_cancel", "btn_cancel_normal.png, btn_cancel_pressed.png", ""),
    ],
    "PetInfoLayer.csb": [
        ("background", "petinfo_bg.png", ""),
        ("sp_img", "petinfo_N.png", "petImage"),
        ("sp_text", "pettext_N.png", "petText"),
        ("btn_return", "btn_return_normal.png, btn_return_pressed.png", ""),
    ],
    "ShopLayer.csb": [
        ("background", "shop_bg.png", ""),
        ("btn_close", "btn_close_normal.png, btn_close_pressed.png, btn_close_disabled.png", ""),
        ("gold", "gold_bar.png", "goldnum_text on its right part"),
    ],
    "Shop_item.csb": [
        ("background", "shop_cell_bg.png", "620x350"),
        ("btn_buy", "shop_buy_normal.png, shop_buy_pressed.png, shop_buy_disabled.png", ""),
        ("name_desc / item_icon / food_desc", "food_name_N.png / food_icon_N.png / food_desc_N.png", ""),
    ],
    "BuyTipLayer.csb": [
        ("itembg_tip", "food_tip_N.png", "thingsTip"),
        ("btn_add", "btn_add_normal.png, btn_add_pressed.png", ""),
        ("btn_reduce", "btn_reduce_normal.png, btn_reduce_pressed.png", ""),
        ("btn_max", "btn_max_normal.png, btn_max_pressed.png", "the most the gold pays for"),
        ("btn_buy", "buytip_buy_normal.png, buytip_buy_pressed.png", ""),
        ("btn_nobuy", "btn_cancel_normal.png, btn_cancel_pressed.png", ""),
    ],
    "BuyGoldTipLayer.csb": [
        ("background", "buygold_bg.png", ""),
        ("btn_ok", "buygold_ok_normal.png, buygold_ok_pressed.png", ""),
        ("btn_gosell", "buygold_gosell_normal.png, buygold_gosell_pressed.png", "to the warehouse's presents"),
        ("sp_newpresent", "badge_new.png", "on btn_gosell's corner while presents wait not yet shown"),
    ],
    "BuySuccessLayer.csb": [
        ("background", "buysuccess_bg.png", ""),
        ("btn_stillbuy", "success_stillbuy_normal.png, success_stillbuy_pressed.png", ""),
        ("btn_gock", "success_gock_normal.png, success_gock_pressed.png", ""),
        ("sp_newpresent", "badge_new.png", "on btn_gock's corner while presents wait not yet shown"),
    ],
    "PackageLayer.csb": [
        ("background", "warehouse_bg.png", ""),
        ("btn_close", "btn_close_normal.png, btn_close_pressed.png, btn_close_disabled.png", ""),
        ("btn_thing", "tab_things_normal.png, tab_things_pressed.png, tab_things_disabled.png", "disabled = active"),
        ("btn_present", "tab_presents_normal.png, tab_presents_pressed.png, tab_presents_disabled.png",
         "disabled = active"),
        ("sp_tip", "warehouse-nothing.png", "or warehouse-nogift.png"),
        ("sp_newpresent", "badge_new.png", "on the presents tab while it holds presents not yet shown"),
        ("gold", "gold_bar.png", "goldnum_text on its right part"),
    ],
    "item.csb": [
        ("background", "item_cell_bg.png", "620x350"),
        ("btn_use", "warehouse_use_normal.png, warehouse_use_pressed.png, warehouse_use_disabled.png", ""),
    ],
    "present_item.csb": [
        ("background", "present_cell_bg.png", "620x350"),
        ("btn_sell", "warehouse_sell_normal.png, warehouse_sell_pressed.png, warehouse_sell_disabled.png", ""),
        ("name_desc / item_icon / food_desc", "gift_name_N.png / gift_icon_N.png / gift_desc_N.png", ""),
    ],
    "UseTipLayer1.csb": [
        ("itembg_tip", "food_tip_N.png", "thingsTip"),
        ("btn_confirm", "btn_confirm_normal.png, btn_confirm_pressed.png", ""),
        ("btn_cancel", "btn_cancel_normal.png, btn_cancel_pressed.png", ""),
    ],
    "SellTipLayer.csb": [
        ("itembg_tip", "gift_tip_N.png", "giftTip"),
        ("btn_add", "btn_add_normal.png, btn_add_pressed.png", ""),
        ("btn_reduce", "btn_reduce_normal.png, btn_reduce_pressed.png", ""),
        ("btn_max", "btn_max_normal.png, btn_max_pressed.png", "every one owned"),
        ("btn_sell", "warehouse_sell_normal.png, warehouse_sell_pressed.png", ""),
        ("btn_sellout", "sell_sellout_normal.png, sell_sellout_pressed.png", ""),
        ("btn_closetip", "btn_close_normal.png, btn_close_pressed.png", ""),
    ],
    "desktop host": [
        ("login panel", "host_login_bg.png; host_login_normal.png, host_login_pressed.png", ""),
        ("profile", "host_profile_bg.png", ""),
        ("pet book", "host_petbook_bg.png, host_petbook_cell.png", "met: pet_N.png; not met: pet_N_shadow.png"),
        ("community / visitors / mail / about", "host_community_bg.png, host_visitors_bg.png, host_mail_bg.png, "
         "host_about_bg.png", ""),
        ("toast", "host_toast_bg.png", ""),
        ("close", "btn_close_normal.png, btn_close_pressed.png", ""),
        ("gold", "icon_gold.png", ""),
    ],
}


def pictures_named():
    """Every catalogue file the node table names (table-row patterns with N left out)."""
    import re
    names = set()
    for rows in NODE_PICTURES.values():
        for _, pics, note in rows:
            # frame names inside a sheet ("frames a.png … b.png") are not files
            files = pics + " " + re.sub(r"frames [^;]*", "", note)
            for n in re.findall(r"[A-Za-z0-9_\-]+\.(?:png|plist)", files):
                if "_N" not in n and not n.startswith("N"):
                    names.add(n)
    return names


def node_markdown():
    out = []
    for layout, rows in NODE_PICTURES.items():
        out += ["", "### %s" % layout, "", "| Node | Pictures | Note |", "|---|---|---|"]
        for node, pics, note in rows:
            out.append("| %s | %s | %s |" % (node, pics, note))
    return "\n".join(out) + "\n"
