"""Reading PNG files with the standard library: the size, and the alpha plane of 8-bit RGBA."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PngError(ValueError):
    pass


def size(path):
    """(width, height) from the IHDR chunk."""
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != SIGNATURE or head[12:16] != b"IHDR":
        raise PngError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def _chunks(data, path):
    pos = 8
    while pos < len(data):
        n, tag = struct.unpack_from(">I4s", data, pos)
        yield tag, data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IEND":
            return
    raise PngError("%s ends before its IEND chunk" % path)


def read_rgba(path):
    """(width, height, rows) where rows[y] is a bytes object of width*4 RGBA values."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise PngError("%s is not a PNG file" % path)
    idat = b""
    w = h = None
    for tag, body in _chunks(data, path):
        if tag == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype != 6 or interlace:
                raise PngError("%s is not 8-bit RGBA without interlacing" % path)
        elif tag == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    pos = 0
    for _ in range(h):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if ftype == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - 4] if i >= 4 else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        elif ftype != 0:
            raise PngError("%s has an unknown row filter %d" % (path, ftype))
        rows.append(bytes(line))
        prev = line
    return w, h, rows


def alpha_bbox(path):
    """The box (x0, y0, x1, y1) of pixels that are not fully transparent, or None."""
    w, h, rows = read_rgba(path)
    x0, y0, x1, y1 = w, h, -1, -1
    for y, row in enumerate(rows):
        alphas = row[3::4]
        if any(alphas):
            y0 = min(y0, y)
            y1 = y
            first = next(i for i, a in enumerate(alphas) if a)
            last = w - 1 - next(i for i, a in enumerate(reversed(alphas)) if a)
            x0 = min(x0, first)
            x1 = max(x1, last)
    if y1 < 0:
        return None
    return x0, y0, x1, y1
