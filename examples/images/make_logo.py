#!/usr/bin/python3
"""Writes logo.png, the practice's logo that letter.json shows: 240 x 80 pixels of RGB with
alpha at 144 pixels per inch (120 x 40 points), a blue block with a white cross on the left and
three bars that fade out to the right, from the file format with the standard library alone.

    /usr/bin/python3 examples/images/make_logo.py
"""
import os
import struct
import zlib

W, H = 240, 80
BLUE = (0, 94, 184)


def pixel(x, y):
    if x < 80:
        cross = (30 <= x < 50 and 12 <= y < 68) or (30 <= y < 50 and 12 <= x < 68)
        return (255, 255, 255, 255) if cross else BLUE + (255,)
    for top in (14, 34, 54):
        if top <= y < top + 12 and x >= 92:
            return BLUE + (max(0, 255 - (x - 92) * 255 // 148),)
    return (0, 0, 0, 0)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
       chunk(b"pHYs", struct.pack(">IIB", 5669, 5669, 1)) +  # 144 per inch, in pixels per metre
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "logo.png"), "wb") as f:
    f.write(png)
