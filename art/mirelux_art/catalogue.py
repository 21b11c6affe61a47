"""The list of every generated file: where it goes, its size and what it shows.

Per-row pictures come from the shipped tables; the rest is fixed. docs/art.md carries
the same list as its catalogue (generate.py --catalogue writes it).
"""

from . import backgrounds as BG
from . import buildings as B
from . import dialogs as D
from . import items, pets, sheets, textpics, ui
from . import palette as P
from . import svg as S
from .jobs import Picture, Sheet, Sound
from . import sounds

ROOT = "res"
MUSIC = "res/Music"
LOADING = "res/LoadingView"
WAREHOUSE = "res/Warehouse"
SHOP = "res/Shopping"
SHOPLIST = "res/Shopping/shoplist"
BUYTIP = "res/Shopping/buytip"
SUCCESS = "res/Shopping/BuySuccess"
OWN = "res/OwnIsland"
MAIN = "res/MainIsland"
PETS = "res/OwnIsland/Pets"
MAP = "res/MapView"

NAME_W, NAME_H = 360, 64
DESC_W, DESC_H = 400, 110


def gray_bg_svg():
    w, h = P.CANVAS_W // 2, (P.CANVAS_H + 1) // 2
    return S.doc(w, h, '<rect width="%d" height="%d" fill="%s" fill-opacity="%s"/>'
                 % (w, h, P.DIM, P.DIM_OPACITY))


def pet_frames(pet_id, n, pattern):
    names = [pattern % (i + 1) for i in range(n)]
    bodies = [pets.pet_body(pet_id, pose, uid="f%d" % i) for i, pose in enumerate(pets.frame_poses(n))]
    return names, bodies, None


def table_jobs(t):
    jobs = []
    for r in t["things"]:
        n = r["name_text"]
        jobs += [
            Picture(SHOPLIST, r["name"], NAME_W, NAME_H, 'name "%s" as a picture' % n,
                    textpics.text_svg, n, NAME_W, NAME_H, 40, P.TEXT, 1, "food name"),
            Picture(SHOPLIST, r["desc"], DESC_W, DESC_H, 'description "%s"' % r["desc_text"],
                    textpics.text_svg, r["desc_text"], DESC_W, DESC_H, 26, P.TEXT, 3, "food description"),
            Picture(SHOPLIST, r["icon"], items.ICON, items.ICON, "%s, drawn" % n,
                    items.food_icon_svg, r["id"]),
            Picture(BUYTIP, r["tip"], items.TIP_W, items.TIP_H,
                    "purchase / use dialog background for %s: title band, icon plate, clear lower part" % n,
                    items.tip_svg, "food", r["id"], n),
        ]
    for r in t["gifts"]:
        n = r["name_text"]
        jobs += [
            Picture(WAREHOUSE, r["name"], NAME_W, NAME_H, 'name "%s" as a picture' % n,
                    textpics.text_svg, n, NAME_W, NAME_H, 40, P.TEXT, 1, "gift name"),
            Picture(WAREHOUSE, r["desc"], DESC_W, DESC_H, 'description "%s"' % r["desc_text"],
                    textpics.text_svg, r["desc_text"], DESC_W, DESC_H, 26, P.TEXT, 3, "gift description"),
            Picture(WAREHOUSE, r["icon"], items.ICON, items.ICON, "%s, drawn" % n,
                    items.gift_icon_svg, r["id"]),
            Picture(WAREHOUSE, r["tip"], items.TIP_W, items.TIP_H,
                    "sale dialog background for %s: title band, icon plate, clear lower part" % n,
                    items.tip_svg, "gift", r["id"], n),
        ]
    for r in t["pets"]:
        who = "%s (%s)" % (r["name_text"], r["kind"])
        stem = r["desc"][:-4] if r["desc"].endswith(".png") else r["desc"]
        jobs += [
            Picture(PETS, r["desc"], pets.BOX, pets.BOX, "%s sitting, facing the viewer (still)" % who,
                    pets.still_svg, r["id"]),
            Sheet(PETS, r["plist"], r["png"], pets.BOX, pets.BOX,
                  [r["pattern"] % (i + 1) for i in range(r["frames"])],
                  "%s: tail swish, breathing bob, one blink; frame 1 is the still" % who,
                  pet_frames, r["id"], r["frames"], r["pattern"]),
            Picture(PETS, r["image"], 400, 400, "%s, large, on a round patch of island" % who,
                    pets.info_svg, r["id"]),
            Picture(PETS, r["text"], 440, 170, '"%s" and "%s"' % (r["name_text"], r["character"]),
                    textpics.pet_text_svg, r["name_text"], r["character"]),
            Picture(PETS, stem + "_shadow.png", pets.BOX, pets.BOX,
                    "%s as a flat silhouette (pet book, not met yet)" % who, pets.shadow_svg, r["id"]),
        ]
    return jobs


def _buttons(directory, stem, w, h, what, make, *args, states=("normal", "pressed")):
    """A button's pictures, one per state: stem_normal.png, stem_pressed.png (, stem_disabled.png)."""
    look = {"normal": "", "pressed": ", pressed", "disabled": ", disabled"}
    return [Picture(directory, "%s_%s.png" % (stem, st), w, h, what + look[st], make, *args, st)
            for st in states]


def _label(directory, stem, w, h, label, style="accent", states=("normal", "pressed"), what=None, size=None,
           clear=None):
    return [Picture(directory, "%s_%s.png" % (stem, st), w, h,
                    (what or 'button "%s"' % label) + {"normal": "", "pressed": ", pressed",
                                                       "disabled": ", disabled"}[st],
                    ui.label_button_svg, w, h, label, st, style, size, clear) for st in states]


# The purchase notice's two buttons, side by side: (stem, label, style), their size, and
# the bare face each keeps on both sides of its label; both labels are set at one size.
SUCCESS_BUTTONS = (("success_stillbuy", "Keep shopping", "cream"), ("success_gock", "To warehouse", "accent"))
SUCCESS_BUTTON_SIZE = (270, 88)
LABEL_CLEAR = 24
# The not-enough-gold notice's two buttons, its way to the presents beside its OK, set
# alike with the same rim.
BUYGOLD_BUTTONS = (("buygold_ok", "OK", "accent"), ("buygold_gosell", "Sell presents", "sea"))
GOSELL_BUTTON_SIZE = (270, 88)


def notice_label_size(buttons, size):
    w, h = size
    return min(ui.label_size(label, w, h, LABEL_CLEAR) for _, label, _ in buttons)


def success_label_size():
    return notice_label_size(SUCCESS_BUTTONS, SUCCESS_BUTTON_SIZE)


def buygold_label_size():
    return notice_label_size(BUYGOLD_BUTTONS, GOSELL_BUTTON_SIZE)


def _icon(directory, stem, size, icon, what, style="accent", states=("normal", "pressed")):
    return [Picture(directory, "%s_%s.png" % (stem, st), size, size,
                    what + {"normal": "", "pressed": ", pressed", "disabled": ", disabled"}[st],
                    ui.icon_button_svg, size, icon, st, style) for st in states]


def _building(directory, stem, kind, w, h, what, states=("normal", "pressed")):
    return [Picture(directory, "%s_%s.png" % (stem, st), w, h,
                    what + {"normal": "", "pressed": ", pressed (darker, sunk 3 points)"}[st],
                    B.building_svg, kind, w, h, st) for st in states]


def _walking(names):
    return B.walking_frames(names)


def _gulls(names, grey):
    return B.gull_frames(names, grey)


def _water(names):
    return B.water_frames(names)


def fixed_jobs():
    W, H = P.CANVAS_W, P.CANVAS_H
    jobs = [
        Picture(ROOT, "gray_bg.png", W // 2, (H + 1) // 2,
                "dim backdrop, black at 45 %; drawn at twice its size it covers 750x1334", gray_bg_svg),
        Picture(ROOT, "icon_gold.png", 64, 64, "a gold coin with a paw", ui.gold_icon_svg, 64),
        Picture(ROOT, "app_icon.png", 128, 128, "the window's icon: the orange tabby on a sea-blue badge", D.app_icon_svg),
        Picture(ROOT, "gold_bar.png", 240, 72, "gold counter: coin at the left, room for the number",
                ui.gold_bar_svg, 240, 72),
        Picture(ROOT, "badge_new.png", 60, 60, 'a round accent badge with a white "!": presents not yet seen',
                ui.badge_svg, 60),
    ]
    jobs += _icon(ROOT, "btn_close", 96, "close", "round close button (X)", states=("normal", "pressed", "disabled"))
    jobs += _icon(ROOT, "btn_return", 96, "return", "round return button (back arrow)")
    jobs += _icon(ROOT, "btn_left", 88, "left", "round arrow left (previous)")
    jobs += _icon(ROOT, "btn_right", 88, "right", "round arrow right (next)")
    jobs += _icon(ROOT, "btn_add", 88, "plus", "round plus (raise the count)")
    jobs += _icon(ROOT, "btn_reduce", 88, "minus", "round minus (lower the count)")
    jobs += _label(ROOT, "btn_max", 120, 88, "Max", "gold")
    jobs += _label(ROOT, "btn_ok", 180, 88, "OK")
    jobs += _label(ROOT, "btn_confirm", 180, 88, "Confirm")
    jobs += _label(ROOT, "btn_cancel", 180, 88, "Cancel", "cream")
    # sounds
    jobs += [
        Sound(MUSIC, "btn.wav", 0.07, "soft wooden click", sounds.click),
        Sound(MUSIC, "ocean.wav", 12.0, "waves on a beach, seamless loop, quiet", sounds.ocean),
        Sound(MUSIC, "miao.wav", 0.6, "a short friendly meow", sounds.meow),
    ]
    # loading screen
    jobs += [
        Picture(LOADING, "loading_bg.png", W, H, "sunny beach with the title; room for the cat and the bar in the lower half",
                BG.loading_bg_svg),
        Picture(LOADING, "loading_bar_bg.png", 540, 56, "the loading bar's wooden frame", BG.loading_bar_bg_svg),
        Picture(LOADING, "loading_bar.png", 520, 36, "the loading bar's fill (striped accent)", BG.loading_bar_svg),
        Sheet(LOADING, "LoadingCat.plist", "LoadingCat.png", 200, 150,
              ["cat_walking0%d.png" % i for i in range(1, 7)],
              "an orange tabby walking on the spot, side view, one step cycle", _walking,
              ["cat_walking0%d.png" % i for i in range(1, 7)]),
    ]
    # main island
    jobs += [
        Picture(MAIN, "background.png", W, H, "the hub island: sky, sea, paths and flat ground for the six buildings",
                BG.main_bg_svg, False),
        Picture(MAIN, "background1.png", W, H, "Android hub: bushes in place of visitors and mail, the near sea drawn in",
                BG.main_bg_svg, True),
    ]
    jobs += _building(MAIN, "shop", "shop", 220, 210, "market stall with a striped awning, sign \"Shop\"")
    jobs += _building(MAIN, "warehouse", "warehouse", 220, 210, "red barn, sign \"Warehouse\"")
    jobs += _building(MAIN, "community", "community", 230, 220, "gazebo with a flag and two pets, sign \"Community\"")
    jobs += [Picture(MAIN, "community1_normal.png", 230, 220, "Android: the about kiosk, sign \"About\" (normal and pressed)",
                     B.building_svg, "about", 230, 220, "normal")]
    jobs += _building(MAIN, "visitor", "visitor", 190, 190, "welcome arch with a bench, sign \"Visitors\"")
    jobs += _building(MAIN, "mail", "mail", 150, 190, "blue mailbox, sign \"Mail\"")
    jobs += _building(MAIN, "zone", "zone", 210, 200, "the player's little house, sign \"My Zone\"")
    jobs += _building(MAIN, "airship", "airship", 210, 170, "balloon airship with a map in its gondola (opens the map)")
    jobs += [
        Picture(MAIN, "catfoot_normal.png", 100, 100, "the paw of the settings corner, toes up", ui.catfoot_svg, 100, "normal"),
        Picture(MAIN, "catfoot_pressed.png", 100, 100, "the paw, pressed", ui.catfoot_svg, 100, "pressed"),
        Picture(MAIN, "musicOn.png", 96, 96, "music switch, on (note on accent)", ui.switch_svg, 96, "music", True),
        Picture(MAIN, "musicOff.png", 96, 96, "music switch, off (grey, crossed)", ui.switch_svg, 96, "music", False),
        Picture(MAIN, "soundOn.png", 96, 96, "sound switch, on (speaker on accent)", ui.switch_svg, 96, "sound", True),
        Picture(MAIN, "soundOff.png", 96, 96, "sound switch, off (grey, crossed)", ui.switch_svg, 96, "sound", False),
        Picture(MAIN, "noticesOn.png", 96, 96, "notices switch, on (bell on accent)", ui.switch_svg, 96, "notices", True),
        Picture(MAIN, "noticesOff.png", 96, 96, "notices switch, off (grey, crossed)", ui.switch_svg, 96, "notices", False),
        Picture(MAIN, "switch_bg.png", 420, 110, "backdrop of the three switches (sp_bg): wooden pill", ui.switch_bg_svg, 420, 110),
        Picture(MAIN, "note.png", 56, 56, "the gold music note that turns (Sp_note)", ui.note_svg, 56),
        Sheet(MAIN, "water.plist", "water.png", B.WATER_W, B.WATER_H, ["water%d.png" % i for i in range(1, 8)],
              "the near sea along the bottom, waves drifting one period per loop, transparent above the foam",
              _water, ["water%d.png" % i for i in range(1, 8)]),
        Picture(MAIN, "water_still.png", B.WATER_W, B.WATER_H, "the near sea standing still (same as water1)",
                B.water_still_svg),
    ]
    for which in ("shop", "mail", "warehouse", "community"):
        jobs.append(Picture(MAIN, "lead_%s.png" % which, W, H,
                            "guide panel: the screen dimmed, a ring around the %s and a note" % which,
                            BG.lead_svg, which))
    # map
    jobs += [Picture(MAP, "map_bg.png", W, H, "the sea map: both islands, the route between them, a compass",
                     BG.map_bg_svg)]
    jobs += _label(MAP, "map_main", 280, 110, "Main Island", "accent")
    jobs += _label(MAP, "map_own", 280, 110, "My Island", "sea")
    jobs += [Picture(MAP, "map_main_touch.png", 420, 360, "clear touch area over the main island (shows nothing)",
                     ui.clear_svg, 420, 360),
             Picture(MAP, "map_own_touch.png", 320, 260, "clear touch area over the own island (shows nothing)",
                     ui.clear_svg, 320, 260)]
    # own island
    jobs += [Picture(OWN, "ownisland_bg.png", W, H, "the own island: sand circle for the cat box, five cushions",
                     BG.own_bg_svg)]
    for name, food, what in (("CatBox_normal.png", 1, "fish biscuits"), ("CatBox_high.png", 2, "salmon feast"),
                             ("CatBox_catfood.png", 3, "cat kibble"), ("CatBox_dogfood.png", 4, "dog biscuits"),
                             ("CatBox_empty.png", 0, "an empty bowl")):
        jobs.append(Picture(OWN, name, 240, 220, "the cat box (a wooden cat house) with %s" % what, B.catbox_svg, food))
    jobs += [
        Sheet(OWN, "mew.plist", "mew.png", 120, 90, ["mew%d.png" % i for i in range(1, 6)],
              "a white seagull, one wing beat", _gulls, ["mew%d.png" % i for i in range(1, 6)], False),
        Sheet(OWN, "mew2.plist", "mew2.png", 120, 90, ["mew1_%d.png" % i for i in range(1, 6)],
              "a grey-backed seagull, one wing beat", _gulls, ["mew1_%d.png" % i for i in range(1, 6)], True),
        Picture(OWN, "crab.png", 100, 70, "a red crab, claws up", B.crab_svg),
        Picture(OWN, "place_touch.png", 160, 160, "clear touch area of a place (shows nothing)", ui.clear_svg, 160, 160),
        Picture(OWN, "feeding_bg.png", 420, 470, "food choice panel (shown at 1.7x): title, plate, name strip, room for the buttons",
                D.feeding_bg_svg),
        Picture(OWN, "feeding_tip.png", 360, 56, 'confirm_tip: "Put it in the cat box?"', D.confirm_tip_svg),
        Picture(OWN, "petinfo_bg.png", 480, 660, "pet information panel: room for the 400x400 picture and the text",
                D.petinfo_bg_svg),
    ]
    jobs += _icon(OWN, "ownisland_map", 100, "map", "round map button")
    jobs += _icon(OWN, "ownisland_book", 100, "book", "round pet book button")
    jobs += _icon(OWN, "ownisland_diary", 100, "clock", "round diary button: who came in the last seven days")
    # shop
    jobs += [Picture(SHOP, "shop_bg.png", W, H, "the shop: striped awning, sign, cream board for the list", BG.shop_bg_svg)]
    jobs += [Picture(SHOPLIST, "shop_cell_bg.png", 620, 350, "shop list cell: cream card, icon slot, price pill, description strip",
                     D.cell_svg, 620, 350)]
    jobs += _label(SHOPLIST, "shop_buy", 160, 88, "Buy", states=ui.STATES)
    jobs += [Picture(BUYTIP, "buygold_bg.png", 600, 420, 'notice "Not enough gold" with an empty purse; room for two buttons',
                     D.notice_gold_svg)]
    jobs += _label(BUYTIP, "buytip_buy", 180, 88, "Buy")
    for stem, label, style in BUYGOLD_BUTTONS:
        jobs += _label(BUYTIP, stem, GOSELL_BUTTON_SIZE[0], GOSELL_BUTTON_SIZE[1], label, style,
                       size=buygold_label_size(), clear=LABEL_CLEAR)
    jobs += [Picture(SUCCESS, "buysuccess_bg.png", 600, 460,
                     'notice "Thank you!": put the food in the cat box from the warehouse', D.notice_success_svg)]
    for stem, label, style in SUCCESS_BUTTONS:
        jobs += _label(SUCCESS, stem, SUCCESS_BUTTON_SIZE[0], SUCCESS_BUTTON_SIZE[1], label, style,
                       size=success_label_size(), clear=LABEL_CLEAR)
    # warehouse
    jobs += [Picture(WAREHOUSE, "warehouse_bg.png", W, H, "the warehouse: planks, crates, sign, board for the list",
                     BG.warehouse_bg_svg),
             Picture(WAREHOUSE, "item_cell_bg.png", 620, 350,
                     "things list cell: cream card, wooden edge, icon slot, price and count pills", D.cell_svg,
                     620, 350, P.WOOD, True),
             Picture(WAREHOUSE, "present_cell_bg.png", 620, 350,
                     "presents list cell: cream card, sea-blue edge, icon slot, price and count pills",
                     D.cell_svg, 620, 350, P.DEEP_SEA, True),
             Picture(WAREHOUSE, "warehouse-nothing.png", 500, 400, "an empty crate with a cat: no food yet", D.empty_svg, "food"),
             Picture(WAREHOUSE, "warehouse-nogift.png", 500, 400, "an empty crate with a dog: no presents yet",
                     D.empty_svg, "gift")]
    jobs += _label(WAREHOUSE, "tab_things", 220, 96, "Things", "tab", ui.STATES,
                   'tab "Things" (disabled = the active tab, shown selected in accent)')
    jobs += _label(WAREHOUSE, "tab_presents", 220, 96, "Presents", "tab", ui.STATES,
                   'tab "Presents" (disabled = the active tab, shown selected in accent)')
    jobs += _label(WAREHOUSE, "warehouse_use", 160, 88, "Use", states=ui.STATES)
    jobs += _label(WAREHOUSE, "warehouse_sell", 160, 88, "Sell", "sea", states=ui.STATES)
    jobs += _label(WAREHOUSE, "sell_sellout", 200, 88, "Sell all", "gold")
    # the desktop host's screens
    jobs += [
        Picture(ROOT, "host_login_bg.png", 600, 720, "host login panel: three pets, a welcome line", D.host_login_svg),
        Picture(ROOT, "host_profile_bg.png", 600, 800, "host profile panel: a board for player, gold and pets met",
                D.host_profile_svg),
        Picture(ROOT, "host_petbook_bg.png", 700, 1160, "host pet book page: a board for the grid of pets", D.host_petbook_svg),
        Picture(ROOT, "away_diary_bg.png", 700, 1160, "away diary: a board for the visits while the player was away",
                D.away_diary_svg),
        Picture(ROOT, "diary_week_bg.png", 700, 1160, "the diary of the last seven days: a board for the visits",
                D.away_diary_svg, "The last seven days"),
        Picture(ROOT, "state_choice_bg.png", 700, 1160, "the choice between this device's island and the one saved online",
                D.away_diary_svg, "Which island do you keep?"),
        Picture(ROOT, "host_petbook_cell.png", 150, 190, "host pet book cell behind one pet and its name",
                D.host_petbook_cell_svg),
        Picture(ROOT, "host_community_bg.png", 600, 720, "host community panel", D.host_simple_svg, "Community",
                "Friends and their islands", [2, 18, 7]),
        Picture(ROOT, "host_visitors_bg.png", 600, 720, "host visitors panel", D.host_simple_svg, "Visitors",
                "Who came to see your island", [12, 20]),
        Picture(ROOT, "host_mail_bg.png", 600, 720, "host mail panel", D.host_simple_svg, "Mail", "No new letters", [10]),
        Picture(ROOT, "host_about_bg.png", 600, 800, "host about panel", D.host_about_svg),
        Picture(ROOT, "host_toast_bg.png", 560, 96, "toast background: dark brown pill, white text goes on it",
                ui.toast_svg, 560, 96),
    ]
    jobs += _label(ROOT, "host_login", 260, 96, "Log in")
    return jobs


def all_jobs(tables):
    jobs = fixed_jobs() + table_jobs(tables)
    seen = {}
    for j in jobs:
        for name in j.outputs():
            if name in seen:
                raise ValueError('the file name "%s" is generated twice (%s and %s)'
                                 % (name, seen[name], j.directory))
            seen[name] = j.directory
    return jobs


def markdown(jobs):
    """The catalogue as Markdown tables, one per directory."""
    by_dir = {}
    for j in jobs:
        by_dir.setdefault(j.directory, []).append(j)
    order = [ROOT, MUSIC, LOADING, MAIN, MAP, OWN, PETS, SHOP, SHOPLIST, BUYTIP, SUCCESS, WAREHOUSE]
    out = []
    for d in order + sorted(set(by_dir) - set(order)):
        if d not in by_dir:
            continue
        out += ["", "### %s/" % d, "", "| File | Size | What it shows |", "|---|---|---|"]
        for j in by_dir[d]:
            if j.kind == "picture":
                out.append("| %s | %dx%d | %s |" % (j.name, j.w, j.h, j.desc))
            elif j.kind == "sheet":
                _, (sw, sh) = sheets.layout(len(j.frames), j.w, j.h)
                out.append("| %s | sheet | %d frames %s … %s, %dx%d each, in %s: %s |"
                           % (j.name, len(j.frames), j.frames[0], j.frames[-1], j.w, j.h, j.texture, j.desc))
                out.append("| %s | %dx%d | the texture of %s |" % (j.texture, sw, sh, j.name))
            else:
                out.append("| %s | %.2f s | %s |" % (j.name, j.seconds, j.desc))
    return "\n".join(out) + "\n"
