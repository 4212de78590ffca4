"""Shared helpers of the content scripts: writing JSON, PNG and the engine's JSON meshes, and a few
parametric shapes (boxes, cylinders, arches, palms, islands)."""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def r4(v):
    return [round(float(c), 4) + 0.0 for c in v]


def write_json(rel, obj, compact=None):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if compact is None:
        compact = rel.endswith(".mesh.json")
    with open(path, "w", encoding="utf-8") as f:
        if compact:
            json.dump(obj, f, separators=(",", ":"))
        else:
            json.dump(obj, f, indent=1)
        f.write("\n")


def write_template(rel, obj):
    write_json(rel, obj, compact=False)


def hex_rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def write_png(rel, width, height, pixel):
    path = os.path.join(ROOT, rel)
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


# ------------------------------------------------------------------ meshes
class MeshBuilder:
    def __init__(self, name):
        self.name = name
        self.v, self.n, self.uv, self.t = [], [], [], []

    def vert(self, p, n, uv=(0.0, 0.0)):
        self.v.append(p)
        self.n.append(n)
        self.uv.append(uv)
        return len(self.v) - 1

    def tri(self, a, b, c):
        self.t += [a, b, c]

    def quad(self, a, b, c, d):
        self.t += [a, b, c, a, c, d]

    def json(self):
        return {"name": self.name, "vertices": [r4(p) for p in self.v], "normals": [r4(n) for n in self.n],
                "uv": [r4(u) for u in self.uv], "subMeshes": [self.t]}


def norm(v):
    m = math.sqrt(sum(c * c for c in v)) or 1.0
    return [c / m for c in v]


def box_mesh(sx, sy, sz, center=(0, 0, 0)):
    b = MeshBuilder("Box")
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    cx, cy, cz = center
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 1, 0), (0, 0, -1)),
             ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (0, 0, -1), (1, 0, 0)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    for n, u, v in faces:
        idx = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [cx + (n[0] + u[0] * su + v[0] * sv) * hx, cy + (n[1] + u[1] * su + v[1] * sv) * hy,
                 cz + (n[2] + u[2] * su + v[2] * sv) * hz]
            idx.append(b.vert(p, n, ((su + 1) / 2, (sv + 1) / 2)))
        b.quad(*idx)
    return b.json()


def cylinder_mesh(r0, r1, y0, y1, sides, caps=True, name="Cylinder", bend=None):
    """A (tapered, optionally bent) cylinder along y; bend(t) gives an x offset at height fraction t."""
    b = MeshBuilder(name)
    rings = 8 if bend else 1
    for i in range(rings + 1):
        t = i / rings
        y = y0 + (y1 - y0) * t
        r = r0 + (r1 - r0) * t
        ox = bend(t) if bend else 0.0
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            b.vert([ox + r * math.cos(a), y, r * math.sin(a)], [math.cos(a), 0, math.sin(a)], (k / sides, t))
    for i in range(rings):
        for k in range(sides):
            a = i * (sides + 1) + k
            b.quad(a, a + 1, a + sides + 2, a + sides + 1)
    if caps:
        for y, r, ny, t in ((y0, r0, -1, 0.0), (y1, r1, 1, 1.0)):
            ox = bend(t) if bend else 0.0
            c = b.vert([ox, y, 0], [0, ny, 0])
            ring = [b.vert([ox + r * math.cos(2 * math.pi * k / sides), y, r * math.sin(2 * math.pi * k / sides)],
                           [0, ny, 0]) for k in range(sides)]
            for k in range(sides):
                b.tri(c, ring[k], ring[(k + 1) % sides])
    return b.json()


def arch_mesh(span, height, tube):
    """A gate across the trough: two posts and a beam, as one tube bent over the track."""
    b = MeshBuilder("Arch")
    path = []
    for i in range(7):
        path.append((0.0, height * i / 6, -span))
    for i in range(1, 12):
        a = math.pi * i / 12
        path.append((0.0, height + 0.6 * math.sin(a), -span * math.cos(a)))
    for i in range(7):
        path.append((0.0, height * (6 - i) / 6, span))
    sides = 8
    for j, p in enumerate(path):
        q = path[min(j + 1, len(path) - 1)]
        o = path[max(j - 1, 0)]
        d = norm([q[k] - o[k] for k in range(3)])
        e1 = [1.0, 0.0, 0.0]
        e2 = norm([d[1] * e1[2] - d[2] * e1[1], d[2] * e1[0] - d[0] * e1[2], d[0] * e1[1] - d[1] * e1[0]])
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            n = [math.cos(a) * e1[i] + math.sin(a) * e2[i] for i in range(3)]
            b.vert([p[i] + tube * n[i] for i in range(3)], n, (k / sides, j / len(path)))
    for j in range(len(path) - 1):
        for k in range(sides):
            a = j * (sides + 1) + k
            b.quad(a, a + 1, a + sides + 2, a + sides + 1)
    return b.json()


def flag_mesh():
    b = MeshBuilder("Flag")
    pole = cylinder_mesh(0.04, 0.04, -1.3, 0.9, 6, caps=False)
    base = 0
    for p, n in zip(pole["vertices"], pole["normals"]):
        b.vert(p, n)
    b.t += pole["subMeshes"][0]
    base = len(b.v)
    pts = [(0.0, 0.9, 0.0), (0.0, 0.45, 0.0), (0.0, 0.675, 0.7)]
    for p in pts:
        b.vert(list(p), [1, 0, 0])
    b.tri(base, base + 1, base + 2)
    return b.json()


def diamond_mesh(r):
    b = MeshBuilder("Diamond")
    top, bottom = (0, r * 1.2, 0), (0, -r * 1.2, 0)
    ring = [(r * math.cos(2 * math.pi * k / 6), 0.0, r * math.sin(2 * math.pi * k / 6)) for k in range(6)]
    for k in range(6):
        a, c = ring[k], ring[(k + 1) % 6]
        for apex in (top, bottom):
            n = norm([(a[i] + c[i] + apex[i]) / 3 for i in range(3)])
            i0 = b.vert(list(apex), n)
            i1 = b.vert(list(a), n)
            i2 = b.vert(list(c), n)
            b.tri(i0, i1, i2)
    return b.json()


def palm_trunk():
    return cylinder_mesh(0.45, 0.25, 0.0, 9.0, 8, name="PalmTrunk", bend=lambda t: 1.6 * t * t)


def palm_leaves(count=7, length=5.0):
    """Fronds: arched, tapering blades spreading from the crown at (1.6, 9, 0)."""
    b = MeshBuilder("PalmLeaves")
    cx, cy = 1.6, 9.0
    for i in range(count):
        yaw = 2 * math.pi * i / count + 0.3
        dx, dz = math.cos(yaw), math.sin(yaw)
        sx, sz = -dz, dx
        rows = 6
        first = len(b.v)
        for j in range(rows + 1):
            t = j / rows
            reach = length * t
            y = cy + 1.2 * math.sin(math.pi * t * 0.8) - 2.2 * t * t
            w = 0.9 * math.sin(math.pi * min(1.0, t * 1.15)) + 0.05
            base = [cx + dx * reach, y, dz * reach]
            for s in (-1, 1):
                p = [base[0] + sx * w * s, base[1] - 0.15, base[2] + sz * w * s]
                b.vert(p, [0, 1, 0], (t, (s + 1) / 2))
        for j in range(rows):
            a = first + j * 2
            b.quad(a, a + 1, a + 3, a + 2)
    return b.json()


def island_mesh(radius, height, name="Island"):
    """A low sandy island with a rounded top: rings from the waterline up."""
    b = MeshBuilder(name)
    sides, rings = 24, 6
    for i in range(rings + 1):
        t = i / rings
        r = radius * math.cos(t * math.pi / 2) ** 0.6
        y = height * math.sin(t * math.pi / 2) - 0.6 * (1 - t)
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            wob = 1.0 + 0.08 * math.sin(a * 3 + radius)
            p = [r * wob * math.cos(a), y, r * wob * math.sin(a)]
            n = norm([math.cos(a) * (1 - t), 0.6 + t, math.sin(a) * (1 - t)])
            b.vert(p, n, (k / sides, t))
    for i in range(rings):
        for k in range(sides):
            a = i * (sides + 1) + k
            b.quad(a, a + sides + 1, a + sides + 2, a + 1)
    return b.json()


def cone_mesh(radius, height, sides=20, name="Cone"):
    b = MeshBuilder(name)
    apex = b.vert([0, height, 0], [0, 1, 0])
    ring = []
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides
        ring.append(b.vert([radius * math.cos(a), 0, radius * math.sin(a)],
                           norm([math.cos(a), radius / height, math.sin(a)]), (k / sides, 0)))
    for k in range(sides):
        b.tri(apex, ring[k + 1], ring[k])
    return b.json()


def sphere_mesh(radius, rings=8, sides=12, squash=1.0, name="Sphere"):
    b = MeshBuilder(name)
    for i in range(rings + 1):
        phi = math.pi * i / rings
        for k in range(sides + 1):
            th = 2 * math.pi * k / sides
            n = [math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th)]
            b.vert([radius * n[0], radius * squash * n[1], radius * n[2]], n, (k / sides, i / rings))
    for i in range(rings):
        for k in range(sides):
            a = i * (sides + 1) + k
            b.quad(a, a + 1, a + sides + 2, a + sides + 1)
    return b.json()


def disc_mesh(radius, sides=32, name="Disc"):
    """A flat disc facing -z (towards a camera looking along +z)."""
    b = MeshBuilder(name)
    c = b.vert([0, 0, 0], [0, 0, -1], (0.5, 0.5))
    ring = [b.vert([radius * math.cos(2 * math.pi * k / sides), radius * math.sin(2 * math.pi * k / sides), 0],
                   [0, 0, -1]) for k in range(sides)]
    for k in range(sides):
        b.tri(c, ring[(k + 1) % sides], ring[k])
    return b.json()


def plane_mesh(sx, sz, cells, uv_scale, name="Plane"):
    b = MeshBuilder(name)
    for i in range(cells + 1):
        for k in range(cells + 1):
            x = -sx / 2 + sx * k / cells
            z = -sz / 2 + sz * i / cells
            b.vert([x, 0, z], [0, 1, 0], (k / cells * uv_scale, i / cells * uv_scale))
    for i in range(cells):
        for k in range(cells):
            a = i * (cells + 1) + k
            b.quad(a, a + cells + 1, a + cells + 2, a + 1)
    return b.json()


# Component types every program has (engine, ui framework, scene helpers). Templates a menu scene
# places mark the rest optional, so programs without the menus still load that scene.
BASE_TYPES = {"RectTransform", "Image", "RawImage", "Text", "Button", "CanvasGroup", "Canvas", "CanvasScaler",
              "GraphicRaycaster", "EventSystem", "RectMask2D", "ScrollRect", "VirtualList", "MGButtonAction",
              "MGNavigationController", "MGViewController", "MGEffectsGroup", "SceneInitializer", "SceneLoader",
              "Camera", "MeshRenderer", "MeshFilter", "Light", "Transform"}


def mark_optional(node):
    for c in node.get("components", []):
        if c.get("type") not in BASE_TYPES:
            c["optional"] = True
    for child in node.get("children", []):
        mark_optional(child)
    return node
