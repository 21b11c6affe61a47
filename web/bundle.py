"""Puts the page together beside the compiled game in the site folder.

- the shell files (page, manifest, service worker template, icon drawing);
- the icons, rendered from the drawing at the sizes the manifest names;
- the typefaces, as on the desktop: the game's own (Comfortaa Bold) and, for the
  characters it lacks, the first face of the CJK font; each cut down to the characters
  the game can show (every character in the layouts, tables and sources, and printable
  ASCII) and saved as TrueType, since browsers refuse font collections;
- the service worker with the list of files to keep for offline play (with those the
  page fetches after its first frame, under res/) and a version
  drawn from their contents, so a new build replaces the old cache;
- gzip copies of the big files for servers that send them precompressed (where gzip
  saves at least a tenth).
"""
import argparse
import gzip
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

ICON_SIZES = (192, 512)
FONT_NAME = "fonts/mirelux-text.ttf"
FALLBACK_NAME = "fonts/mirelux-cjk.ttf"
GAME_FILES = ("mirelux.js", "mirelux.wasm", "mirelux.data")
TEXT_SUFFIXES = {".csb", ".json", ".cpp", ".h", ".plist"}


def characters(folders):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    return "".join(sorted(c for c in chars if c.isprintable()))


def first_face(font_path):
    if font_path.lower().endswith((".ttc", ".otc")):
        return TTCollection(font_path).fonts[0]
    return TTFont(font_path)


def covered(font_path):
    return set(chr(c) for c in first_face(font_path).getBestCmap())


def write_font(font_path, text, out):
    face = first_face(font_path)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(face)
    out.parent.mkdir(parents=True, exist_ok=True)
    face.flavor = None
    face.save(str(out))


def write_icons(rsvg, drawing, site):
    for size in ICON_SIZES:
        out = site / "icons" / f"icon-{size}.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", str(out), str(drawing)], check=True)


def offline_files(site):
    names = ["./", "index.html", "manifest.webmanifest", FONT_NAME, FALLBACK_NAME, *GAME_FILES]
    names += [f"icons/icon-{s}.png" for s in ICON_SIZES]
    # What the page fetches after its first frame (pack_resources.py --later).
    names += sorted(p.relative_to(site).as_posix() for p in (site / "res").rglob("*") if p.is_file())
    return names


def version_of(site, names):
    h = hashlib.sha256()
    for n in names:
        p = site / ("index.html" if n == "./" else n)
        h.update(n.encode())
        h.update(p.read_bytes())
    return h.hexdigest()[:16]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--shell", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--font", required=True)
    ap.add_argument("--fallback-font", required=True)
    ap.add_argument("--text", nargs="+", required=True)
    ap.add_argument("--rsvg", required=True)
    ap.add_argument("--stamp", required=True)
    a = ap.parse_args()
    shell, site = pathlib.Path(a.shell), pathlib.Path(a.site)
    for name in GAME_FILES:
        if not (site / name).is_file():
            sys.exit(f"bundle: {site / name} is missing (the game was not linked)")
    for name in ("index.html", "manifest.webmanifest"):
        shutil.copyfile(shell / name, site / name)
    write_icons(a.rsvg, shell / "icon.svg", site)
    for font, package in ((a.font, "fonts-comfortaa"), (a.fallback_font, "fonts-wqy-microhei")):
        if not os.path.isfile(font):
            sys.exit(f"bundle: the typeface {font} is missing (install {package})")
    text = characters(a.text)
    write_font(a.font, text, site / FONT_NAME)
    own = covered(a.font)
    write_font(a.fallback_font, "".join(c for c in text if c not in own) or "?", site / FALLBACK_NAME)
    names = offline_files(site)
    worker = (shell / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version_of(site, names)).replace("@FILES@", json.dumps(names))
    (site / "sw.js").write_text(worker, encoding="utf-8")
    for name in ("mirelux.wasm", "mirelux.data", "mirelux.js"):
        data = (site / name).read_bytes()
        packed = gzip.compress(data, 9, mtime=0)
        target = site / (name + ".gz")
        # Pictures and sounds are packed already: a copy that saves little is left out.
        if len(packed) < 0.9 * len(data):
            target.write_bytes(packed)
        elif target.exists():
            target.unlink()
    pathlib.Path(a.stamp).write_text("ok\n")


if __name__ == "__main__":
    main()
