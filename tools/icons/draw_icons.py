#!/usr/bin/env python3
"""Draws the program's icon files into shell/icons/: a red cross on a white
rounded plate with a thin grey rim, on a transparent ground.

usage: draw_icons.py [OUTPUT_DIR]   (default: shell/icons beside this tool)
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import coverage, encode_png  # noqa: E402


def draw(size):
    s = float(size)
    radius = s * 0.18
    margin = s * 0.04
    rim = max(1.0, s * 0.035)

    def in_rounded(px, py, inset):
        lo, hi = margin + inset, s - margin - inset
        r = max(radius - inset, 0.5)
        cx = min(max(px, lo + r), hi - r)
        cy = min(max(py, lo + r), hi - r)
        return lo <= px <= hi and lo <= py <= hi and (px - cx) ** 2 + (py - cy) ** 2 <= r * r

    arm = s * 0.17  # half the width of a cross arm
    reach = s * 0.34  # half the length of a cross arm

    def in_cross(px, py):
        dx, dy = abs(px - s / 2), abs(py - s / 2)
        return (dx <= arm and dy <= reach) or (dy <= arm and dx <= reach)

    out = bytearray()
    for y in range(size):
        for x in range(size):
            plate = coverage(lambda px, py: in_rounded(px, py, 0), x, y)
            inner = coverage(lambda px, py: in_rounded(px, py, rim), x, y)
            cross = coverage(in_cross, x, y)
            # Compose: grey rim, white plate, red cross.
            r = g = b = 0.0
            if plate > 0:
                r, g, b = 120, 124, 128
                r = r + (255 - r) * (inner / plate)
                g = g + (255 - g) * (inner / plate)
                b = b + (255 - b) * (inner / plate)
            r = r * (1 - cross) + 200 * cross
            g = g * (1 - cross) + 16 * cross
            b = b * (1 - cross) + 32 * cross
            alpha = plate
            out += bytes([round(r), round(g), round(b), round(255 * alpha)])
    return bytes(out)


def ico(images):
    """ICO file of PNG-compressed images: list of (size, png bytes)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, png in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(blobs))
        blobs += png
    return header + entries + blobs


def icns(images):
    """Apple icon file of PNG images: list of (type code, png bytes)."""
    body = b"".join(code + struct.pack(">I", 8 + len(png)) + png for code, png in images)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "shell", "icons")
    os.makedirs(out, exist_ok=True)
    png = {size: encode_png(size, size, draw(size)) for size in (16, 24, 32, 48, 64, 128, 256, 512)}
    files = {
        "32x32.png": png[32],
        "128x128.png": png[128],
        "128x128@2x.png": png[256],
        "icon.png": png[512],
        "icon.ico": ico([(s, png[s]) for s in (32, 16, 24, 48, 64, 256)]),
        "icon.icns": icns([(b"ic07", png[128]), (b"ic08", png[256]), (b"ic09", png[512])]),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
