#!/usr/bin/env python3
"""Draws the game's menu icon with the art generator's own shapes and palette.

    make_icons.py --out DIR [--sizes 32,48,...]

Writes DIR/hicolor/scalable/apps/mirelux.svg and DIR/hicolor/NxN/apps/mirelux.png for each
size (rendered by rsvg-convert): the orange tabby sitting on a small island in the sea.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))

from mirelux_art import palette as P  # noqa: E402
from mirelux_art import pets  # noqa: E402
from mirelux_art import svg as S  # noqa: E402

SIZE = 256
ICON_PET = 1  # the orange tabby
SIZES = (16, 24, 32, 48, 64, 128, 256)


def icon_svg():
    sea = S.rect(8, 8, SIZE - 16, SIZE - 16, r=52, fill=P.SEA, stroke=P.DEEP_SEA, sw=6)
    waves = "".join(S.path("M %d %d q 10 -7 20 0 q 10 7 20 0" % (x, y),
                           'fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"' % P.FOAM)
                    for x, y in ((36, 58), (178, 84), (30, 150)))
    island = S.ellipse(128, 204, 98, 30, S.attrs(fill=P.SAND, stroke=P.WET_SAND, sw=5))
    island += S.ellipse(128, 196, 74, 18, S.attrs(fill=P.GRASS))
    k = 1.25
    cat = S.group(pets.pet_body(ICON_PET, uid="icon"),
                  "translate(%.1f %.1f) scale(%s)" % (SIZE / 2 - 80 * k, 202 - 152 * k, k))
    return S.doc(SIZE, SIZE, sea + waves + island + cat)


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def render(svg_text, size):
    try:
        r = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png"],
                           input=svg_text.encode("utf-8"), capture_output=True)
    except FileNotFoundError:
        sys.exit("make_icons.py: rsvg-convert is not installed (Debian package librsvg2-bin)")
    if r.returncode != 0 or not r.stdout.startswith(b"\x89PNG"):
        sys.exit("make_icons.py: rsvg-convert failed at %dx%d: %s" % (size, size, r.stderr.decode(errors="replace")))
    return r.stdout


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="directory that receives hicolor/")
    ap.add_argument("--sizes", default=",".join(str(s) for s in SIZES), help="pixel sizes of the PNG icons")
    a = ap.parse_args()
    try:
        sizes = [int(s) for s in a.sizes.split(",")]
    except ValueError:
        sys.exit("make_icons.py: --sizes %r: not a list of whole numbers" % a.sizes)
    text = icon_svg()
    write_atomically(os.path.join(a.out, "hicolor", "scalable", "apps", "mirelux.svg"), text.encode("utf-8"))
    for size in sizes:
        write_atomically(os.path.join(a.out, "hicolor", "%dx%d" % (size, size), "apps", "mirelux.png"),
                         render(text, size))


if __name__ == "__main__":
    main()
