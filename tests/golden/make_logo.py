#!/usr/bin/python3
# Writes logo.png, the picture of the image goldens: 20 x 6 pixels of RGB with alpha (the
# right third half transparent) at 144 pixels per inch, so 10 x 3 points as drawn. Written from
# the file format (standard library only) so that it is the same on every machine.
import struct
import zlib
from pathlib import Path


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


rows = b""
for y in range(6):
    rows += b"\0"
    for x in range(20):
        rows += bytes((200, 30 + x * 10, 60 + y * 20, 255 if x < 14 else 96))
ppm = round(144 / 0.0254)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 20, 6, 8, 6, 0, 0, 0)) +
       chunk(b"pHYs", struct.pack(">IIB", ppm, ppm, 1)) + chunk(b"IDAT", zlib.compress(rows, 9)) +
       chunk(b"IEND", b""))
Path(__file__).with_name("logo.png").write_bytes(png)
