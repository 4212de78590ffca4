#!/usr/bin/env python3
"""Draws the reward icons, the reward popup's frame and buttons, and the pack pictures.

Writes, under resources/ (the output is committed; running it again gives the same files):
  CommonResources/GUI/General/Large|Small/  gold, diamond, xp, score, prizewheel, questionmark
  CommonResources/GUI/Popup/                frame, title, button_ok, button_video, button_double, glow (each
                                            at its size on the 1280 x 720 screen)
  IPSpecific/GUI/PackIcons/                 pack<id>[_female|_male]_thumb and _banner per sheet pack
  IPSpecific/GUI/PackIcons.packicons.json   the pack icon table
Pure Python: every shape is a signed distance with one pixel of soft edge, composited in order.
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
SHEET = os.path.join(ROOT, "IPSpecific", "datasheet_initial.json")


# --- PNG and the canvas -------------------------------------------------------------------------

def write_png(path, width, height, rgba):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += rgba[y * width * 4:(y + 1) * width * 4]

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def hexc(s, a=1.0):
    return (int(s[1:3], 16) / 255.0, int(s[3:5], 16) / 255.0, int(s[5:7], 16) / 255.0, a)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Canvas:
    def __init__(self, w, h, scale=1.0):
        self.w, self.h, self.s = w, h, scale
        self.c = [0.0] * (w * h * 4)

    def shape(self, sdf, box, paint, alpha=1.0):
        """Paints where sdf < 0; box (x0, y0, x1, y1) in design units; paint(x, y) -> rgba."""
        s = self.s
        x0, y0 = max(0, int(box[0] * s) - 2), max(0, int(box[1] * s) - 2)
        x1, y1 = min(self.w, int(box[2] * s) + 3), min(self.h, int(box[3] * s) + 3)
        c = self.c
        for py in range(y0, y1):
            y = (py + 0.5) / s
            for px in range(x0, x1):
                x = (px + 0.5) / s
                d = sdf(x, y) * s
                cov = 0.5 - d
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                r, g, b, a = paint(x, y) if callable(paint) else paint
                a *= cov * alpha
                if a <= 0.0:
                    continue
                i = (py * self.w + px) * 4
                da = c[i + 3]
                oa = a + da * (1.0 - a)
                k = da * (1.0 - a)
                c[i] = (r * a + c[i] * k) / oa
                c[i + 1] = (g * a + c[i + 1] * k) / oa
                c[i + 2] = (b * a + c[i + 2] * k) / oa
                c[i + 3] = oa

    def save(self, path):
        out = bytearray(len(self.c))
        for i, v in enumerate(self.c):
            out[i] = max(0, min(255, int(round(v * 255.0))))
        write_png(path, self.w, self.h, out)


# --- Distances ----------------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def rrect(cx, cy, hw, hh, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def seg(ax, ay, bx, by, r):
    def d(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return d


def polygon(pts):
    n = len(pts)

    def d(x, y):
        best = 1e9
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                inside = not inside
        return -best if inside else best
    return d


def arc(cx, cy, r, half, a0, a1):
    """A stroke along the circle from angle a0 to a1 (degrees, y down), round ends."""
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))

    def d(x, y):
        ang = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        lo, hi = a0 % 360.0, (a0 % 360.0) + ((a1 - a0) % 360.0)
        if lo <= ang <= hi or lo <= ang + 360.0 <= hi:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - half
    return d


def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)


def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def star(cx, cy, r_out, r_in, points=5, rot=-90.0):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def radial(c0, c1, cx, cy, r):
    return lambda x, y: mix(c0, c1, math.hypot(x - cx, y - cy) / r)


def vertical(c0, c1, y0, y1):
    return lambda x, y: mix(c0, c1, (y - y0) / (y1 - y0))


FULL = (0, 0, 256, 256)


# --- Reward icons (designed on 256 x 256) -------------------------------------------------------

def shadow(cv, cx, cy, rx, ry):
    cv.shape(ellipse(cx, cy, rx, ry), FULL, (0.02, 0.12, 0.25, 0.28))


def gold(cv):
    shadow(cv, 128, 226, 84, 16)
    # The coin's edge, then its face, an embossed ring and a star, and the gloss.
    cv.shape(ellipse(128, 136, 96, 90), FULL, vertical(hexc("#F7A400"), hexc("#B86B00"), 50, 226))
    cv.shape(ellipse(128, 124, 96, 90), FULL, radial(hexc("#FFF3A0"), hexc("#FFB300"), 100, 88, 150))
    cv.shape(ring(128, 124, 72, 6), FULL, hexc("#E59400"))
    cv.shape(ring(128, 124, 72, 2.5), FULL, hexc("#FFE27A"))
    cv.shape(star(128, 129, 50, 22), FULL, hexc("#D98200"))
    cv.shape(star(128, 124, 50, 22), FULL, radial(hexc("#FFF6C0"), hexc("#FFC21A"), 112, 100, 60))
    gloss = inter(ellipse(104, 78, 62, 30), ellipse(128, 124, 90, 84))
    cv.shape(gloss, FULL, (1, 1, 1, 0.45))
    cv.shape(ellipse(176, 168, 10, 6), FULL, (1, 1, 1, 0.35))


def diamond(cv):
    shadow(cv, 128, 226, 80, 14)
    top, girdle, tip = 56, 110, 222
    crown = [(74, top), (182, top), (228, girdle), (28, girdle)]
    cv.shape(polygon(crown), FULL, hexc("#29B6F6"))
    cv.shape(polygon([(28, girdle), (228, girdle), (128, tip)]), FULL, hexc("#0277BD"))
    facets = [
        ([(74, top), (128, top), (100, girdle)], "#81D4FA"),
        ([(128, top), (182, top), (156, girdle)], "#4FC3F7"),
        ([(74, top), (100, girdle), (28, girdle)], "#03A9F4"),
        ([(182, top), (228, girdle), (156, girdle)], "#0288D1"),
        ([(128, top), (156, girdle), (100, girdle)], "#B3E5FC"),
        ([(28, girdle), (100, girdle), (128, tip)], "#0288D1"),
        ([(100, girdle), (156, girdle), (128, tip)], "#4FC3F7"),
        ([(156, girdle), (228, girdle), (128, tip)], "#01579B"),
    ]
    for pts, col in facets:
        cv.shape(polygon(pts), FULL, hexc(col))
    for a, b in [((74, top), (100, girdle)), ((182, top), (156, girdle)), ((128, top), (100, girdle)),
                 ((128, top), (156, girdle)), ((100, girdle), (128, tip)), ((156, girdle), (128, tip)),
                 ((28, girdle), (228, girdle))]:
        cv.shape(seg(a[0], a[1], b[0], b[1], 1.2), FULL, (1, 1, 1, 0.55))
    # Sparkles.
    cv.shape(star(86, 78, 22, 4, 4, 0), FULL, (1, 1, 1, 0.95))
    cv.shape(star(196, 150, 14, 3, 4, 45), FULL, (1, 1, 1, 0.8))


def xp(cv):
    shadow(cv, 128, 228, 80, 14)
    cv.shape(star(128, 124, 112, 70, 8, -90), FULL, radial(hexc("#B9F26A"), hexc("#2E9E3E"), 128, 110, 120))
    cv.shape(circle(128, 124, 78), FULL, radial(hexc("#7CE36C"), hexc("#1B7F34"), 110, 96, 110))
    cv.shape(ring(128, 124, 78, 4), FULL, hexc("#E8FFD0", 0.9))
    white = hexc("#FFFFFF")
    dark = (0.05, 0.3, 0.1, 0.55)
    letters = [seg(76, 92, 114, 154, 9), seg(114, 92, 76, 154, 9), seg(138, 92, 138, 156, 9),
               arc(150, 112, 18, 9, -90, 90), seg(138, 94, 150, 94, 9), seg(138, 130, 150, 130, 9)]
    for d in letters:
        cv.shape(lambda x, y, d=d: d(x - 3, y - 4), FULL, dark)
    for d in letters:
        cv.shape(d, FULL, white)
    cv.shape(inter(ellipse(108, 80, 52, 22), circle(128, 124, 74)), FULL, (1, 1, 1, 0.3))


def score(cv):
    shadow(cv, 128, 230, 70, 12)
    goldc = lambda x, y: mix(hexc("#FFF2A6"), hexc("#E69A00"), (x - 60) / 150.0)
    cv.shape(rrect(128, 214, 58, 12, 6), FULL, hexc("#8D4A12"))
    cv.shape(rrect(128, 198, 38, 10, 4), FULL, hexc("#A85A18"))
    cv.shape(rrect(128, 176, 12, 18, 3), FULL, goldc)
    cv.shape(arc(76, 92, 26, 8, 90, 270), FULL, hexc("#F2A900"))
    cv.shape(arc(180, 92, 26, 8, -90, 90), FULL, hexc("#F2A900"))
    bowl = inter(ellipse(128, 84, 66, 80), lambda x, y: 40 - y)
    cv.shape(bowl, FULL, goldc)
    cv.shape(ellipse(128, 44, 66, 10), FULL, hexc("#D98E00"))
    cv.shape(star(128, 100, 28, 12), FULL, hexc("#FFFDE8", 0.9))
    cv.shape(inter(ellipse(100, 90, 14, 50), bowl), FULL, (1, 1, 1, 0.35))


WHEEL_COLOURS = ["#FF4D4D", "#FFD23F", "#2EC4F1", "#7ED957", "#FF8C42", "#B57EDC", "#FF5FA2", "#3DDBB0"]


def prizewheel(cv):
    cx, cy, r = 128, 134, 100
    shadow(cv, 128, 238, 74, 10)
    cv.shape(rrect(128, 226, 40, 12, 6), FULL, hexc("#7A4A2A"))
    cv.shape(circle(cx, cy, r + 14), FULL, radial(hexc("#FFFFFF"), hexc("#C9D6E8"), cx - 30, cy - 40, 150))

    def slice_colour(x, y):
        a = (math.degrees(math.atan2(y - cy, x - cx)) + 90.0 + 22.5) % 360.0
        col = hexc(WHEEL_COLOURS[int(a // 45) % 8])
        shade = math.hypot(x - cx, y - cy) / r
        return mix(col, (col[0] * 0.75, col[1] * 0.75, col[2] * 0.75, 1.0), shade * 0.6)
    cv.shape(circle(cx, cy, r), FULL, slice_colour)
    for k in range(8):
        a = math.radians(k * 45 - 90 + 22.5)
        cv.shape(seg(cx, cy, cx + r * math.cos(a), cy + r * math.sin(a), 1.6), FULL, (1, 1, 1, 0.9))
    for k in range(16):
        a = math.radians(k * 22.5 - 90)
        bx, by = cx + (r + 7) * math.cos(a), cy + (r + 7) * math.sin(a)
        cv.shape(circle(bx, by, 4.5), FULL, hexc("#FFE066") if k % 2 == 0 else hexc("#FFFFFF"))
    cv.shape(circle(cx, cy, 22), FULL, radial(hexc("#FFFFFF"), hexc("#B0BEC5"), cx - 6, cy - 6, 26))
    cv.shape(circle(cx, cy, 9), FULL, hexc("#FF4D4D"))
    cv.shape(polygon([(112, 8), (144, 8), (128, 44)]), FULL, hexc("#D32F2F"))
    cv.shape(polygon([(117, 12), (139, 12), (128, 34)]), FULL, hexc("#FF6B6B"))


def questionmark(cv):
    shadow(cv, 128, 228, 76, 12)
    cv.shape(circle(128, 122, 100), FULL, radial(hexc("#7FD3FF"), hexc("#1565C0"), 100, 90, 130))
    cv.shape(ring(128, 122, 100, 5), FULL, hexc("#FFFFFF", 0.9))
    mark = union(arc(128, 96, 30, 13, 180, 405), seg(149, 118, 128, 140, 13), seg(128, 140, 128, 150, 13),
                 circle(128, 184, 15))
    cv.shape(lambda x, y: mark(x - 3, y - 4), FULL, (0.02, 0.15, 0.35, 0.5))
    cv.shape(mark, FULL, hexc("#FFFFFF"))
    cv.shape(inter(ellipse(104, 70, 56, 26), circle(128, 122, 96)), FULL, (1, 1, 1, 0.3))


ICONS = {"gold": gold, "diamond": diamond, "xp": xp, "score": score, "prizewheel": prizewheel,
         "questionmark": questionmark}


# --- Popup frame and buttons --------------------------------------------------------------------

def frame(path, w, h):
    # The card behind the popup, drawn at its size on screen: a bright blue card with a white rim.
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    r = 56
    cv.shape(rrect(w / 2, h / 2 + 6, w / 2 - 4, h / 2 - 8, r), box, (0.02, 0.12, 0.3, 0.35))
    cv.shape(rrect(w / 2, h / 2, w / 2 - 4, h / 2 - 8, r), box, hexc("#FFFFFF"))
    cv.shape(rrect(w / 2, h / 2, w / 2 - 14, h / 2 - 18, r - 10), box, vertical(hexc("#45C3FA"), hexc("#1466C8"), 18, h - 18))
    # Bubbles rising in the water of the card.
    for k, (bx, by, br) in enumerate([(0.08, 0.78, 14), (0.12, 0.62, 8), (0.9, 0.7, 12), (0.86, 0.52, 7),
                                      (0.93, 0.86, 9), (0.06, 0.4, 6)]):
        cv.shape(ring(w * bx, h * by, br, 2.2), box, (1, 1, 1, 0.35))
    cv.save(path + ".png")


def button(path, w, h, top, bottom, rim, play=False):
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    r = h / 2 - 4
    cv.shape(rrect(w / 2, h / 2 + 3, w / 2 - 3, h / 2 - 5, r), box, hexc(rim))
    cv.shape(rrect(w / 2, h / 2 - 1, w / 2 - 3, h / 2 - 5, r), box, vertical(hexc(top), hexc(bottom), 4, h - 8))
    cv.shape(inter(rrect(w / 2, h * 0.3, w / 2 - 16, h * 0.16, h * 0.16), rrect(w / 2, h / 2 - 1, w / 2 - 6, h / 2 - 8, r)),
             box, (1, 1, 1, 0.35))
    if play:
        # A small film-play mark: the button starts a video.
        cx, cy = h * 0.55, h / 2 - 1
        cv.shape(circle(cx, cy, h * 0.26), box, (1, 1, 1, 0.95))
        cv.shape(polygon([(cx - h * 0.08, cy - h * 0.13), (cx - h * 0.08, cy + h * 0.13), (cx + h * 0.14, cy)]), box,
                 hexc(bottom))
    cv.save(path + ".png")


def glow(path):
    # A ray burst behind the item on show.
    cv = Canvas(256, 256)

    def rays(x, y):
        a = math.degrees(math.atan2(y - 128, x - 128)) % 30.0
        on = 1.0 if a < 15.0 else 0.55
        fall = max(0.0, 1.0 - math.hypot(x - 128, y - 128) / 128.0)
        return (1.0, 0.97, 0.75, on * fall * 0.8)
    cv.shape(circle(128, 128, 128), FULL, rays)
    cv.shape(circle(128, 128, 70), FULL, radial((1, 1, 0.9, 0.6), (1, 1, 0.9, 0.0), 128, 128, 70))
    cv.save(path + ".png")


# --- Pack pictures ------------------------------------------------------------------------------

PACK_THEMES = {
    0: {"ride": "coins", "colours": ["#FFC300", "#FF8F00"], "badge": "#FFB300"},
    1: {"ride": "rings", "colours": ["#FF5FA2", "#2EC4F1", "#7ED957"], "badge": "#FF4D88"},
    2: {"ride": "fleet", "colours": ["#FF8C42", "#2EC4F1", "#FFD23F"], "badge": "#1E9BE9"},
    3: {"ride": "jeep", "colours": ["#6B8E23", "#3E5F16"], "badge": "#5A7D1A"},
    4: {"ride": "truck", "colours": ["#E53935", "#B71C1C"], "badge": "#E53935"},
    5: {"ride": "boat", "colours": ["#1E4FD8", "#E53935"], "badge": "#1E4FD8"},
    6: {"ride": "board", "colours": ["#00E5FF", "#D500F9"], "badge": "#7C4DFF"},
}
GENDER_COLOURS = {"female": ["#FF4FD8", "#B388FF"], "male": ["#00E5FF", "#2979FF"]}


def scene(cv, w, h, seed):
    horizon = h * 0.52
    box = (0, 0, w, h)
    cv.shape(lambda x, y: -1.0, box, vertical(hexc("#3FA9F5"), hexc("#C8EEFF"), 0, horizon))
    cv.shape(circle(w * 0.82, h * 0.2, h * 0.11), box, hexc("#FFE066"))
    cv.shape(circle(w * 0.82, h * 0.2, h * 0.18), box, (1.0, 0.95, 0.6, 0.25))
    for k, (cx, cy, s) in enumerate([(w * 0.2, h * 0.16, 1.0), (w * 0.55, h * 0.1, 0.7)]):
        for ox, oy, r in [(-22, 4, 14), (-6, -4, 18), (12, 0, 15), (26, 6, 11)]:
            cv.shape(circle(cx + ox * s * h / 160, cy + oy * s * h / 160, r * s * h / 160), box, (1, 1, 1, 0.9))

    def sea(x, y):
        t = (y - horizon) / (h - horizon)
        c = mix(hexc("#3CC2F8"), hexc("#0B62C4"), t)
        s = math.sin(x * 0.09 + math.sin(y * 0.3 + seed) * 2.0 + y * 0.7)
        return mix(c, hexc("#BDEBFF"), max(0.0, s - 0.8) / 0.2 * (0.3 + 0.4 * t))
    cv.shape(lambda x, y: horizon - y, box, sea)
    # Sandy islands with palms on both sides.
    for side, sx in ((-1, w * 0.08), (1, w * 0.94)):
        cv.shape(ellipse(sx, horizon + h * 0.02, w * 0.16, h * 0.06), box, hexc("#F6D58E"))
        base = (sx - side * w * 0.02, horizon - h * 0.0)
        top = (sx + side * w * 0.03, horizon - h * 0.34)
        pts = []
        for k in range(9):
            t = k / 8.0
            pts.append((base[0] + (top[0] - base[0]) * t + side * math.sin(t * 3.0) * h * 0.03,
                        base[1] + (top[1] - base[1]) * t))
        for a, b in zip(pts, pts[1:]):
            cv.shape(seg(a[0], a[1], b[0], b[1], h * 0.022), box, hexc("#8D5A2B"))
        for k, ang in enumerate((-175, -145, -115, -80, -50, -20, 10, 195)):
            a = math.radians(ang)
            reach = h * (0.2 if k % 2 else 0.16)
            ex, ey = top[0] + math.cos(a) * reach, top[1] + math.sin(a) * reach * 0.55 + h * 0.05
            mx, my = top[0] + math.cos(a) * reach * 0.5, top[1] + math.sin(a) * reach * 0.35 - h * 0.02
            leaf = hexc("#2E9E3E") if k % 2 else hexc("#3DB34A")
            cv.shape(seg(top[0], top[1], mx, my, h * 0.03), box, leaf)
            cv.shape(seg(mx, my, ex, ey, h * 0.022), box, leaf)
            cv.shape(seg(mx, my, ex, ey, h * 0.006), box, hexc("#7ED957"))
        cv.shape(circle(top[0], top[1] + h * 0.02, h * 0.025), box, hexc("#6D3E1A"))


def ride(cv, kind, colours, cx, cy, s, box):
    c0 = hexc(colours[0])
    c1 = hexc(colours[1 % len(colours)])
    cv.shape(ellipse(cx, cy + 26 * s, 70 * s, 12 * s), box, (0.02, 0.2, 0.45, 0.35))
    # Spray behind the ride: it is racing across the water.
    for k, (ox, oy, r) in enumerate([(-88, 10, 12), (-100, -2, 9), (-76, -4, 10), (-110, 12, 7), (84, 16, 8),
                                     (96, 8, 6)]):
        cv.shape(circle(cx + ox * s, cy + oy * s, r * s), box, (1, 1, 1, 0.85))
    if kind == "coins":
        for k, (ox, oy) in enumerate([(-40, 6), (0, -4), (40, 8), (-18, -30), (22, -26), (0, -52)]):
            x, y = cx + ox * s, cy + oy * s
            cv.shape(ellipse(x, y + 5 * s, 24 * s, 22 * s), box, hexc("#C77800"))
            cv.shape(ellipse(x, y, 24 * s, 22 * s), box, radial(hexc("#FFF3A0"), hexc("#FFB300"), x - 8 * s, y - 8 * s, 30 * s))
            cv.shape(star(x, y, 11 * s, 5 * s), box, hexc("#E08A00"))
        return
    if kind == "rings":
        for k, (ox, col) in enumerate([(-46, colours[0]), (0, colours[1]), (46, colours[2])]):
            x = cx + ox * s
            tube = lambda px, py, x=x: abs(math.hypot((px - x) / 1.0, (py - cy) / 0.55) - 24 * s) - 10 * s

            def paint(px, py, x=x, col=col):
                band = int((math.degrees(math.atan2(py - cy, px - x)) % 360) // 45) % 2
                return hexc(col) if band else hexc("#FFFFFF")
            cv.shape(tube, box, paint)
        return
    if kind in ("boat", "board", "fleet"):
        hull = polygon([(cx - 70 * s, cy - 6 * s), (cx + 78 * s, cy - 6 * s), (cx + 56 * s, cy + 22 * s),
                        (cx - 52 * s, cy + 22 * s)])
        cv.shape(hull, box, vertical(c0, mix(c0, (0, 0, 0, 1), 0.35), cy - 6 * s, cy + 22 * s))
        cv.shape(seg(cx - 64 * s, cy + 2 * s, cx + 70 * s, cy + 2 * s, 3 * s), box, hexc("#FFFFFF"))
        if kind == "board":
            cv.shape(seg(cx - 60 * s, cy - 4 * s, cx + 66 * s, cy - 4 * s, 4 * s), box, c1)
            cv.shape(seg(cx - 60 * s, cy + 12 * s, cx + 50 * s, cy + 12 * s, 3 * s), box, (1, 1, 1, 0.7))
        else:
            cv.shape(rrect(cx - 4 * s, cy - 22 * s, 30 * s, 16 * s, 6 * s), box, c1)
            cv.shape(rrect(cx + 2 * s, cy - 26 * s, 14 * s, 8 * s, 4 * s), box, hexc("#BDEBFF"))
        if kind == "boat":
            for k in range(3):
                cv.shape(star(cx - 40 * s + k * 22 * s, cy + 11 * s, 6 * s, 2.6 * s), box, hexc("#FFFFFF"))
        if kind == "fleet":
            x = cx + 60 * s
            tube = lambda px, py: abs(math.hypot(px - x, (py - cy + 30 * s) / 0.55) - 18 * s) - 7 * s

            def paint(px, py):
                band = int((math.degrees(math.atan2(py - cy, px - x)) % 360) // 45) % 2
                return hexc(colours[2]) if band else hexc("#FFFFFF")
            cv.shape(tube, box, paint)
        return
    # A jeep or a fire truck on a float.
    cv.shape(rrect(cx, cy - 4 * s, 70 * s, 22 * s, 8 * s), box, vertical(c0, c1, cy - 26 * s, cy + 18 * s))
    cv.shape(rrect(cx - 24 * s, cy - 36 * s, 30 * s, 18 * s, 6 * s), box, c0)
    cv.shape(rrect(cx - 24 * s, cy - 38 * s, 20 * s, 10 * s, 3 * s), box, hexc("#BDEBFF"))
    if kind == "truck":
        cv.shape(seg(cx + 4 * s, cy - 34 * s, cx + 64 * s, cy - 50 * s, 4 * s), box, hexc("#ECEFF1"))
        cv.shape(circle(cx - 10 * s, cy - 46 * s, 6 * s), box, hexc("#2EC4F1"))
    else:
        cv.shape(star(cx + 24 * s, cy - 6 * s, 12 * s, 5 * s), box, hexc("#FFFFFF"))
    for wx in (-44, 44):
        cv.shape(circle(cx + wx * s, cy + 20 * s, 14 * s), box, hexc("#263238"))
        cv.shape(circle(cx + wx * s, cy + 20 * s, 6 * s), box, hexc("#B0BEC5"))


def badge(cv, x, y, r, colour, box):
    cv.shape(circle(x, y + 3, r), box, (0, 0, 0, 0.25))
    cv.shape(circle(x, y, r), box, hexc("#FFFFFF"))
    cv.shape(circle(x, y, r - 4), box, radial(mix(hexc(colour), (1, 1, 1, 1), 0.4), hexc(colour), x - 4, y - 4, r))
    cv.shape(star(x, y, r * 0.55, r * 0.24), box, hexc("#FFFFFF"))


def pack_picture(path, w, h, theme, colours, seed):
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    scene(cv, w, h, seed)
    ride(cv, theme["ride"], colours, w * 0.5, h * 0.68, h / (200.0 if w == h else 150.0), box)
    badge(cv, w - h * 0.16, h * 0.84, h * 0.11, theme["badge"], box)
    # A white rim so the picture reads as a card.
    cv.shape(minus(rrect(w / 2, h / 2, w / 2, h / 2, h * 0.08), rrect(w / 2, h / 2, w / 2 - 5, h / 2 - 5, h * 0.06)),
             box, (1, 1, 1, 0.95))
    # Round the corners off.
    keep = rrect(w / 2, h / 2, w / 2, h / 2, h * 0.08)
    for py in range(h):
        for px in range(w):
            cov = max(0.0, min(1.0, 0.5 - keep(px + 0.5, py + 0.5)))
            if cov < 1.0:
                cv.c[(py * w + px) * 4 + 3] *= cov
    cv.save(path + ".png")


def packs():
    with open(SHEET) as f:
        sheet = json.load(f)
    table = []
    folder = os.path.join(ROOT, "IPSpecific", "GUI", "PackIcons")
    for row in sheet["Packs"]:
        pid = row["id"]
        theme = PACK_THEMES.get(pid, {"ride": "boat", "colours": ["#2EC4F1", "#FFD23F"], "badge": "#2EC4F1"})
        genders = ["female", "male"] if row.get("genderSpecificReward") else [None]
        for g in genders:
            name = "pack%d" % pid + ("_" + g if g else "")
            colours = GENDER_COLOURS[g] if g else theme["colours"]
            pack_picture(os.path.join(folder, name + "_thumb"), 256, 256, theme, colours, pid * 0.7)
            pack_picture(os.path.join(folder, name + "_banner"), 512, 200, theme, colours, pid * 0.7 + 0.3)
            for sex in ([g.capitalize()] if g else ["Female", "Male"]):
                table.append({"packId": pid, "gender": sex,
                              "thumb": "IPSpecific/GUI/PackIcons/" + name + "_thumb",
                              "banner": "IPSpecific/GUI/PackIcons/" + name + "_banner"})
    with open(os.path.join(ROOT, "IPSpecific", "GUI", "PackIcons.packicons.json"), "w") as f:
        json.dump({"//": "Written by scripts/make-reward-art.py: a thumbnail and a banner per sheet pack and gender.",
                   "Sprites": table}, f, indent=1)
        f.write("\n")


def icons():
    for size_name, px in (("Large", 256), ("Small", 96)):
        for name, draw in ICONS.items():
            cv = Canvas(px, px, px / 256.0)
            draw(cv)
            cv.save(os.path.join(ROOT, "CommonResources", "GUI", "General", size_name, name + ".png"))


def popup():
    folder = os.path.join(ROOT, "CommonResources", "GUI", "Popup")
    frame(os.path.join(folder, "frame"), 800, 600)
    button(os.path.join(folder, "title"), 520, 110, "#FFC46B", "#FF7A1A", "#C2500A")
    button(os.path.join(folder, "button_ok"), 240, 96, "#7EE86B", "#2FA63A", "#1E7A28")
    button(os.path.join(folder, "button_video"), 230, 84, "#C690FF", "#7B3FE4", "#5423A8", play=True)
    button(os.path.join(folder, "button_double"), 230, 84, "#FFC46B", "#FF7A1A", "#C2500A", play=True)
    glow(os.path.join(folder, "glow"))


if __name__ == "__main__":
    icons()
    popup()
    packs()
