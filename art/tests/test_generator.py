"""Faults the art generator and the tree check must catch."""

import json
import os
import struct
import tempfile
import unittest
import wave
import zlib

from mirelux_art import catalogue, fonts, items, places, sheets, tables, textpics, ui
from mirelux_art.jobs import Picture
import check_tree


def write_png(path, w, h, opaque=lambda x, y: False):
    rows = b"".join(b"\x00" + b"".join(b"\x80\x40\x20\xff" if opaque(x, y) else b"\x00\x00\x00\x00"
                                       for x in range(w)) for y in range(h))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def write_wav(path, samples, rate=44100):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


class TextFitTest(unittest.TestCase):
    def test_lines_fit_inside_the_margins(self):
        cases = [("Pebble", 360, 64, 40, 1),
                 ("Came for the grass, stayed for the company.", 440, 110, 26, 3),
                 ("A rare treat that tempts rare cats.", 300, 110, 26, 3),
                 ("Supercalifragilistic", 200, 64, 40, 1)]
        for s, w, h, size, max_lines in cases:
            with self.subTest(text=s, w=w):
                sz, lines = textpics.fit(s, w, h, size, max_lines)
                self.assertLessEqual(len(lines), max_lines)
                self.assertEqual(" ".join(lines), s)
                for line in lines:
                    self.assertLessEqual(fonts.text_width(line, sz), w - 2 * textpics.MARGIN)

    def test_a_missing_font_is_an_error_not_a_fallback(self):
        with self.assertRaises(fonts.FontError) as e:
            fonts.font_file("NoSuchRoundFontXYZ")
        self.assertIn("NoSuchRoundFontXYZ", str(e.exception))

    def test_a_text_that_cannot_fit_names_itself(self):
        with self.assertRaises(textpics.TextFitError) as e:
            textpics.fit("A description far too long for a tiny picture of a name", 80, 30, 40, 1,
                         what="gift name")
        self.assertIn("gift name", str(e.exception))
        self.assertIn("far too long", str(e.exception))


class SheetTest(unittest.TestCase):
    def test_frames_never_overlap_and_stay_inside(self):
        for n, fw, fh in ((1, 160, 160), (4, 160, 160), (6, 200, 150), (7, 750, 240), (5, 120, 90)):
            with self.subTest(n=n):
                rects, (w, h) = sheets.layout(n, fw, fh)
                self.assertEqual(len(rects), n)
                for i, (x, y, rw, rh) in enumerate(rects):
                    self.assertEqual((rw, rh), (fw, fh))
                    self.assertTrue(x >= 1 and y >= 1 and x + rw <= w - 1 and y + rh <= h - 1)
                    for (x2, y2, _, _) in rects[i + 1:]:
                        self.assertTrue(x + fw < x2 or x2 + fw < x or y + fh < y2 or y2 + fh < y)

    def _sheet(self, tmp, names, fw, fh, edit=lambda s: s):
        rects, size = sheets.layout(len(names), fw, fh)
        write_png(os.path.join(tmp, "s.png"), *size)
        path = os.path.join(tmp, "s.plist")
        with open(path, "w") as f:
            f.write(edit(sheets.plist("s.png", names, rects, size)))
        return path

    def test_the_plist_reads_back_with_its_frames_in_order(self):
        with tempfile.TemporaryDirectory() as tmp:
            names = ["cat_walking0%d.png" % i for i in range(1, 7)]
            c = check_tree.Checker(tmp)
            self.assertEqual(c.check_plist(self._sheet(tmp, names, 20, 10)), names)
            self.assertEqual(c.failures, [])

    def test_broken_plists_are_reported(self):
        cases = [("rotated", lambda s: s.replace("<false/>", "<true/>", 1)),
                 ("outside", lambda s: s.replace("{{2,2},{20,10}}", "{{30,2},{20,10}}", 1)),
                 ("format", lambda s: s.replace("<integer>2</integer>", "<integer>3</integer>")),
                 ("trimmed", lambda s: s.replace("<string>{20,10}</string>", "<string>{22,10}</string>", 1)),
                 ("size", lambda s: s.replace("<key>size</key>\n        <string>{", "<key>size</key>\n        <string>{9")),
                 ("texture", lambda s: s.replace("<string>s.png</string>", "<string>t.png</string>"))]
        for what, edit in cases:
            with self.subTest(fault=what), tempfile.TemporaryDirectory() as tmp:
                c = check_tree.Checker(tmp)
                self.assertIsNone(c.check_plist(self._sheet(tmp, ["a.png", "b.png"], 20, 10, edit)))
                self.assertEqual(len(c.failures), 1)
                self.assertIn("s.plist", c.failures[0])


class PetFramesTest(unittest.TestCase):
    """The still and the animation share one silhouette, and nothing touches a frame's edge."""

    def _run(self, frame_shapes):
        with tempfile.TemporaryDirectory() as tmp:
            still = lambda x, y: 5 <= x < 15 and 5 <= y < 15
            write_png(os.path.join(tmp, "pet.png"), 20, 20, still)
            names = ["p_%d.png" % (i + 1) for i in range(len(frame_shapes))]
            rects, size = sheets.layout(len(names), 20, 20)

            def sheet_pixel(x, y):
                for (fx, fy, w, h), shape in zip(rects, frame_shapes):
                    if fx <= x < fx + w and fy <= y < fy + h:
                        return shape(x - fx, y - fy)
                return False
            write_png(os.path.join(tmp, "s.png"), *size, sheet_pixel)
            with open(os.path.join(tmp, "s.plist"), "w") as f:
                f.write(sheets.plist("s.png", names, rects, size))
            c = check_tree.Checker(tmp)
            c.check_still_matches_frames(os.path.join(tmp, "s.plist"), os.path.join(tmp, "pet.png"))
            return c.failures

    def test_faults_are_caught(self):
        same = lambda x, y: 5 <= x < 15 and 5 <= y < 15
        bob = lambda x, y: 5 <= x < 15 and 4 <= y < 15
        cases = [("still, then a small bob", [same, bob], None),
                 ("first frame differs", [bob, same], "first frame"),
                 ("frame jumps away", [same, lambda x, y: 0 < x < 4 and 12 < y < 18], "strays"),
                 ("frame cut at the edge", [same, lambda x, y: 5 <= x < 15 and 0 <= y < 15], "edge")]
        for what, shapes, expect in cases:
            with self.subTest(case=what):
                failures = self._run(shapes)
                if expect is None:
                    self.assertEqual(failures, [])
                else:
                    self.assertTrue(any(expect in f for f in failures), failures)


class SoundCheckTest(unittest.TestCase):
    def _check(self, name, samples, rate=44100):
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "Music"))
            write_wav(os.path.join(tmp, "Music", name), samples, rate)
            c = check_tree.Checker(tmp)
            c.check_sounds()
            return [f for f in c.failures if name in f]

    def test_faults_are_caught(self):
        import math
        good = [int(8000 * math.sin(i / 5) * math.sin(math.pi * i / 2000)) for i in range(2000)]
        cases = [("good click", "btn.wav", good, 44100, None),
                 ("too long", "btn.wav", good * 2, 44100, "lasts"),
                 ("too loud", "btn.wav", [int(v * 3.9) for v in good], 44100, "peaks"),
                 ("click at start", "btn.wav", [9000] + good[1:], 44100, "rest"),
                 ("wrong rate", "btn.wav", good, 22050, "44100"),
                 ("loop seam", "ocean.wav", [int(300 * math.sin(i / 40)) for i in range(44100 * 9)] +
                  [4000], 44100, "jumps")]
        for what, name, samples, rate, expect in cases:
            with self.subTest(case=what):
                failures = self._check(name, samples, rate)
                if expect is None:
                    self.assertEqual(failures, [])
                else:
                    self.assertTrue(any(expect in f for f in failures), failures)


class TextEdgeTest(unittest.TestCase):
    def test_text_touching_the_edge_is_reported(self):
        with tempfile.TemporaryDirectory() as tmp:
            write_png(os.path.join(tmp, "ok.png"), 40, 20, lambda x, y: 5 < x < 30 and 4 < y < 15)
            write_png(os.path.join(tmp, "cut.png"), 40, 20, lambda x, y: x > 5 and 4 < y < 15)
            c = check_tree.Checker(tmp)
            c.check_unclipped(["ok.png", "cut.png"])
            self.assertEqual(len(c.failures), 1)
            self.assertIn("cut.png", c.failures[0])


class NamedFilesTest(unittest.TestCase):
    def test_names_in_code_and_layouts_must_be_built(self):
        with tempfile.TemporaryDirectory() as tmp:
            res, src = os.path.join(tmp, "res"), os.path.join(tmp, "src")
            os.makedirs(os.path.join(res, "MainIsland"))
            os.makedirs(src)
            write_png(os.path.join(res, "MainIsland", "musicOn.png"), 4, 4)
            with open(os.path.join(src, "Screen.cpp"), "w") as f:
                f.write('show("musicOn.png"); show("musicOff.png");\n'
                        '// "inComment.png" is not code\nplay("water%d.png");\n')
            with open(os.path.join(src, "Lead.csb"), "w") as f:
                f.write('{"image": "musicOn.png", "other": "lead_none.png"}')
            c = check_tree.Checker(res)
            c.check_sources(src)
            c.check_layouts(src)
            self.assertEqual(len(c.failures), 2, c.failures)
            self.assertIn("musicOff.png", c.failures[0])
            self.assertIn("lead_none.png", c.failures[1])


class TableTest(unittest.TestCase):
    def _load(self, edit_pet):
        src = os.path.join(os.path.dirname(__file__), "..", "..", "res", "SystemData")
        with tempfile.TemporaryDirectory() as tmp:
            for n in ("ThingsTable.json", "GiftsTable.json", "PetsTable.json"):
                with open(os.path.join(src, n)) as f:
                    data = json.load(f)
                if n == "PetsTable.json":
                    edit_pet(data["PetsTable"][0])
                with open(os.path.join(tmp, n), "w") as f:
                    json.dump(data, f)
            return tables.load(tmp)

    def test_shipped_tables_load(self):
        t = self._load(lambda r: None)
        self.assertEqual(len(t["pets"]), 22)

    def test_bad_fields_are_named(self):
        cases = [("missing", lambda r: r.pop("petImage"), "petImage"),
                 ("path", lambda r: r.update(petDesc="../x.png"), "petDesc"),
                 ("pattern", lambda r: r.update(framesName="pet1.png"), "framesName"),
                 ("frames", lambda r: r.update(petFrames="4"), "petFrames")]
        for what, edit, field in cases:
            with self.subTest(fault=what):
                with self.assertRaises(tables.TableError) as e:
                    self._load(edit)
                self.assertIn(field, str(e.exception))
                self.assertIn("PetsTable.json", str(e.exception))

    def test_a_name_generated_twice_is_refused(self):
        t = self._load(lambda r: r.update(petImage="pet_2.png"))
        with self.assertRaises(ValueError) as e:
            catalogue.all_jobs(t)
        self.assertIn("pet_2.png", str(e.exception))


RES = os.path.join(os.path.dirname(__file__), "..", "..", "res")


def layout_boxes(path):
    """The boxes (left, bottom, right, top) of a layout's buttons, by name, and its size."""
    with open(os.path.join(RES, path)) as f:
        layout = json.load(f)
    boxes = {}
    for n in layout["nodes"]:
        if n["kind"] == "Button":
            w, h = picture_sizes()[n["normal"]]
            x, y = n["position"]
            boxes[n["name"]] = (x - w / 2, y - h / 2, x + w / 2, y + h / 2)
    return boxes, layout["size"]


_SIZES = {}


def picture_sizes():
    if not _SIZES:
        t = TableTest()._load(lambda r: None)
        for j in catalogue.all_jobs(t):
            _SIZES[j.name] = (j.w, j.h)
    return _SIZES


def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


class DialogLayoutTest(unittest.TestCase):
    def test_the_shop_notices_set_their_labels_alike_with_a_clear_rim(self):
        notices = [("Shopping/BuySuccess/BuySuccessLayer.csb", "buysuccess_bg.png", ("btn_stillbuy", "btn_gock"),
                    catalogue.SUCCESS_BUTTONS, catalogue.SUCCESS_BUTTON_SIZE, catalogue.success_label_size()),
                   ("Shopping/buytip/BuyGoldTipLayer.csb", "buygold_bg.png", ("btn_ok", "btn_gosell"),
                    catalogue.BUYGOLD_BUTTONS, catalogue.GOSELL_BUTTON_SIZE, catalogue.buygold_label_size())]
        for path, background, names, buttons, (w, h), size in notices:
            with self.subTest(layout=path):
                for stem, label, _ in buttons:
                    self.assertEqual(picture_sizes()[stem + "_normal.png"], (w, h))
                    face = w - 8
                    clear = (face - fonts.text_width(label, size)) / 2
                    self.assertGreaterEqual(clear, catalogue.LABEL_CLEAR, label)
                    self.assertGreaterEqual(size, 22, "a label too small to read at a glance")
                # Both buttons inside the notice's panel, apart from each other.
                boxes, (lw, lh) = layout_boxes(path)
                self.assertEqual(picture_sizes()[background], (lw, lh))
                a, b = boxes[names[0]], boxes[names[1]]
                self.assertFalse(overlap(a, b))
                for box in (a, b):
                    self.assertGreaterEqual(box[0], 12)
                    self.assertLessEqual(box[2], lw - 12)

    def test_the_notices_mark_sits_on_its_buttons_corner_clear_of_the_label(self):
        cases = [("Shopping/BuySuccess/BuySuccessLayer.csb", "btn_gock", "To warehouse",
                  catalogue.success_label_size()),
                 ("Shopping/buytip/BuyGoldTipLayer.csb", "btn_gosell", "Sell presents",
                  catalogue.buygold_label_size())]
        for path, button, label, size in cases:
            with self.subTest(layout=path):
                boxes, (lw, lh) = layout_boxes(path)
                with open(os.path.join(RES, path)) as f:
                    mark = [n for n in json.load(f)["nodes"] if n["name"] == "sp_newpresent"][0]
                mw, mh = picture_sizes()[mark["picture"]]
                mx, my = mark["position"]
                box = (mx - mw / 2, my - mh / 2, mx + mw / 2, my + mh / 2)
                b = boxes[button]
                self.assertTrue(overlap(box, b), "the mark is not on its button")
                self.assertGreater(mx, (b[0] + b[2]) / 2, "the mark is not on the button's right")
                # the label: centred on the face, as wide as its text, its size high
                cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2 + 5
                tw = fonts.text_width(label, size)
                text = (cx - tw / 2, cy - size / 2, cx + tw / 2, cy + size / 2)
                self.assertFalse(overlap(box, text), "the mark covers the label")
                self.assertLessEqual(box[2], lw + 4, "the mark hangs out of the notice")
                self.assertGreaterEqual(ui.label_size(label, b[2] - b[0], b[3] - b[1], catalogue.LABEL_CLEAR), size)

    def test_the_sale_dialogs_close_stands_beside_its_title_band(self):
        boxes, (lw, lh) = layout_boxes("Warehouse/SellTipLayer.csb")
        close = boxes["btn_closetip"]
        x, y, bw, bh = places.TIP["title band (sale dialog)"]
        band = (x - bw / 2, y - bh / 2, x + bw / 2, y + bh / 2)
        self.assertFalse(overlap(close, band), "the close covers the title band")
        self.assertGreaterEqual(close[0] - band[2], 12, "no gap between the band and the close")
        self.assertLessEqual(close[3], lh - 4, "the close stands out past the panel's top edge")
        self.assertLessEqual(close[2], lw - 4)
        self.assertGreaterEqual(min(close[2] - close[0], close[3] - close[1]), 88)
        # The band ends where the picture draws it: the sale dialog's tip, not the others'.
        self.assertIn('width="440"', items.tip_svg("gift", 1, "Feather"))
        self.assertIn('width="552"', items.tip_svg("food", 1, "Fish biscuits"))


class CatalogueTest(unittest.TestCase):
    def test_every_picture_is_listed_with_its_size(self):
        jobs = [Picture("res/MainIsland", "a.png", 10, 20, "a thing", str)]
        text = catalogue.markdown(jobs)
        self.assertIn("### res/MainIsland/", text)
        self.assertIn("| a.png | 10x20 | a thing |", text)


if __name__ == "__main__":
    unittest.main()
