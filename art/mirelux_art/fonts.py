"""Text metrics read straight from the font file, so text pictures are sized to fit.

The font is found through fontconfig (fc-match). Only the advance widths are used; a
small safety margin covers kerning and hinting differences of the renderer.
"""

import functools
import struct
import subprocess

from . import palette as P


class FontError(RuntimeError):
    pass


@functools.lru_cache(maxsize=None)
def font_file(family=P.FONT_FAMILY, weight=P.FONT_WEIGHT):
    try:
        out = subprocess.run(["fc-match", "-f", "%{family}|%{file}", "%s:%s" % (family, weight)],
                             check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError) as e:
        raise FontError("fc-match could not find the font %s: %s" % (family, e))
    found, _, path = out.partition("|")
    # fontconfig answers with a fallback when the font is missing; that would change the look
    if family.lower() not in found.lower() or not path:
        raise FontError("the font %s is not installed (fontconfig offers %s instead)" % (family, found or "nothing"))
    return path


class Metrics:
    """Advance widths of one TrueType font (cmap format 4 or 12, hmtx)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.path = path
        self.tables = self._tables()
        head = self.tables["head"]
        self.units = struct.unpack_from(">H", self.data, head + 18)[0]
        hhea = self.tables["hhea"]
        self.ascent, self.descent = struct.unpack_from(">hh", self.data, hhea + 4)
        self.n_hmetrics = struct.unpack_from(">H", self.data, hhea + 34)[0]
        self.cmap = self._cmap()

    def _tables(self):
        d = self.data
        if d[:4] == b"ttcf":
            off = struct.unpack_from(">I", d, 12)[0]
        else:
            off = 0
        num = struct.unpack_from(">H", d, off + 4)[0]
        tables = {}
        for i in range(num):
            tag, _, offset, _ = struct.unpack_from(">4sIII", d, off + 12 + 16 * i)
            tables[tag.decode("latin-1")] = offset
        for need in ("head", "hhea", "hmtx", "cmap"):
            if need not in tables:
                raise FontError("%s has no %s table" % (self.path, need))
        return tables

    def _cmap(self):
        d = self.data
        base = self.tables["cmap"]
        n = struct.unpack_from(">H", d, base + 2)[0]
        best = None
        for i in range(n):
            plat, enc, off = struct.unpack_from(">HHI", d, base + 4 + 8 * i)
            fmt = struct.unpack_from(">H", d, base + off)[0]
            if plat == 3 and enc in (1, 10) or plat == 0:
                if best is None or fmt == 12:
                    best = (fmt, base + off)
        if best is None:
            raise FontError("%s has no Unicode character map" % self.path)
        fmt, at = best
        mapping = {}
        if fmt == 4:
            segx2 = struct.unpack_from(">H", d, at + 6)[0]
            seg = segx2 // 2
            ends = struct.unpack_from(">%dH" % seg, d, at + 14)
            starts = struct.unpack_from(">%dH" % seg, d, at + 16 + segx2)
            deltas = struct.unpack_from(">%dh" % seg, d, at + 16 + 2 * segx2)
            ro_at = at + 16 + 3 * segx2
            ros = struct.unpack_from(">%dH" % seg, d, ro_at)
            for s in range(seg):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if ros[s] == 0:
                        g = (c + deltas[s]) & 0xFFFF
                    else:
                        gi = ro_at + 2 * s + ros[s] + 2 * (c - starts[s])
                        g = struct.unpack_from(">H", d, gi)[0]
                        if g:
                            g = (g + deltas[s]) & 0xFFFF
                    mapping[c] = g
        elif fmt == 12:
            ngroups = struct.unpack_from(">I", d, at + 12)[0]
            for i in range(ngroups):
                s, e, g = struct.unpack_from(">III", d, at + 16 + 12 * i)
                for c in range(s, e + 1):
                    mapping[c] = g + c - s
        else:
            raise FontError("%s: character map format %d is not read" % (self.path, fmt))
        return mapping

    def advance(self, glyph):
        hm = self.tables["hmtx"]
        i = min(glyph, self.n_hmetrics - 1)
        return struct.unpack_from(">H", self.data, hm + 4 * i)[0]

    def width(self, s, size):
        """Width of the text set at `size` points."""
        total = 0
        for ch in s:
            g = self.cmap.get(ord(ch), 0)
            total += self.advance(g)
        return total * size / self.units


@functools.lru_cache(maxsize=None)
def metrics(family=P.FONT_FAMILY, weight=P.FONT_WEIGHT):
    return Metrics(font_file(family, weight))


SAFETY = 1.06  # renderer kerning / hinting headroom


def text_width(s, size, family=P.FONT_FAMILY):
    return metrics(family).width(s, size) * SAFETY


def wrap(s, size, max_width, family=P.FONT_FAMILY):
    """Greedy word wrap; a single word longer than the width stays on its own line."""
    words = s.split()
    lines, cur = [], ""
    for w in words:
        trial = (cur + " " + w).strip()
        if cur and text_width(trial, size, family) > max_width:
            lines.append(cur)
            cur = w
        else:
            cur = trial
    if cur:
        lines.append(cur)
    return lines or [""]
