#!/usr/bin/env python3
"""Composes the screens from the generated pieces at the places of places.py, so a change
of the look can be judged as a whole before the layouts follow it.

    preview.py --out /tmp/preview   (writes loading, main, main_android, own, map and cells .png)
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mirelux_art import backgrounds as BG  # noqa: E402
from mirelux_art import buildings as B  # noqa: E402
from mirelux_art import palette as P  # noqa: E402
from mirelux_art import places as L  # noqa: E402
from mirelux_art import pets, ui  # noqa: E402
from mirelux_art import svg as S  # noqa: E402


def _inner(doc):
    return re.sub(r"^<svg[^>]*>", "", doc)[:-len("</svg>")]


def _at(doc, entry):
    left, top, _, _ = L.svg_box(entry)
    return S.group(_inner(doc), "translate(%s %s)" % (left, top))


def loading():
    e = L.LOADING
    body = _inner(BG.loading_bg_svg())
    x, y, _, _ = e["LoadingBar"]
    body += _at(BG.loading_bar_bg_svg(), (x, y, 540, 56))
    body += _at(BG.loading_bar_svg(), e["LoadingBar"])
    body += _at(S.doc(200, 150, B.walking_cat_body(0.2)), e["Sp_cat"])
    return body


def main_island(android=False):
    m = L.MAIN_ISLAND
    body = _inner(BG.main_bg_svg(android))
    if not android:
        body += _at(B.water_still_svg(), m["sp_water"])
    kinds = [("btn_Community", "about" if android else "community"), ("btn_Shop", "shop"),
             ("btn_Warehouse", "warehouse"), ("btn_Zone", "zone"), ("btn_map", "airship")]
    if not android:
        kinds += [("btn_Visitor", "visitor"), ("btn_Mail", "mail")]
    for key, kind in kinds:
        _, _, w, h = m[key]
        body += _at(B.building_svg(kind, w, h), m[key])
    body += _at(ui.switch_bg_svg(420, 110), m["Panel/sp_bg"])
    body += _at(ui.switch_svg(96, "notices", False), m["Panel/btn_noticesSwitch"])
    body += _at(ui.note_svg(56), m["Panel/Sp_note"])
    body += _at(ui.switch_svg(96, "music", True), m["Panel/btn_musicSwitch"])
    body += _at(ui.switch_svg(96, "sound", True), m["Panel/btn_soundSwitch"])
    body += _at(ui.catfoot_svg(100, "normal"), m["Panel/btn_catfoot"])
    return body


def own_island():
    o = L.OWN_ISLAND
    body = _inner(BG.own_bg_svg())
    body += _at(B.catbox_svg(2), o["btn_catbox"])
    for i, pid in zip(range(1, 6), (1, 19, 7, 22, 15)):
        body += _at(pets.still_svg(pid), o["sp_pos%d" % i])
    body += _at(ui.icon_button_svg(100, "map", "normal"), o["btn_map"])
    body += _at(ui.icon_button_svg(100, "book", "normal"), o["btn_book"])
    body += _at(B.crab_svg(), o["sp_crab"])
    body += _at(S.doc(120, 90, B.gull_body(0.2)), o["sp_mew1"])
    body += _at(S.doc(120, 90, B.gull_body(0.6, True)), o["sp_mew2"])
    return body


def map_screen():
    body = _inner(BG.map_bg_svg())
    for key, label, style in (("btn_main", "Main Island", "accent"), ("btn_own", "My Island", "sea")):
        _, _, w, h = L.MAP[key]
        body += _at(ui.label_button_svg(w, h, label, "normal", style), L.MAP[key])
    return body


def cells():
    """A shop cell and a present cell, one above the other, on a 750 x 1334 board."""
    from mirelux_art import dialogs as D, items, textpics as T
    body = S.rect(0, 0, P.CANVAS_W, P.CANVAS_H, 0, fill=P.PANEL_BORDER)

    def cell(top, bg, icon, name, desc, button, count):
        def at(doc, key):
            x, y, w, h = L.CELL[key]
            return S.group(_inner(doc), "translate(%s %s)" % (x - w / 2, 350 - y - h / 2))
        out = _inner(bg)
        out += at(icon, "item_icon")
        out += at(T.text_svg(name, 360, 64, 40, P.TEXT, 1), "name_desc")
        out += at(T.text_svg(desc, 400, 110, 26, P.TEXT, 3), "food_desc")
        out += at(T.text_svg("185", 140, 50, 34, P.TEXT, 1), "price_text")
        if count:
            out += at(T.text_svg("12", 100, 50, 34, P.TEXT, 1), "num_text")
        out += at(button, "btn_buy / btn_use / btn_sell")
        return S.group(out, "translate(65 %d)" % top)
    body += cell(100, D.cell_svg(620, 350), items.food_icon_svg(2), "Salmon feast",
                 "A rare treat that tempts rare cats.", ui.label_button_svg(160, 88, "Buy", "normal"), False)
    body += cell(500, D.cell_svg(620, 350, P.DEEP_SEA, True), items.gift_icon_svg(7), "Starfish",
                 "A dried starfish, still smiling.", ui.label_button_svg(160, 88, "Sell", "normal", "sea"), True)
    return body


def main(argv=None):
    ap = argparse.ArgumentParser(description="Compose the screens for a look at the whole.")
    ap.add_argument("--out", required=True)
    a = ap.parse_args(argv)
    os.makedirs(a.out, exist_ok=True)
    for name, body in (("loading", loading()), ("main", main_island()), ("main_android", main_island(True)),
                       ("own", own_island()), ("map", map_screen()), ("cells", cells())):
        path = os.path.join(a.out, name + ".png")
        subprocess.run(["rsvg-convert", "-o", path], input=S.doc(P.CANVAS_W, P.CANVAS_H, body).encode(),
                       check=True)
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
