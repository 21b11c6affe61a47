"""Sprite sheets: frames laid out on a grid in one SVG, rendered once, and their plist.

The plist is the XML property list, format 2, that the game's sheet loader reads: one
entry per frame under "frames" (frame, offset, rotated, sourceColorRect, sourceSize) and
"metadata" with format, textureFileName and size. Frames are never rotated or trimmed.
"""

import math
from xml.sax.saxutils import escape

from . import svg as S

PADDING = 2  # transparent pixels between frames, so filtering never bleeds


def layout(n, fw, fh):
    """Grid positions of n frames of fw x fh and the sheet size (W, H)."""
    cols = max(1, math.ceil(math.sqrt(n * fh / fw)))
    cols = min(cols, n)
    rows = math.ceil(n / cols)
    rects = []
    for i in range(n):
        c, r = i % cols, i // cols
        rects.append((PADDING + c * (fw + PADDING), PADDING + r * (fh + PADDING), fw, fh))
    return rects, (PADDING + cols * (fw + PADDING), PADDING + rows * (fh + PADDING))


def sheet_svg(fw, fh, bodies, view=None):
    """One SVG holding every frame body (each drawn in its own fw x fh box, clipped)."""
    rects, (w, h) = layout(len(bodies), fw, fh)
    vb = view or (0, 0, fw, fh)
    out = ""
    for (x, y, _, _), body in zip(rects, bodies):
        out += ('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%s %s %s %s" overflow="hidden">%s</svg>'
                % (x, y, fw, fh, vb[0], vb[1], vb[2], vb[3], body))
    return S.doc(w, h, out), rects, (w, h)


def plist(texture, names, rects, size):
    """The XML property list of a sheet."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name, (x, y, w, h) in zip(names, rects):
        lines += ['        <key>%s</key>' % escape(name), '        <dict>',
                  '            <key>frame</key>', '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                  '            <key>offset</key>', '            <string>{0,0}</string>',
                  '            <key>rotated</key>', '            <false/>',
                  '            <key>sourceColorRect</key>', '            <string>{{0,0},{%d,%d}}</string>' % (w, h),
                  '            <key>sourceSize</key>', '            <string>{%d,%d}</string>' % (w, h),
                  '        </dict>']
    lines += ['    </dict>', '    <key>metadata</key>', '    <dict>',
              '        <key>format</key>', '        <integer>2</integer>',
              '        <key>textureFileName</key>', '        <string>%s</string>' % escape(texture),
              '        <key>size</key>', '        <string>{%d,%d}</string>' % size,
              '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(lines)
