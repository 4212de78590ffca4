"""Pixel art of the menus, drawn with signed distances and a one-pixel soft edge: the sky-and-sea
backgrounds, rounded nine-slice buttons and panels, the icons and the character and ride portraits.
Deterministic: the same run writes the same bytes."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def write_png(rel, w, h, buf):
    """buf: bytearray of w*h*4 RGBA bytes, top row first."""
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    raw = bytearray()
    stride = w * 4
    for y in range(h):
        raw.append(0)
        raw += buf[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_border(rel, l, b, r, t):
    path = os.path.join(ROOT, rel + ".border")
    with open(path, "w", encoding="utf-8") as f:
        f.write("%d %d %d %d\n" % (l, b, r, t))


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def shade(c, k):
    """Lighter for k > 0, darker for k < 0."""
    if k >= 0:
        return (c[0] + (1 - c[0]) * k, c[1] + (1 - c[1]) * k, c[2] + (1 - c[2]) * k, c[3])
    return (c[0] * (1 + k), c[1] * (1 + k), c[2] * (1 + k), c[3])


# ----------------------------------------------------------------- distances (negative inside)
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    def d(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(nx, ny)
        return (k - 1.0) * min(rx, ry)
    return d


def rrect(cx, cy, hw, hh, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def seg(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(pts):
    def d(x, y):
        best = 1e9
        inside = False
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            px, py = x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (vy or 1e-9):
                inside = not inside
        return -best if inside else best
    return d


def star_pts(cx, cy, r0, r1, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r0 if i % 2 == 0 else r1
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


class Canvas:
    """An RGBA picture that shapes are painted onto, back to front."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def paint(self, dist, color, box=None, soft=1.0):
        """color: a tuple, or a function (x, y) -> tuple."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        fn = color if callable(color) else None
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                d = dist(x + 0.5, y + 0.5)
                if d >= soft:
                    continue
                cov = 1.0 if d <= -soft else (soft - d) / (2 * soft)
                c = fn(x + 0.5, y + 0.5) if fn else color
                a = c[3] * cov
                if a <= 0:
                    continue
                p = self.px[row + x]
                oa = p[3]
                na = a + oa * (1 - a)
                if na <= 0:
                    continue
                for i in range(3):
                    p[i] = (c[i] * a + p[i] * oa * (1 - a)) / na
                p[3] = na

    def fill(self, color_fn):
        for y in range(self.h):
            for x in range(self.w):
                self.px[y * self.w + x] = list(color_fn(x + 0.5, y + 0.5))

    def save(self, rel):
        buf = bytearray(self.w * self.h * 4)
        for i, p in enumerate(self.px):
            buf[i * 4:i * 4 + 4] = bytes(max(0, min(255, int(round(v * 255)))) for v in p)
        write_png(rel, self.w, self.h, buf)


def bbox_circle(cx, cy, r, pad=2):
    return (cx - r - pad, cy - r - pad, cx + r + pad, cy + r + pad)


# ----------------------------------------------------------------- backgrounds
def palm(c, x, base_y, height, lean, scale=1.0):
    """A palm: a curved trunk and a crown of leaves."""
    trunk = (0.55, 0.38, 0.2, 1)
    pts = []
    for i in range(9):
        t = i / 8
        pts.append((x + lean * t * t, base_y - height * t))
    for i in range(8):
        ax, ay = pts[i]
        bx, by = pts[i + 1]
        w = (5.0 - 2.0 * i / 8) * scale
        c.paint(seg(ax, ay, bx, by, w), shade(trunk, -0.1 if i % 2 else 0.05),
                (min(ax, bx) - 8, min(ay, by) - 8, max(ax, bx) + 8, max(ay, by) + 8))
    tx, ty = pts[-1]
    leaf = (0.16, 0.62, 0.27, 1)
    for k, ang in enumerate((-160, -120, -70, -30, 10, 200, 250)):
        a = math.radians(ang)
        length = 38 * scale
        ex, ey = tx + math.cos(a) * length, ty + math.sin(a) * length * 0.6 + 10 * scale
        mx, my = (tx + ex) / 2, (ty + ey) / 2 - 6 * scale
        col = shade(leaf, 0.12 if k % 2 else -0.08)
        for (ax, ay, bx, by) in ((tx, ty, mx, my), (mx, my, ex, ey)):
            c.paint(seg(ax, ay, bx, by, 6 * scale if ax == tx else 4 * scale), col,
                    (min(ax, bx) - 10, min(ay, by) - 10, max(ax, bx) + 10, max(ay, by) + 10))
    c.paint(circle(tx, ty, 5 * scale), (0.45, 0.3, 0.15, 1), bbox_circle(tx, ty, 6 * scale))


def background(rel, sky_top, sky_bottom, sun, sea_top, sea_bottom, w=640, h=360):
    c = Canvas(w, h)
    horizon = h * 0.58
    st, sb, wt, wb = hexc(sky_top), hexc(sky_bottom), hexc(sea_top), hexc(sea_bottom)

    def base(x, y):
        if y < horizon:
            return mix(st, sb, y / horizon)
        t = (y - horizon) / (h - horizon)
        col = mix(wt, wb, t)
        wave = math.sin(x * 0.05 + y * 0.35) * math.sin(x * 0.013 - y * 0.08)
        if wave > 0.72:
            col = mix(col, (1, 1, 1, 1), 0.35 * (1 - t * 0.5))
        return col

    c.fill(base)
    sx, sy = w * 0.8, h * 0.2
    suncol = hexc(sun)
    c.paint(circle(sx, sy, 58), (suncol[0], suncol[1], suncol[2], 0.18), bbox_circle(sx, sy, 60), soft=12)
    c.paint(circle(sx, sy, 34), suncol, bbox_circle(sx, sy, 36))
    for (cx, cy, s) in ((w * 0.18, h * 0.16, 1.0), (w * 0.5, h * 0.1, 0.7), (w * 0.63, h * 0.28, 0.55)):
        cloud = union(ellipse(cx, cy, 42 * s, 14 * s), circle(cx - 14 * s, cy - 8 * s, 16 * s),
                      circle(cx + 12 * s, cy - 11 * s, 19 * s))
        c.paint(cloud, (1, 1, 1, 0.92), (cx - 50 * s, cy - 35 * s, cx + 50 * s, cy + 20 * s))
    # Sandy islands with palms on either side, and a far one.
    c.paint(ellipse(w * 0.58, horizon + 2, 46, 8), hexc("#F3D27A"), (w * 0.5, horizon - 8, w * 0.66, horizon + 12))
    palm(c, w * 0.585, horizon, 40, 8, 0.5)
    c.paint(ellipse(w * 0.08, h * 0.8, 120, 40), hexc("#F6D98B"), (0, h * 0.6, w * 0.32, h))
    c.paint(ellipse(w * 0.08, h * 0.8 + 6, 120, 34), hexc("#EBC46A", 0.7), (0, h * 0.7, w * 0.32, h))
    palm(c, w * 0.06, h * 0.78, 120, 28)
    palm(c, w * 0.15, h * 0.8, 95, 36, 0.85)
    c.paint(ellipse(w * 0.95, h * 0.86, 100, 34), hexc("#F6D98B"), (w * 0.75, h * 0.7, w, h))
    palm(c, w * 0.93, h * 0.84, 110, -30)
    # A water slide: a tower and a curving tube into the sea.
    tower = rrect(w * 0.33, horizon - 40, 10, 40, 3)
    c.paint(tower, hexc("#FFB74D"), (w * 0.33 - 14, horizon - 84, w * 0.33 + 14, horizon + 4))
    pts = [(w * 0.33 + 8, horizon - 76)]
    for i in range(1, 16):
        t = i / 15
        pts.append((w * 0.33 + 8 + 90 * t, horizon - 76 + 80 * t * t + math.sin(t * 6) * 6))
    for i in range(len(pts) - 1):
        ax, ay = pts[i]
        bx, by = pts[i + 1]
        c.paint(seg(ax, ay, bx, by, 5), hexc("#E53935") if i % 2 else hexc("#FFFFFF"),
                (min(ax, bx) - 8, min(ay, by) - 8, max(ax, bx) + 8, max(ay, by) + 8))
    c.save(rel)


# ----------------------------------------------------------------- widgets
def rounded(rel, size, radius, top, bottom, edge=None, alpha=1.0, gloss=True):
    c = Canvas(size, size)
    t, b = hexc(top, alpha), hexc(bottom, alpha)
    half = size / 2
    outer = rrect(half, half, half - 1, half - 1, radius)
    if edge:
        c.paint(outer, hexc(edge, alpha))
        inner = rrect(half, half - 2, half - 5, half - 6, radius - 4)
    else:
        inner = outer
    c.paint(inner, lambda x, y: mix(t, b, y / size))
    if gloss:
        c.paint(rrect(half, size * 0.26, half - 10, size * 0.13, radius * 0.6), (1, 1, 1, 0.28 * alpha))
    c.save(rel)
    write_border(rel, radius + 4, radius + 4, radius + 4, radius + 4)


def strip(rel, color, blocks=20, bw=22, gap=4, h=26):
    """A bar of blocks; the stat rows fill it block by block."""
    w = blocks * bw
    c = Canvas(w, h)
    col = hexc(color)
    for i in range(blocks):
        x0 = i * bw + gap / 2
        c.paint(rrect(x0 + (bw - gap) / 2, h / 2, (bw - gap) / 2, h / 2 - 1, 5),
                lambda x, y: mix(shade(col, 0.25), shade(col, -0.2), y / h), (x0 - 2, 0, x0 + bw, h))
    c.save(rel)


def icon(rel, draw, size=64):
    c = Canvas(size, size)
    draw(c, size)
    c.save(rel)


def draw_coin(c, s):
    c.paint(circle(s / 2, s / 2, s * 0.44), hexc("#E09A00"))
    c.paint(circle(s / 2, s / 2 - 1, s * 0.38), lambda x, y: mix(hexc("#FFE066"), hexc("#FFB300"), y / s))
    c.paint(rrect(s / 2, s / 2, s * 0.07, s * 0.2, 3), hexc("#E09A00"))


def draw_diamond(c, s):
    pts = [(s * 0.5, s * 0.9), (s * 0.08, s * 0.38), (s * 0.26, s * 0.14), (s * 0.74, s * 0.14), (s * 0.92, s * 0.38)]
    c.paint(polygon(pts), lambda x, y: mix(hexc("#7FE7FF"), hexc("#1E88E5"), y / s))
    c.paint(polygon([(s * 0.26, s * 0.14), (s * 0.74, s * 0.14), (s * 0.62, s * 0.38), (s * 0.38, s * 0.38)]),
            (1, 1, 1, 0.5))


def draw_level(c, s):
    c.paint(polygon(star_pts(s / 2, s / 2 + 2, s * 0.47, s * 0.22)), hexc("#8E24AA"))
    c.paint(polygon(star_pts(s / 2, s / 2 + 1, s * 0.4, s * 0.19)), lambda x, y: mix(hexc("#E1BEE7"), hexc("#AB47BC"), y / s))


def draw_star(c, s, col="#FFD54F"):
    c.paint(polygon(star_pts(s / 2, s / 2 + 2, s * 0.46, s * 0.2)), hexc("#F57F17"))
    c.paint(polygon(star_pts(s / 2, s / 2 + 1, s * 0.39, s * 0.17)), lambda x, y: mix(hexc("#FFF59D"), hexc(col), y / s))


def draw_back(c, s):
    c.paint(union(seg(s * 0.3, s * 0.5, s * 0.78, s * 0.5, s * 0.08), seg(s * 0.28, s * 0.5, s * 0.52, s * 0.26, s * 0.08),
                  seg(s * 0.28, s * 0.5, s * 0.52, s * 0.74, s * 0.08)), (1, 1, 1, 1))


def draw_plus(c, s):
    c.paint(circle(s / 2, s / 2, s * 0.44), hexc("#43A047"))
    c.paint(union(rrect(s / 2, s / 2, s * 0.26, s * 0.08, 3), rrect(s / 2, s / 2, s * 0.08, s * 0.26, 3)), (1, 1, 1, 1))


def draw_lock(c, s):
    c.paint(minus(rrect(s / 2, s * 0.36, s * 0.22, s * 0.22, s * 0.2), rrect(s / 2, s * 0.4, s * 0.12, s * 0.16, s * 0.1)),
            hexc("#B0BEC5"))
    c.paint(rrect(s / 2, s * 0.64, s * 0.3, s * 0.22, 6), lambda x, y: mix(hexc("#FFCA28"), hexc("#F57C00"), y / s))
    c.paint(circle(s / 2, s * 0.62, s * 0.06), hexc("#6D4C41"))


def draw_thumb(c, s, up=True):
    col = hexc("#43A047") if up else hexc("#E53935")
    c.paint(circle(s / 2, s / 2, s * 0.46), col)
    def flip(d):
        return d if up else (lambda x, y: d(x, s - y))
    hand = union(rrect(s * 0.55, s * 0.6, s * 0.18, s * 0.16, 6), seg(s * 0.5, s * 0.48, s * 0.56, s * 0.2, s * 0.08))
    c.paint(flip(hand), (1, 1, 1, 1))
    c.paint(flip(rrect(s * 0.28, s * 0.62, s * 0.07, s * 0.15, 3)), (1, 1, 1, 1))


def draw_person(c, s):
    c.paint(circle(s / 2, s * 0.33, s * 0.17), (1, 1, 1, 1))
    c.paint(ellipse(s / 2, s * 0.82, s * 0.3, s * 0.26), (1, 1, 1, 1), (0, s * 0.5, s, s * 0.9))


def draw_tube(c, s):
    c.paint(minus(circle(s / 2, s / 2, s * 0.4), circle(s / 2, s / 2, s * 0.17)), (1, 1, 1, 1))


def draw_gift(c, s):
    c.paint(rrect(s / 2, s * 0.62, s * 0.32, s * 0.24, 4), (1, 1, 1, 1))
    c.paint(rrect(s / 2, s * 0.34, s * 0.38, s * 0.08, 3), (1, 1, 1, 1))
    c.paint(rrect(s / 2, s * 0.58, s * 0.05, s * 0.3, 1), hexc("#FF7043"))


def draw_map(c, s):
    c.paint(polygon([(s * 0.1, s * 0.2), (s * 0.35, s * 0.12), (s * 0.65, s * 0.22), (s * 0.9, s * 0.14),
                     (s * 0.9, s * 0.8), (s * 0.65, s * 0.88), (s * 0.35, s * 0.78), (s * 0.1, s * 0.86)]), (1, 1, 1, 1))
    c.paint(circle(s * 0.6, s * 0.45, s * 0.1), hexc("#E53935"))


def draw_gear(c, s):
    teeth = [rrect(s / 2 + math.cos(a) * s * 0.33, s / 2 + math.sin(a) * s * 0.33, s * 0.08, s * 0.08, 2)
             for a in [i * math.pi / 4 for i in range(8)]]
    c.paint(minus(union(circle(s / 2, s / 2, s * 0.3), *teeth), circle(s / 2, s / 2, s * 0.12)), (1, 1, 1, 1))


def draw_play(c, s):
    c.paint(polygon([(s * 0.32, s * 0.2), (s * 0.8, s * 0.5), (s * 0.32, s * 0.8)]), (1, 1, 1, 1))


def draw_cart(c, s):
    c.paint(polygon([(s * 0.12, s * 0.22), (s * 0.86, s * 0.3), (s * 0.78, s * 0.62), (s * 0.28, s * 0.62)]), (1, 1, 1, 1))
    c.paint(union(circle(s * 0.34, s * 0.78, s * 0.08), circle(s * 0.72, s * 0.78, s * 0.08)), (1, 1, 1, 1))


def draw_scroll(c, s):
    c.paint(rrect(s / 2, s / 2, s * 0.3, s * 0.38, 6), (1, 1, 1, 1))
    for i in range(3):
        c.paint(rrect(s / 2, s * (0.32 + i * 0.18), s * 0.2, s * 0.04, 2), hexc("#7E57C2"))


def draw_spinner(c, s):
    for i in range(8):
        a = i * math.pi / 4
        c.paint(circle(s / 2 + math.cos(a) * s * 0.32, s / 2 + math.sin(a) * s * 0.32, s * 0.07),
                (1, 1, 1, 0.3 + 0.7 * i / 7))


# ----------------------------------------------------------------- portraits
def character_portrait(rel, size, skin, hair, shirt, female, backdrop):
    c = Canvas(size, size)
    s = size
    bd = hexc(backdrop)
    c.paint(circle(s / 2, s / 2, s * 0.48), lambda x, y: mix(shade(bd, 0.35), shade(bd, -0.15), y / s))
    sk, hr, sh = hexc(skin), hexc(hair), hexc(shirt)
    # Shoulders and shirt.
    body = minus(ellipse(s / 2, s * 0.98, s * 0.36, s * 0.28), rrect(s / 2, s * 1.2, s, s * 0.18, 1))
    c.paint(body, lambda x, y: mix(shade(sh, 0.15), shade(sh, -0.2), (y - s * 0.7) / (s * 0.3)))
    c.paint(rrect(s / 2, s * 0.68, s * 0.07, s * 0.07, 4), shade(sk, -0.08))
    if female:
        c.paint(ellipse(s / 2, s * 0.5, s * 0.26, s * 0.3), shade(hr, -0.1))  # long hair behind
    c.paint(ellipse(s / 2, s * 0.44, s * 0.2, s * 0.23), lambda x, y: mix(shade(sk, 0.1), shade(sk, -0.06), y / s))
    c.paint(circle(s * 0.3, s * 0.46, s * 0.04), shade(sk, -0.05))
    c.paint(circle(s * 0.7, s * 0.46, s * 0.04), shade(sk, -0.05))
    top = minus(ellipse(s / 2, s * 0.32, s * 0.22, s * 0.16), rrect(s / 2, s * 0.47, s * 0.24, s * 0.06, 2))
    c.paint(top, hr)
    if female:
        c.paint(ellipse(s * 0.29, s * 0.5, s * 0.05, s * 0.14), hr)
        c.paint(ellipse(s * 0.71, s * 0.5, s * 0.05, s * 0.14), hr)
    for ex in (0.42, 0.58):
        c.paint(ellipse(s * ex, s * 0.45, s * 0.032, s * 0.04), (1, 1, 1, 1))
        c.paint(circle(s * ex, s * 0.455, s * 0.02), (0.1, 0.12, 0.2, 1))
    smile = minus(circle(s / 2, s * 0.5, s * 0.09), circle(s / 2, s * 0.47, s * 0.09))
    c.paint(smile, hexc("#C2185B"), (s * 0.38, s * 0.5, s * 0.62, s * 0.62))
    c.paint(circle(s * 0.36, s * 0.52, s * 0.03), (1, 0.5, 0.5, 0.35))
    c.paint(circle(s * 0.64, s * 0.52, s * 0.03), (1, 0.5, 0.5, 0.35))
    c.save(rel)


def ride_portrait(rel, size, kind, a, b, backdrop):
    c = Canvas(size, size)
    s = size
    bd = hexc(backdrop)
    c.paint(circle(s / 2, s / 2, s * 0.48), lambda x, y: mix(shade(bd, 0.35), shade(bd, -0.15), y / s))
    c.paint(ellipse(s / 2, s * 0.8, s * 0.36, s * 0.07), (0.2, 0.55, 0.9, 0.6))  # water
    A, B = hexc(a), hexc(b)
    grad = lambda col: (lambda x, y: mix(shade(col, 0.3), shade(col, -0.2), y / s))
    if kind == "tube":
        ring = minus(ellipse(s / 2, s * 0.6, s * 0.36, s * 0.2), ellipse(s / 2, s * 0.57, s * 0.16, s * 0.07))
        c.paint(ring, grad(A))
        for k in (-1, 1):
            c.paint(lambda x, y, k=k: max(ring(x, y), abs((x - s / 2) - k * s * 0.22) - s * 0.05), grad(B))
    elif kind == "mattress":
        c.paint(rrect(s / 2, s * 0.62, s * 0.38, s * 0.12, s * 0.08), grad(A))
        for i in range(4):
            c.paint(rrect(s * (0.22 + i * 0.19), s * 0.62, s * 0.035, s * 0.1, 3), shade(B, 0.1))
        c.paint(rrect(s * 0.2, s * 0.6, s * 0.08, s * 0.1, s * 0.06), shade(A, 0.4))
    elif kind == "bathtub":
        c.paint(rrect(s / 2, s * 0.58, s * 0.36, s * 0.16, s * 0.12), grad(A))
        c.paint(rrect(s / 2, s * 0.46, s * 0.38, s * 0.04, 4), shade(B, 0.2))
        for fx in (0.25, 0.75):
            c.paint(circle(s * fx, s * 0.76, s * 0.05), hexc("#FFD54F"))
        for bx in (0.4, 0.5, 0.6):
            c.paint(circle(s * bx, s * 0.38, s * 0.05), (1, 1, 1, 0.9))
    elif kind == "kayak":
        c.paint(ellipse(s / 2, s * 0.64, s * 0.42, s * 0.09), grad(A))
        c.paint(ellipse(s / 2, s * 0.6, s * 0.1, s * 0.04), shade(B, -0.3))
        c.paint(seg(s * 0.2, s * 0.3, s * 0.8, s * 0.72, s * 0.02), hexc("#5D4037"))
        c.paint(ellipse(s * 0.22, s * 0.32, s * 0.05, s * 0.08), B)
        c.paint(ellipse(s * 0.78, s * 0.7, s * 0.05, s * 0.08), B)
    elif kind == "banana":
        ban = minus(circle(s / 2, s * 0.2, s * 0.5), circle(s / 2, s * 0.05, s * 0.52))
        c.paint(ban, grad(A), (0, s * 0.3, s, s * 0.78))
        c.paint(circle(s * 0.1, s * 0.45, s * 0.04), hexc("#5D4037"))
        for sx in (0.35, 0.5, 0.65):
            c.paint(rrect(s * sx, s * 0.58, s * 0.05, s * 0.03, 2), shade(B, 0.0))
    elif kind == "duck":
        c.paint(ellipse(s * 0.46, s * 0.62, s * 0.3, s * 0.17), grad(A))
        c.paint(circle(s * 0.66, s * 0.38, s * 0.14), grad(A))
        c.paint(ellipse(s * 0.84, s * 0.42, s * 0.08, s * 0.035), hexc("#FF7043"))
        c.paint(circle(s * 0.7, s * 0.34, s * 0.025), (0.1, 0.1, 0.1, 1))
        c.paint(ellipse(s * 0.4, s * 0.58, s * 0.14, s * 0.07), shade(A, -0.15))
    elif kind == "jetski":
        c.paint(polygon([(s * 0.12, s * 0.66), (s * 0.86, s * 0.56), (s * 0.78, s * 0.72), (s * 0.2, s * 0.76)]), grad(A))
        c.paint(polygon([(s * 0.3, s * 0.6), (s * 0.62, s * 0.42), (s * 0.7, s * 0.58)]), grad(B))
        c.paint(seg(s * 0.6, s * 0.44, s * 0.66, s * 0.34, s * 0.025), (0.15, 0.15, 0.15, 1))
    elif kind in ("truck", "jeep", "fire"):
        c.paint(rrect(s * 0.48, s * 0.56, s * 0.34, s * 0.1, 6), grad(A))
        c.paint(rrect(s * 0.62 if kind != "fire" else s * 0.34, s * 0.42, s * 0.14, s * 0.09, 5), grad(B))
        c.paint(rrect(s * 0.62 if kind != "fire" else s * 0.34, s * 0.42, s * 0.09, s * 0.05, 3), hexc("#B3E5FC"))
        if kind == "fire":
            c.paint(seg(s * 0.5, s * 0.42, s * 0.8, s * 0.3, s * 0.025), hexc("#ECEFF1"))
        wheel = s * (0.12 if kind == "truck" else 0.08)
        for wx in (0.26, 0.7):
            c.paint(circle(s * wx, s * 0.68, wheel), (0.15, 0.15, 0.18, 1))
            c.paint(circle(s * wx, s * 0.68, wheel * 0.45), hexc("#B0BEC5"))
    elif kind == "star":
        c.paint(ellipse(s / 2, s * 0.64, s * 0.38, s * 0.1), grad(A))
        c.paint(polygon(star_pts(s / 2, s * 0.42, s * 0.2, s * 0.09)), grad(B))
    else:  # board
        c.paint(ellipse(s / 2, s * 0.62, s * 0.4, s * 0.08), grad(A))
        c.paint(seg(s * 0.18, s * 0.62, s * 0.82, s * 0.62, s * 0.015), shade(B, 0.3))
    c.save(rel)
