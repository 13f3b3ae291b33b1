#!/usr/bin/env python3
"""Writes the PNG seeds of the image fuzzer (the JPEG ones are the tests' fixtures):
    python3 fuzz/seeds/image/make_pngs.py
Each is 3 x 2 pixels: RGBA 8, palette 2 with tRNS, grey 16 interlaced with a tRNS key, and
grey 1 with pHYs."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(name, depth, colour, rows, interlace=0, extra=b""):
    head = struct.pack(">IIBBBBB", 3, 2, depth, colour, 0, 0, interlace)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra
    data += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


png("rgba8.png", 8, 6, b"\0" + bytes(range(12)) + b"\0" + bytes(range(100, 112)))
png("palette2-trns.png", 2, 3, b"\0\x24\0\x90",
    extra=chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", b"\x00\x80"))
# Adam7 with 3 x 2 pixels: passes 1, 4 and 6 hold row 0, pass 7 row 1.
png("grey16-interlaced-key.png", 16, 0,
    b"\0\x12\x34" + b"\0\x56\x78" + b"\0\x9a\xbc" + b"\0\x12\x34\xff\xff\x00\x00", interlace=1,
    extra=chunk(b"tRNS", b"\x12\x34"))
png("grey1-phys.png", 1, 0, b"\0\xa0\0\x40", extra=chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1)))
