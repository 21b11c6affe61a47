"""The list of every generated file: where it goes, its size and what it shows.

Per-row pictures come from the shipped tables; the rest is fixed. docs/art.md carries
the same list as its catalogue (generate.py --catalogue writes it).
"""

from . import items, pets, sheets, textpics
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
DESC_W, DESC_H = 440, 110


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


def fixed_jobs():
    jobs = [
        Picture(ROOT, "gray_bg.png", P.CANVAS_W // 2, (P.CANVAS_H + 1) // 2,
                "dim backdrop, black at 45 %; drawn at twice its size it covers 750x1334", gray_bg_svg),
        Sound(MUSIC, "btn.wav", 0.07, "soft wooden click", sounds.click),
        Sound(MUSIC, "ocean.wav", 12.0, "waves on a beach, seamless loop, quiet", sounds.ocean),
        Sound(MUSIC, "miao.wav", 0.6, "a short friendly meow", sounds.meow),
    ]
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
