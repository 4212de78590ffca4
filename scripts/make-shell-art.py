#!/usr/bin/env python3
"""Draws the backdrops of the splash and the menu scene: a water park under a summer sky.

Writes resources/GUI/Shell/splash.png and resources/GUI/Shell/menu.png; the output is committed.
The titles are texts in the scenes, so the pictures keep near-white and dark navy out of the
places where the titles sit.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
W, H = 640, 360


def write_png(path, width, height, rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hexc(s):
    return tuple(int(s[i:i + 2], 16) for i in (1, 3, 5))


def cover(d):
    # Signed distance in pixels (negative inside) to coverage, one pixel of soft edge.
    return max(0.0, min(1.0, 0.5 - d))


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def curve(points, steps=48):
    # A cubic Bezier from its four control points, as a polyline.
    out = []
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
    for k in range(steps + 1):
        t = k / steps
        u = 1 - t
        out.append((u ** 3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
                    u ** 3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3))
    return out


def polyline_dist(px, py, pts, box):
    x0, y0, x1, y1 = box
    if px < x0 or px > x1 or py < y0 or py > y1:
        return 1e9
    return min(seg_dist(px, py, a[0], a[1], b[0], b[1]) for a, b in zip(pts, pts[1:]))


def bbox(pts, pad):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def water(x, y, top, c_top, c_bottom, phase):
    t = (y - top) / (H - top)
    c = mix(c_top, c_bottom, t ** 0.8)
    # Ripples: bright streaks that get longer and wider toward the viewer.
    s = math.sin(x * (0.05 - 0.02 * t) + math.sin(y * 0.35 + phase) * 2.2 + y * 0.9)
    streak = max(0.0, s - 0.82) / 0.18 * (0.25 + 0.45 * t)
    return mix(c, (150, 220, 250), streak)


def draw_slide(c, x, y, pts, box, width, color, stripe):
    d = polyline_dist(x, y, pts, box)
    if d < width + 1:
        c = mix(c, color, cover(d - width))
        c = mix(c, stripe, cover(abs(d - width * 0.35) - width * 0.18) * 0.8)
    return c


def splash():
    horizon = H * 0.50
    sky_top, sky_low = hexc("#3FA9F5"), hexc("#B9E8FF")
    sea_top, sea_low = hexc("#37B5F6"), hexc("#0B5FBF")
    sun = (W * 0.84, H * 0.20, H * 0.075)
    slide = curve([(W * 0.145, H * 0.20), (W * 0.30, H * 0.20), (W * 0.25, H * 0.48), (W * 0.46, H * 0.52)])
    slide_box = bbox(slide, 12)
    slide2 = curve([(W * 0.145, H * 0.30), (W * 0.06, H * 0.42), (W * 0.20, H * 0.50), (W * 0.05, H * 0.60)])
    slide2_box = bbox(slide2, 12)
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            if y < horizon:
                c = mix(sky_top, sky_low, (y / horizon) ** 1.3)
                d = math.hypot(x - sun[0], y - sun[1])
                c = mix(c, (255, 236, 150), max(0.0, 1 - (d - sun[2]) / (sun[2] * 2.2)) * 0.45)
                c = mix(c, hexc("#FFD84A"), cover(d - sun[2]))
            else:
                c = water(x, y, horizon, sea_top, sea_low, 0.0)
            # The tower: yellow posts and a red roof.
            for px in (W * 0.105, W * 0.175):
                if H * 0.18 <= y <= H * 0.60:
                    c = mix(c, hexc("#F2B705"), cover(abs(x - px) - 3.0))
            if H * 0.185 <= y <= H * 0.215 and W * 0.095 <= x <= W * 0.185:
                c = hexc("#FFC928")
            roof = abs(x - W * 0.14) * 0.55 + (y - H * 0.18)
            if H * 0.10 <= y <= H * 0.18:
                c = mix(c, hexc("#FF5A36"), cover(roof))
            c = draw_slide(c, x, y, slide2, slide2_box, 6.0, hexc("#18C29C"), hexc("#7EF0D2"))
            c = draw_slide(c, x, y, slide, slide_box, 7.0, hexc("#FF4F79"), hexc("#FF9DB5"))
            # A rubber ring floating on the water.
            d = math.hypot((x - W * 0.74) / 1.0, (y - H * 0.80) / 0.45)
            ring = abs(d - 26) - 9
            if ring < 1:
                band = int(math.degrees(math.atan2(y - H * 0.80, x - W * 0.74)) // 45) % 2
                c = mix(c, hexc("#FF7A1A") if band else hexc("#FFE0B0"), cover(ring))
            row += bytes(max(0, min(255, int(round(v)))) for v in c)
        rows.append(row)
    write_png(os.path.join(ROOT, "GUI", "Shell", "splash.png"), W, H, rows)


def menu():
    horizon = H * 0.74
    sky_top, sky_low = hexc("#4DB8F0"), hexc("#D2F1FF")
    sea_top, sea_low = hexc("#2FA6F2"), hexc("#1060C8")
    clouds = [(W * 0.16, H * 0.52, 1.0), (W * 0.58, H * 0.44, 0.8), (W * 0.86, H * 0.58, 1.1)]
    puffs = [(-34, 6, 20), (-12, -6, 26), (14, -2, 22), (36, 8, 17), (0, 10, 20)]
    slides = [
        (curve([(W * 0.30, H * 0.50), (W * 0.40, H * 0.50), (W * 0.36, H * 0.72), (W * 0.48, H * 0.74)]),
         hexc("#FF6F91"), hexc("#FFB3C6")),
        (curve([(W * 0.70, H * 0.46), (W * 0.60, H * 0.55), (W * 0.74, H * 0.66), (W * 0.62, H * 0.745)]),
         hexc("#FFB000"), hexc("#FFE08A")),
    ]
    slides = [(p, bbox(p, 10), a, b) for p, a, b in slides]
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            if y < horizon:
                c = mix(sky_top, sky_low, (y / horizon) ** 1.2)
                for cx, cy, s in clouds:
                    if abs(x - cx) < 70 * s and abs(y - cy) < 40 * s:
                        d = min(math.hypot(x - cx - ox * s, y - cy - oy * s) - r * s for ox, oy, r in puffs)
                        c = mix(c, (250, 253, 255), cover(d) * 0.92)
            else:
                c = water(x, y, horizon, sea_top, sea_low, 1.3)
            for px, top in ((W * 0.30, H * 0.50), (W * 0.70, H * 0.46)):
                if top <= y <= horizon + 4:
                    c = mix(c, hexc("#E0A100"), cover(abs(x - px) - 2.5))
            for pts, box, col, stripe in slides:
                c = draw_slide(c, x, y, pts, box, 5.0, col, stripe)
            row += bytes(max(0, min(255, int(round(v)))) for v in c)
        rows.append(row)
    write_png(os.path.join(ROOT, "GUI", "Shell", "menu.png"), W, H, rows)


if __name__ == "__main__":
    splash()
    menu()
