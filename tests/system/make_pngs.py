#!/usr/bin/python3
# Writes small PNG files into a folder, from the file format itself (standard library only):
# <name>.png for each row of CASES, and the bad files of the image checks.
import struct
import sys
import zlib
from pathlib import Path


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)) +
            extra + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def rows8(width, height, channels, pixel):
    return b"".join(b"\0" + b"".join(bytes(pixel(x, y))[:channels] for x in range(width))
                    for y in range(height))


W, H = 7, 5
CASES = {
    "grey8": png(W, H, 8, 0, rows8(W, H, 1, lambda x, y: (x * 30,))),
    "rgb8": png(W, H, 8, 2, rows8(W, H, 3, lambda x, y: (x * 30, y * 50, 90))),
    "rgba8": png(W, H, 8, 6, rows8(W, H, 4, lambda x, y: (x * 30, y * 50, 90, 40 + x * 30))),
    "greyalpha8": png(W, H, 8, 4, rows8(W, H, 2, lambda x, y: (x * 30, y * 50))),
    "palette": png(W, H, 8, 3, rows8(W, H, 1, lambda x, y: ((x + y) % 3,)),
                   chunk(b"PLTE", bytes((255, 0, 0, 0, 255, 0, 0, 0, 255)))),
    "palette-trns": png(W, H, 8, 3, rows8(W, H, 1, lambda x, y: ((x + y) % 3,)),
                        chunk(b"PLTE", bytes((255, 0, 0, 0, 255, 0, 0, 0, 255))) +
                        chunk(b"tRNS", bytes((0,)))),
    "rgb16": png(W, H, 16, 2, b"".join(
        b"\0" + b"".join(struct.pack(">HHH", x * 9000, y * 12000, 300) for x in range(W))
        for y in range(H))),
    # The seven Adam7 passes of a 7 x 5 picture hold 1, 1, 1, 2, 1, 3 and 2 rows, each a filter
    # byte and one byte of bits.
    "grey1-interlaced": png(W, H, 1, 0, b"\0\xaa" * 11, interlace=1),
}


def main(folder):
    out = Path(folder)
    for name, data in CASES.items():
        (out / f"{name}.png").write_bytes(data)
    good = CASES["rgb8"]
    (out / "truncated.png").write_bytes(good[:len(good) - 30])
    (out / "notimage.png").write_bytes(b"GIF89a this is no PNG and no JPEG\n")
    # A file of a few dozen bytes that claims 100,000 x 100,000 pixels.
    (out / "huge.png").write_bytes(png(100000, 100000, 8, 0, b"\0"))


main(sys.argv[1])
