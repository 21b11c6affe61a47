#!/usr/bin/env python3
"""Checks the built resource tree against the tables, the art catalogue and the sound rules.

    check_tree.py --res build/res --tables res/SystemData --catalogue docs/art.md [--layouts res]

Every failure is listed with the file at fault; the exit status is 1 when any is found.
"""

import argparse
import os
import re
import struct
import sys
import wave
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mirelux_art import catalogue, places, pngio, tables  # noqa: E402

SEARCH = ["", "Music", "LoadingView", "Warehouse", "Shopping", "Shopping/shoplist", "Shopping/buytip",
          "Shopping/BuySuccess", "OwnIsland", "MainIsland", "OwnIsland/Pets", "MapView"]
PEAK_LIMIT = 10 ** (-1 / 20)  # -1 dBFS

# sheets the screens play by a name pattern, beside the pets' own
SCREEN_SHEETS = {
    "LoadingCat.plist": ["cat_walking0%d.png" % i for i in range(1, 7)],
    "water.plist": ["water%d.png" % i for i in range(1, 8)],
    "mew.plist": ["mew%d.png" % i for i in range(1, 6)],
    "mew2.plist": ["mew1_%d.png" % i for i in range(1, 6)],
}
# button pictures: at least 88 x 88 points
BUTTON = re.compile(r"(_normal|_pressed|_disabled|^music(On|Off)|^sound(On|Off))\.png$")
BUTTON_MIN = 88
# sheets of a figure that must stay clear of its frame's edge (the sea fills its frames)
FIGURE_SHEETS = ("LoadingCat.plist", "mew.plist", "mew2.plist")
# the sounds and their allowed lengths in seconds
SOUNDS = {"btn.wav": (0.005, 0.08), "ocean.wav": (8.0, 15.0), "miao.wav": (0.4, 0.8)}


class Checker:
    def __init__(self, res):
        self.res = res
        self.failures = []

    def fail(self, msg):
        self.failures.append(msg)

    def find(self, name):
        for d in SEARCH:
            p = os.path.join(self.res, d, name)
            if os.path.isfile(p):
                return p
        return None

    # ---------------------------------------------------------------- tables

    def check_tables(self, t):
        named = []
        for r in t["things"]:
            named += [(r["name"], "thingsName"), (r["icon"], "thingsIcon"), (r["desc"], "thingsDesc"),
                      (r["tip"], "thingsTip")]
        for r in t["gifts"]:
            named += [(r["name"], "giftName"), (r["icon"], "giftIcon"), (r["desc"], "giftDesc"),
                      (r["tip"], "giftTip")]
        for r in t["pets"]:
            named += [(r["desc"], "petDesc"), (r["plist"], "Plist"), (r["png"], "Png"),
                      (r["image"], "petImage"), (r["text"], "petText")]
            p = self.find(r["plist"])
            if p:
                frames = self.check_plist(p)
                want = [r["pattern"] % (i + 1) for i in range(r["frames"])]
                if frames is not None and frames != want:
                    self.fail("%s: frames %s, but pet %d wants %s" % (p, frames, r["id"], want))
                if frames is not None and self.texture_of(p) != r["png"]:
                    self.fail("%s: texture %s, but the pets table names %s" % (p, self.texture_of(p), r["png"]))
                still = self.find(r["desc"])
                if frames is not None and still:
                    self.check_still_matches_frames(p, still)
        for name, field in named:
            if not self.find(name):
                self.fail('%s "%s" is not in the built resources' % (field, name))

    # ---------------------------------------------------------------- sheets

    def texture_of(self, plist_path):
        try:
            root = ET.parse(plist_path).getroot()
            top = self._dict(root.find("dict"))
            return self._dict(top["metadata"])["textureFileName"].text
        except Exception:
            return None

    @staticmethod
    def _dict(node):
        if node is None or node.tag != "dict":
            raise ValueError("expected a <dict>")
        kids = list(node)
        out = {}
        for k, v in zip(kids[0::2], kids[1::2]):
            if k.tag != "key":
                raise ValueError("expected a <key>, found <%s>" % k.tag)
            out[k.text] = v
        return out

    def check_plist(self, path):
        """Checks one sheet description against its texture; returns its frame names in order."""
        try:
            root = ET.parse(path).getroot()
            if root.tag != "plist" or root.get("version") != "1.0":
                raise ValueError('the root is not <plist version="1.0">')
            top = self._dict(root.find("dict"))
            meta = self._dict(top["metadata"])
            if meta["format"].tag != "integer" or meta["format"].text != "2":
                raise ValueError("metadata format is not the integer 2")
            tex = meta["textureFileName"].text
            m = re.fullmatch(r"\{(\d+),(\d+)\}", meta["size"].text)
            if not m:
                raise ValueError("metadata size %r is not {W,H}" % meta["size"].text)
            size = (int(m.group(1)), int(m.group(2)))
            tex_path = os.path.join(os.path.dirname(path), tex)
            if not os.path.isfile(tex_path):
                raise ValueError("its texture %s is not beside it" % tex)
            if pngio.size(tex_path) != size:
                raise ValueError("metadata size %s but %s is %s" % (size, tex, pngio.size(tex_path)))
            names = []
            frames = top["frames"]
            kids = list(frames)
            for k, v in zip(kids[0::2], kids[1::2]):
                f = self._dict(v)
                m = re.fullmatch(r"\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}", f["frame"].text)
                if not m:
                    raise ValueError("frame %s: %r is not {{x,y},{w,h}}" % (k.text, f["frame"].text))
                x, y, w, h = map(int, m.groups())
                if x + w > size[0] or y + h > size[1]:
                    raise ValueError("frame %s reaches outside the texture" % k.text)
                if f["rotated"].tag != "false" or f["offset"].text != "{0,0}":
                    raise ValueError("frame %s is rotated or offset" % k.text)
                if f["sourceSize"].text != "{%d,%d}" % (w, h) or \
                        f["sourceColorRect"].text != "{{0,0},{%d,%d}}" % (w, h):
                    raise ValueError("frame %s is trimmed" % k.text)
                names.append(k.text)
            return names
        except (ET.ParseError, KeyError, ValueError, TypeError, AttributeError) as e:
            self.fail("%s: %s" % (path, e))
            return None

    def frame_rects(self, plist_path):
        root = ET.parse(plist_path).getroot()
        kids = list(self._dict(root.find("dict"))["frames"])
        rects = []
        for v in kids[1::2]:
            m = re.fullmatch(r"\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}", self._dict(v)["frame"].text)
            rects.append(tuple(map(int, m.groups())))
        return rects

    def check_still_matches_frames(self, plist_path, still_path):
        """The switch from the still to the moving pet is smooth: the first frame is the
        still picture pixel for pixel, and every frame keeps the still's outline to within
        a few points."""
        sw, sh, still = pngio.read_rgba(still_path)
        tw, th, sheet = pngio.read_rgba(os.path.join(os.path.dirname(plist_path), self.texture_of(plist_path)))

        def bbox(rows):
            ys = [y for y, row in enumerate(rows) if any(row[3::4])]
            xs = [x for x in range(len(rows[0]) // 4) if any(row[4 * x + 3] for row in rows)]
            return (xs[0], ys[0], xs[-1], ys[-1]) if ys else None
        ref = bbox(still)
        for i, (x, y, w, h) in enumerate(self.frame_rects(plist_path)):
            if (w, h) != (sw, sh):
                self.fail("%s: frame %d is %dx%d, the still %s is %dx%d" % (plist_path, i + 1, w, h,
                                                                           still_path, sw, sh))
                return
            crop = [row[4 * x:4 * (x + w)] for row in sheet[y:y + h]]
            if i == 0 and crop != still:
                self.fail("%s: the first frame differs from the still %s" % (plist_path, still_path))
            box = bbox(crop)
            if box is None or ref is None or max(abs(a - b) for a, b in zip(box, ref)) > 6:
                self.fail("%s: frame %d outline %s strays from the still's %s" % (plist_path, i + 1, box, ref))
            elif box[0] < 1 or box[1] < 1 or box[2] > w - 2 or box[3] > h - 2:
                self.fail("%s: frame %d reaches the frame's edge %s, it may be cut off" % (plist_path, i + 1, box))

    def check_screen_sheets(self):
        for plist, want in SCREEN_SHEETS.items():
            p = self.find(plist)
            if not p:
                self.fail("sheet %s is not in the built resources" % plist)
                continue
            got = self.check_plist(p)
            if got is not None and got != want:
                self.fail("%s: frames %s, the screen plays %s" % (p, got, want))
            if got is not None and plist in FIGURE_SHEETS:
                self.check_frames_clear(p)

    def check_frames_clear(self, plist_path):
        """A figure (the walking cat, a seagull) never touches its frame's edge."""
        _, _, sheet = pngio.read_rgba(os.path.join(os.path.dirname(plist_path), self.texture_of(plist_path)))
        for i, (x, y, w, h) in enumerate(self.frame_rects(plist_path)):
            crop = [row[4 * x:4 * (x + w)] for row in sheet[y:y + h]]
            edge = [crop[0], crop[-1]] + [bytes(row[0:4]) + bytes(row[-4:]) for row in crop]
            if any(any(r[3::4]) for r in edge):
                self.fail("%s: frame %d touches its edge, it may be cut off" % (plist_path, i + 1))

    # ---------------------------------------------------------------- catalogue

    def check_catalogue(self, doc_path, expected):
        with open(doc_path, encoding="utf-8") as f:
            doc = f.read()
        begin = doc.find("<!-- catalogue:")
        end = doc.find("<!-- end of catalogue -->")
        if begin < 0 or end < 0:
            self.fail("%s: no catalogue section" % doc_path)
            return
        section = doc[doc.index("\n", begin) + 1:end]
        pb = doc.find("<!-- places:")
        pe = doc.find("<!-- end of places -->")
        if pb < 0 or pe < 0 or doc[doc.index("\n", pb) + 1:pe] != places.markdown():
            self.fail("%s: the composition points are out of date; run art/generate.py --catalogue %s"
                      % (doc_path, doc_path))
        if section != expected:
            self.fail("%s: the catalogue is out of date; run art/generate.py --catalogue %s"
                      % (doc_path, doc_path))
        directory = None
        for line in section.splitlines():
            if line.startswith("### "):
                directory = line[4:].strip().rstrip("/")
                continue
            m = re.match(r"\| ([^|]+?) \| ([^|]+?) \|", line)
            if not m or m.group(1) in ("File", "---") or directory is None:
                continue
            name, size = m.group(1), m.group(2)
            path = os.path.join(self.res, directory[len("res"):].lstrip("/"), name)
            if not os.path.isfile(path):
                self.fail("catalogue entry %s/%s is not built" % (directory, name))
                continue
            sm = re.fullmatch(r"(\d+)x(\d+)", size)
            if sm and name.endswith(".png"):
                want = (int(sm.group(1)), int(sm.group(2)))
                got = pngio.size(path)
                if got != want:
                    self.fail("%s is %dx%d, the catalogue says %dx%d" % (path, got[0], got[1], want[0], want[1]))
                if BUTTON.search(name) and min(got) < BUTTON_MIN:
                    self.fail("%s is a button of %dx%d, smaller than %d points" % (path, got[0], got[1], BUTTON_MIN))
        # every picture the node table points layout authors to is built
        for name in sorted(places.pictures_named()):
            if not self.find(name):
                self.fail("docs: the node table names %s, which is not built" % name)
        # the same name in two directories would hide one of them
        seen = {}
        for d in SEARCH:
            full = os.path.join(self.res, d)
            if not os.path.isdir(full):
                continue
            for n in os.listdir(full):
                if os.path.isfile(os.path.join(full, n)) and not n.startswith(".") and not n.endswith(".json"):
                    if n in seen:
                        self.fail("%s is in both %s and %s" % (n, seen[n] or "res", d))
                    seen[n] = d

    # ---------------------------------------------------------------- text

    def check_unclipped(self, names):
        """Text pictures keep a clear margin: nothing touches the picture's edge."""
        for name in names:
            p = self.find(name)
            if not p:
                continue
            box = pngio.alpha_bbox(p)
            w, h = pngio.size(p)
            if box is None:
                self.fail("%s is empty" % p)
            elif box[0] < 2 or box[1] < 2 or box[2] > w - 3 or box[3] > h - 3:
                self.fail("%s: the text reaches the edge (%s in %dx%d), it may be clipped" % (p, box, w, h))

    # ---------------------------------------------------------------- sounds

    def check_sounds(self):
        for name, (lo, hi) in SOUNDS.items():
            p = self.find(name)
            if not p:
                self.fail("sound %s is not in the built resources" % name)
                continue
            try:
                with wave.open(p, "rb") as w:
                    rate, width, ch, n = w.getframerate(), w.getsampwidth(), w.getnchannels(), w.getnframes()
                    data = w.readframes(n)
            except (wave.Error, EOFError) as e:
                self.fail("%s: not a readable WAV file (%s)" % (p, e))
                continue
            if rate != 44100 or width != 2:
                self.fail("%s: %d Hz, %d-bit; 44100 Hz 16-bit wanted" % (p, rate, 8 * width))
                continue
            s = struct.unpack("<%dh" % (n * ch), data)[::ch]
            secs = n / rate
            if not lo <= secs <= hi:
                self.fail("%s lasts %.3f s, not within %.2f to %.2f s" % (p, secs, lo, hi))
            peak = max(abs(v) for v in s) / 32768
            if peak >= PEAK_LIMIT:
                self.fail("%s peaks at %.2f of full scale, not below -1 dBFS" % (p, peak))
            if name == "ocean.wav":
                # seamless: the jump from the last sample to the first is no bigger than
                # the sample-to-sample steps inside the loop
                steps = sorted(abs(s[i + 1] - s[i]) for i in range(0, len(s) - 1, 7))
                typical = steps[int(len(steps) * 0.99)]
                if abs(s[0] - s[-1]) > typical:
                    self.fail("%s: the loop jumps by %d from its end to its start" % (p, abs(s[0] - s[-1])))
            else:
                # no click: starts and ends at rest
                edge = int(0.001 * rate)
                if max(abs(v) for v in s[:3]) > 300 or max(abs(v) for v in s[-edge:]) > 600:
                    self.fail("%s does not start or end at rest (a click)" % p)

    # ---------------------------------------------------------------- layouts

    def check_layouts(self, layout_root):
        """Every picture, sheet, sound or layout that a committed layout names is built."""
        pat = re.compile(rb"[A-Za-z0-9_\-]+(?:\.png|\.plist|\.wav|\.csb)")
        for base, _, files in os.walk(layout_root):
            for f in files:
                if not f.endswith(".csb"):
                    continue
                path = os.path.join(base, f)
                with open(path, "rb") as fh:
                    data = fh.read()
                for m in sorted(set(pat.findall(data))):
                    name = m.decode()
                    if not self.find(name) and name not in self.built_frames():
                        self.fail("%s names %s, which is not in the built resources" % (path, name))

    def built_frames(self):
        """The frame names of every built sheet (a layout's sprite may show a frame)."""
        if getattr(self, "_frames", None) is None:
            self._frames = set()
            for base, _, files in os.walk(self.res):
                for f in files:
                    if f.endswith(".plist"):
                        try:
                            root = ET.parse(os.path.join(base, f)).getroot()
                            kids = list(self._dict(root.find("dict"))["frames"])
                            self._frames.update(k.text for k in kids[0::2])
                        except (ET.ParseError, KeyError, ValueError):
                            pass  # a broken sheet is reported by the sheet checks
        return self._frames


    def check_sources(self, src_root):
        """Every picture, sheet, sound or layout the game's code names in a string is built
        (names with a %d pattern are the sheets' frame patterns and are checked above)."""
        lit = re.compile(r'"([A-Za-z0-9_\-]+\.(?:png|plist|wav|csb))"')
        comments = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
        for base, _, files in os.walk(src_root):
            for f in files:
                if not f.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(base, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    code = comments.sub("", fh.read())
                for name in sorted(set(lit.findall(code))):
                    if not self.find(name):
                        self.fail("%s names %s, which is not in the built resources" % (path, name))


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--tables", required=True)
    ap.add_argument("--catalogue", required=True)
    ap.add_argument("--layouts")
    ap.add_argument("--sources", help="the game's code, scanned for the resource names it uses")
    a = ap.parse_args(argv)
    t = tables.load(a.tables)
    c = Checker(a.res)
    jobs = catalogue.all_jobs(t)
    c.check_tables(t)
    c.check_screen_sheets()
    c.check_catalogue(a.catalogue, catalogue.markdown(jobs))
    c.check_unclipped([r[k] for r in t["things"] for k in ("name", "desc")] +
                      [r[k] for r in t["gifts"] for k in ("name", "desc")] +
                      [r["text"] for r in t["pets"]])
    c.check_sounds()
    if a.layouts:
        c.check_layouts(a.layouts)
    if a.sources:
        c.check_sources(a.sources)
    for f in c.failures:
        print("FAIL: %s" % f)
    print("%d problem(s) in %s" % (len(c.failures), a.res))
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
