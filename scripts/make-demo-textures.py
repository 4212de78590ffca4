#!/usr/bin/env python3
"""Draws the demo scene's textures: tiling water and a round badge for the UI image.

Writes resources/Textures/Demo/water.png and resources/GUI/Demo/badge.png; the output is committed.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def write_png(path, width, height, pixel):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes(max(0, min(255, int(c))) for c in pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def water(x, y, n=64):
    # Periodic ripples so that the texture tiles without seams.
    u, v = 2 * math.pi * x / n, 2 * math.pi * y / n
    r = 0.5 + 0.25 * math.sin(u * 2 + math.sin(v) * 1.5) + 0.25 * math.sin(v * 3 + math.cos(u * 2))
    light = max(0.0, r - 0.7) * 3.0
    return (20 + 60 * r + 170 * light, 110 + 70 * r + 120 * light, 200 + 40 * r + 40 * light, 255)


def badge(x, y, n=128):
    cx = cy = (n - 1) / 2
    d = math.hypot(x - cx, y - cy) / (n / 2)
    if d > 1.0:
        return (0, 0, 0, 0)
    edge = min(1.0, (1.0 - d) * 24)
    # A water drop on a sunny disc with a white ring.
    if d > 0.86:
        return (255, 255, 255, 255 * edge)
    dx, dy = (x - cx) / (n / 2), (y - cy) / (n / 2)
    drop = math.hypot(dx, dy + 0.15) < 0.42 or (abs(dx) < 0.42 * (dy + 0.75) / 0.6 and -0.75 < dy < -0.15)
    if drop:
        shine = math.hypot(dx + 0.15, dy + 0.05) < 0.12
        return (235, 250, 255, 255) if shine else (30, 144, 255, 255)
    return (255, 196 - 60 * d, 40, 255)


def main():
    write_png(os.path.join(ROOT, "Textures", "Demo", "water.png"), 64, 64, water)
    write_png(os.path.join(ROOT, "GUI", "Demo", "badge.png"), 128, 128, badge)


if __name__ == "__main__":
    main()
