#!/usr/bin/env python3
"""Generates the track content: the slide segment meshes and materials of the three worlds, the curve
assets, the fixture and piece templates, the campaign, template and endless track files and the pool
asset, all under resources/IPSpecific/Track Data/. Deterministic: the same run writes the same bytes.

Track conventions: a track runs along +x with +y up and z sideways. A segment mesh runs along its
local x from 0 to 2.5; its second texture channel's x is local x / 2.5. Every piece's curve starts
at its origin heading along +x; a track file places each piece at the previous one's end, turned
about z by the heading so far.
"""
import json
import math
import os
import random

import content_common as cc
import track_items

L = 2.5  # segment length
R = 1.4  # trough radius
T = 0.14  # shell thickness
OPEN = 80.0  # half the angle of an open trough, degrees
TYPES = ["None", "Open", "Closed", "Invisible"]
SLIDE_FRICTION = 0.3  # the track colliders' (the engine's default is 0.6)
TD = "Track Data"
RES = "IPSpecific/" + TD

WORLDS = {
    1: {"outer": "#FF8A1E", "inner": "#FFF4D6", "rim": "#FF3B5C", "speed": 6.0},
    2: {"outer": "#FF4FA3", "inner": "#FFF0FA", "rim": "#7A4DFF", "speed": 7.0},
    3: {"outer": "#3FCF5A", "inner": "#F2FFE8", "rim": "#FFD21F", "speed": 8.0},
}


# ------------------------------------------------------------------ segment meshes
def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def half_angle(a, b, x):
    """Half the opening angle of the trough at local x for a segment from knot type a to b."""
    def of(t):
        return 180.0 if t == "Closed" else OPEN
    if a == "None":
        return of(b)
    if b == "None":
        return of(a)
    return of(a) + (of(b) - of(a)) * smooth(x / L)


def x_range(a, b):
    """The part of the segment that has geometry: caps begin or end just beyond the piece's end."""
    if a == "None" and b == "None":
        return None
    if a == "None":
        return (0.5 * L - 0.3, L)
    if b == "None":
        return (0.0, 0.5 * L + 0.3)
    return (0.0, L)


def section(theta_deg, radius):
    """A point of the cross-section (y, z) at an angle from the bottom, and its inward normal."""
    t = math.radians(theta_deg)
    return (R - radius * math.cos(t), radius * math.sin(t)), (math.cos(t), -math.sin(t))


def xs_between(x0, x1, step):
    n = max(1, int(math.ceil((x1 - x0) / step - 1e-9)))
    return [x0 + (x1 - x0) * i / n for i in range(n + 1)]


def surface(a, b, radius, inward, xs, steps, lo_hi=None, uv_v=None):
    """A grid over the cross-section arc between the rims, one ring per x."""
    verts, norms, uvs = [], [], []
    for x in xs:
        h = half_angle(a, b, x)
        lo, hi = (-h, h) if lo_hi is None else (max(-h, lo_hi[0]), min(h, lo_hi[1]))
        for j in range(steps + 1):
            th = lo + (hi - lo) * j / steps
            (y, z), (ny, nz) = section(th, radius)
            verts.append((x, y, z))
            norms.append((0.0, ny, nz) if inward else (0.0, -ny, -nz))
            v = (th - lo) / (hi - lo) if uv_v is None else uv_v(th)
            uvs.append((x / L, v))
    tris = grid(len(xs), steps + 1)
    return verts, norms, uvs, tris


def grid(rows, cols, closed=False):
    tris = []
    for i in range(rows - 1):
        for j in range(cols - 1):
            a = i * cols + j
            b, c, d = a + 1, a + cols, a + cols + 1
            tris += [a, c, b, b, c, d]
    return tris


def rim(a, b, side, xs):
    """The rounded lip along one edge of an open trough."""
    verts, norms, uvs = [], [], []
    around = 6
    r = 0.09
    for x in xs:
        h = half_angle(a, b, x) * side
        (y, z), (ny, nz) = section(h, R + T * 0.5)
        # Tube frame: e1 along the section's outward direction, e2 along the tangent of the arc.
        e1 = (-ny, -nz)
        e2 = (nz * side, -ny * side)
        for k in range(around + 1):
            ang = 2 * math.pi * k / around
            dy = math.cos(ang) * e1[0] + math.sin(ang) * e2[0]
            dz = math.cos(ang) * e1[1] + math.sin(ang) * e2[1]
            verts.append((x, y + r * dy, z + r * dz))
            norms.append((0.0, dy, dz))
            uvs.append((x / L, k / around))
    return verts, norms, uvs, grid(len(xs), around + 1)


def end_face(a, b, x, facing):
    """The cut end of the shell at a cap: a strip from the inner to the outer surface."""
    verts, norms, uvs = [], [], []
    h = half_angle(a, b, x)
    steps = 24
    for j in range(steps + 1):
        th = -h + 2 * h * j / steps
        for radius in (R, R + T):
            (y, z), _ = section(th, radius)
            verts.append((x, y, z))
            norms.append((facing, 0.0, 0.0))
            uvs.append((j / steps, 0.0))
    tris = grid(steps + 1, 2)
    if facing < 0:
        # The grid's winding faces +x; the shell's outer side culls its back, so a cap facing -x turns over.
        tris = [i for k in range(0, len(tris), 3) for i in (tris[k], tris[k + 2], tris[k + 1])]
    return verts, norms, uvs, tris


def lip(a, b, side, xs):
    """The cut edge of the shell along one side where a trough closes into a tube and has no rim."""
    verts, norms, uvs = [], [], []
    for x in xs:
        h = half_angle(a, b, x) * side
        t = math.radians(h)
        # Along the arc, away from the trough's bottom.
        ny, nz = math.sin(t) * side, math.cos(t) * side
        for radius in (R, R + T):
            (y, z), _ = section(h, radius)
            verts.append((x, y, z))
            norms.append((0.0, ny, nz))
            uvs.append((x / L, 0.0))
    tris = grid(len(xs), 2)
    # Each triangle turns its front to the side its normal points to.
    out = []
    for k in range(0, len(tris), 3):
        i, j, m = tris[k:k + 3]
        p, q, r = verts[i], verts[j], verts[m]
        u = [q[c] - p[c] for c in range(3)]
        v = [r[c] - p[c] for c in range(3)]
        g = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        n = norms[i]
        out += [i, j, m] if g[0] * n[0] + g[1] * n[1] + g[2] * n[2] >= 0 else [i, m, j]
    return verts, norms, uvs, out


def merge(parts):
    verts, norms, uvs, tris = [], [], [], []
    for v, n, u, t in parts:
        base = len(verts)
        verts += v
        norms += n
        uvs += u
        tris += [i + base for i in t]
    return verts, norms, uvs, tris


def mesh_json(name, verts, norms, uvs, tris, colors=None, uv2=None):
    if uv2 is None:
        uv2 = [(v[0] / L, 0.0) for v in verts]
    return {
        "name": name,
        "vertices": [cc.r4(v) for v in verts],
        "normals": [cc.r4(n) for n in norms],
        "tangents": [[1, 0, 0, 1]] * len(verts),
        "colors": colors or [[1, 1, 1, 1]] * len(verts),
        "uv": [cc.r4(u) for u in uvs],
        "uv2": [cc.r4(u) for u in uv2],
        "subMeshes": [tris],
    }


def segment_meshes(a, b):
    """Render sub-meshes (outer shell, inner shell, water, rim) and the collider of one pair."""
    rng = x_range(a, b)
    if rng is None:
        return None, None
    x0, x1 = rng
    xs = xs_between(x0, x1, 0.5)
    visible = "Invisible" not in (a, b)
    subs = [None, None, None, None]
    if visible:
        open_lip = max(half_angle(a, b, x) for x in xs) >= 179.0 and min(half_angle(a, b, x) for x in xs) < 179.0
        subs[0] = merge([surface(a, b, R + T, False, xs, 24)] +
                        ([end_face(a, b, x0, -1.0)] if a == "None" else []) +
                        ([end_face(a, b, x1, 1.0)] if b == "None" else []) +
                        ([lip(a, b, 1.0, xs), lip(a, b, -1.0, xs)] if open_lip else []))
        subs[1] = surface(a, b, R, True, xs, 24)
        subs[2] = surface(a, b, R - 0.03, True, xs, 12, lo_hi=(-68.0, 68.0))
        if max(half_angle(a, b, x) for x in xs) < 179.0:
            subs[3] = merge([rim(a, b, 1.0, xs), rim(a, b, -1.0, xs)])
    # Collider: three rings along the segment, coarse around; the bottom band is ground and water.
    cx = [x0, (x0 + x1) * 0.5, x1]
    cverts, cnorms, cuvs = [], [], []
    steps = 8 if max(half_angle(a, b, x) for x in cx) < 100 else 16
    for x in cx:
        h = half_angle(a, b, x)
        for j in range(steps + 1):
            th = -h + 2 * h * j / steps
            (y, z), (ny, nz) = section(th, R)
            cverts.append((x, y, z))
            cnorms.append((0.0, ny, nz))
            cuvs.append((1.0, 1.0 if abs(th) <= 50.0 else 0.0))
    collider = (cverts, cnorms, cuvs, grid(3, steps + 1))
    return subs, collider


def write_segments():
    names = ["ShellOuter", "ShellInner", "Water", "Rim"]
    table = []
    for a in TYPES:
        for b in TYPES:
            subs, col = segment_meshes(a, b)
            if subs is None:
                table.append(None)
                continue
            pair = "%s_%s" % (a, b)
            entry = {"ColliderMesh": None, "SubMeshes": [None] * 4, "Fixtures": []}
            for i, s in enumerate(subs):
                if s is None:
                    continue
                path = "%s/Segments/%s_%s" % (TD, pair, names[i])
                cc.write_json("IPSpecific/" + path + ".mesh.json", mesh_json(pair + " " + names[i], *s))
                entry["SubMeshes"][i] = "IPSpecific/" + path
            path = "%s/Segments/%s_Collider" % (TD, pair)
            cc.write_json("IPSpecific/" + path + ".mesh.json", mesh_json(pair + " Collider", *col))
            entry["ColliderMesh"] = "IPSpecific/" + path
            if a == b and a in ("Open", "Closed"):
                entry["Fixtures"] = [RES + "/Fixtures/SupportPillar"]
                if a == "Open":
                    entry["Fixtures"].append(RES + "/Fixtures/RimFlag")
            table.append(entry)
    return table


# The side of each slide surface that is never seen (1 culls the front, 2 the back: the surfaces share
# one winding, so the inner shell and the water show their back to the rider). The rims' two lips are
# wound opposite ways and stay drawn from both sides.
SHELL_CULL = {"outer": 2, "inner": 1, "water": 1}


def write_materials_and_sets(table):
    for w, c in WORLDS.items():
        mats = []
        for key, name in (("outer", "ShellOuter"), ("inner", "ShellInner"), ("rim", "Rim")):
            m = {"name": "World%d %s" % (w, name), "shader": "Standard", "color": c[key],
                 "mainTexture": RES + "/Textures/shell"}
            if key == "inner":
                m["mainTexture"] = RES + "/Textures/shell_inner"
            if key in SHELL_CULL:
                m["floats"] = {"_Cull": SHELL_CULL[key]}
            cc.write_json("%s/Materials/World%d_%s.material.json" % (RES, w, name), m)
            mats.append("%s/Materials/World%d_%s" % (RES, w, name))
        water = {"name": "World%d Water" % w, "shader": "Standard", "color": "#FFFFFF",
                 "mainTexture": RES + "/Textures/slide_water", "textureScale": [1, 1],
                 "textureScroll": [-c["speed"] / 4.0, 0.0], "colors": {"_EmissionColor": [0.05, 0.16, 0.3, 1]},
                 "floats": {"_Cull": SHELL_CULL["water"]},
                 # Drawn before the shells: the inner shell under the water then fails the depth test
                 # instead of being shaded and painted over.
                 "renderQueue": 1990}
        cc.write_json("%s/Materials/World%d_Water.material.json" % (RES, w), water)
        mats.insert(2, "%s/Materials/World%d_Water" % (RES, w))
        cc.write_json("%s/SegmentSets/World%d.segmentset.json" % (RES, w), {
            "Name": "World %d" % w, "SegmentLength": L, "Materials": mats, "Segments": table})


def write_textures():
    def shell(x, y, n=64):
        stripe = 1.0 if (x // 8) % 2 == 0 else 0.93
        return [255 * stripe, 255 * stripe, 255 * stripe, 255]

    def shell_inner(x, y, n=64):
        v = 0.96 + 0.04 * math.sin(2 * math.pi * y / n * 4)
        return [255 * v, 255 * v, 255 * v, 255]

    def water(x, y, n=64):
        u, v = 2 * math.pi * x / n, 2 * math.pi * y / n
        r = 0.5 + 0.25 * math.sin(u * 2 + math.sin(v * 2) * 1.3) + 0.25 * math.sin(v * 2 + math.cos(u * 3))
        foam = max(0.0, r - 0.78) * 4.0
        return [25 + 40 * r + 200 * foam, 120 + 60 * r + 120 * foam, 215 + 30 * r + 40 * foam, 255]

    cc.write_png("%s/Textures/shell.png" % RES, 64, 64, shell)
    cc.write_png("%s/Textures/shell_inner.png" % RES, 64, 64, shell_inner)
    cc.write_png("%s/Textures/slide_water.png" % RES, 64, 64, water)
    cc.write_png("%s/Textures/checker.png" % RES, 32, 32,
                 lambda x, y: [250] * 3 + [255] if ((x // 8) + (y // 8)) % 2 == 0 else [30] * 3 + [255])


# ------------------------------------------------------------------ curves
def spline(points, ups=None):
    """A B-spline through the given interior nodes, with placeholder mirror nodes at both ends."""
    pts = [list(p) + [0.0] * (3 - len(p)) for p in points]
    first = [2 * pts[0][i] - pts[1][i] for i in range(3)]
    last = [2 * pts[-1][i] - pts[-2][i] for i in range(3)]
    nodes = [first] + pts + [last]
    if ups is None:
        ups = [[0, 1, 0]] * len(nodes)
    else:
        ups = [ups[0]] + ups + [ups[-1]]
    return {"type": "CubicBSpline3D", "Positions": [cc.r4(p) for p in nodes], "UpVectors": [cc.r4(u) for u in ups]}


def s_curve(length, drop, count=6):
    pts = []
    for i in range(count):
        t = i / (count - 1)
        pts.append((length * t, -drop * smooth(t)))
    # Nodes 1 and n-2 are where the curve starts and ends; equal neighbours keep the ends level.
    return [(-length * 0.12, 0.0)] + pts + [(length * 1.12, -drop)]


def dip(length, depth, count=7):
    pts = []
    for i in range(count):
        t = i / (count - 1)
        pts.append((length * t, -depth * math.sin(math.pi * t) ** 2))
    return [(-length * 0.1, 0.0)] + pts + [(length * 1.1, 0.0)]


def kicker(length, angle_deg):
    a = math.radians(angle_deg)
    pts = [(0, 0), (length * 0.4, 0.0), (length * 0.75, length * 0.08)]
    end = (length, length * 0.08 + length * 0.25 * math.tan(a))
    pts.append(end)
    pts.append((end[0] + math.cos(a) * 2.0, end[1] + math.sin(a) * 2.0))
    return [(-2.0, 0.0)] + pts


def loop_curve():
    pts, ups = [(-3.0, 0.0, 0.0)], [[0, 1, 0]]
    rad = 6.0
    for i in range(13):
        t = i / 12.0
        ang = 2 * math.pi * t
        x = rad * math.sin(ang) + 10.0 * t
        y = rad * (1 - math.cos(ang))
        pts.append((x, y, 3.0 * t))
        ups.append([-math.sin(ang), math.cos(ang), 0.0])
    pts.append((13.0, 0.0, 3.0))
    ups.append([0, 1, 0])
    return spline(pts, ups)


def straight(length):
    return spline([(0, 0), (length, 0)])


PIECES = {
    # name: (curve, ui name, knots kind, fixture type, extras)
    "Start": (spline([(0, 0), (4, 0), (9, -0.6), (12, -1.5)]), "Start"),
    "Finish": (straight(12), "Finish"),
    "Straight": (straight(10), "Straight"),
    "StraightLong": (straight(20), "Long straight"),
    "CurveLeft": ({"type": "Arc3D", "Radius": 18.0, "Arc": 20.0}, "Curve up"),
    "CurveRight": ({"type": "Arc3D", "Radius": -18.0, "Arc": 20.0}, "Curve down"),
    "SlopeDown": (spline(s_curve(15, 6)[1:-1]), "Slope down"),
    "SlopeUp": (spline([(x, -y) for x, y in s_curve(15, 4)[1:-1]]), "Slope up"),
    "RampJump": (spline(kicker(8, 25)[1:]), "Ramp jump"),
    "Halfpipe": (spline(dip(16, 3.5)[1:-1]), "Halfpipe"),
    "Tunnel": (straight(10), "Tunnel"),
    "CheckPoint": (straight(8), "Checkpoint"),
    "CheckPoint_10m": (straight(10), "Checkpoint 10 m"),
    "SplashPool": (spline(dip(12, 1.5)[1:-1]), "Splash pool"),
    "Loop": (None, "Loop"),
    "Circle": ({"type": "Arc3D", "Radius": -12.0, "Arc": 35.0}, "Drop start"),
}


def curve_asset(name):
    c = PIECES[name][0]
    return loop_curve() if name == "Loop" else c


# Python twins of the C++ evaluations, used only to lay the track files out.
def eval_curve(c, x):
    if c["type"] == "Arc3D":
        a = math.radians(x * c["Arc"])
        rad = c["Radius"]
        s = math.sin(a) * abs(rad)
        return (s, (1 - math.cos(a)) * rad)
    p = c["Positions"]
    n = len(p)
    X = (n - 3) * x
    i = max(0, min(n - 4, int(X)))
    t = X - i
    a = 1 - t
    w = [a * a * a, t * t * (t * 3 - 6) + 4, a * a * (a * 3 - 6) + 4, t * t * t]
    return tuple(sum(w[k] * p[i + k][d] for k in range(4)) / 6.0 for d in range(2))


def curve_end(c):
    """End point and end heading (degrees) of a piece's curve."""
    e = eval_curve(c, 1.0)
    e2 = eval_curve(c, 0.999)
    return e, math.degrees(math.atan2(e[1] - e2[1], e[0] - e2[0]))


def curve_length(c):
    prev, total = eval_curve(c, 0.0), 0.0
    for k in range(1, 257):
        q = eval_curve(c, k / 256.0)
        total += math.hypot(q[0] - prev[0], q[1] - prev[1])
        prev = q
    return total


def write_curves():
    for name in PIECES:
        cc.write_json("%s/Curves/%s.curve.json" % (RES, name), curve_asset(name))


# ------------------------------------------------------------------ templates
def knots_for(name):
    out = []
    for w, c in WORLDS.items():
        speed = c["speed"]
        if name == "Tunnel":
            ks = [{"Type": "Closed", "Color": [1, 1, 1, 1], "Speed": speed + 2, "Acceleration": speed + 2}]
        elif name == "SplashPool":
            ks = [{"Type": "Open", "Color": [0.92, 0.97, 1, 1], "Speed": speed + 1.5, "Acceleration": speed + 1.5}]
        elif name in ("Start", "Circle"):
            ks = [{"Type": "Open", "Color": [1, 1, 1, 1], "Speed": speed * 0.6, "Acceleration": speed * 0.6},
                  {"Type": "Open", "Color": [1, 1, 1, 1], "Speed": speed, "Acceleration": speed}]
        elif name in ("RampJump",):
            ks = [{"Type": "Open", "Color": [1, 0.96, 0.9, 1], "Speed": speed + 1, "Acceleration": speed + 1}]
        else:
            ks = [{"Type": "Open", "Color": [1, 1, 1, 1], "Speed": speed, "Acceleration": speed}]
        out.append({"Name": "World %d" % w, "Knots": ks})
    return out


def mesh_child(name, mesh, material, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "sharedMesh": mesh},
                           {"type": "MeshRenderer", "sharedMaterials": [material]}]}


def gate(x, color_material, banner):
    return {"name": "Gate", "position": [x, 0, 0], "children": [
        mesh_child("Arch", RES + "/Props/Arch", color_material),
        mesh_child("Banner", RES + "/Props/Banner", banner, position=(0, 3.55, 0)),
    ]}


def line_child(kind, x):
    # A trigger across the trough that the rider passes through.
    return {"name": kind, "position": [x, 1.2, 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [0.6, 2.6, 3.2]},
        {"type": kind, "optional": True, "owner": "."}]}


def piece_template(name):
    curve = "%s/Curves/%s" % (RES, name)
    tp = {"type": "TrackPiece", "UIName": PIECES[name][1], "Icon": "%s/Icons/%s" % (RES, name), "Curve": curve,
          "WorldSettings": knots_for(name), "AvailableInEditor": name not in ("Loop",)}
    children = []
    if name in ("Start", "Circle"):
        tp["Persistent"] = name == "Start"
        children.append(line_child("StartLine", 2.0))
        children.append(mesh_child("Deck", RES + "/Props/Deck", RES + "/Materials/Deck", position=(-1.2, -0.35, 0)))
        children.append(gate(1.0, RES + "/Materials/Gate_Start", RES + "/Materials/Banner_Start"))
    elif name == "Finish":
        tp["Persistent"] = True
        children.append(line_child("FinishLine", 6.0))
        children.append(gate(6.0, RES + "/Materials/Gate_Finish", RES + "/Materials/Banner_Finish"))
    elif name in ("CheckPoint", "CheckPoint_10m"):
        x = 4.0 if name == "CheckPoint" else 5.0
        children.append(line_child("CheckPoint", x))
        children.append(gate(x, RES + "/Materials/Gate_CheckPoint", RES + "/Materials/Banner_CheckPoint"))
        tp["ResettableComponents"] = ["CheckPoint"]
    elif name == "Start":
        pass
    # A wet slide is slippery. The rider is held to the surface under its centre, so a long ride (its
    # spheres two units apart) presses both ends into every dip; at the engine's default friction
    # that pressure held long rides still in halfpipes and at joints, with the water pushing on.
    return {"name": name, "layer": "Track",
            "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "MeshCollider", "friction": SLIDE_FRICTION}, tp],
            "children": children + track_items.piece_children(name)}


def diamond_template():
    return {"name": "Diamond", "components": [
        {"type": "Piece", "UIName": "Diamond", "Icon": RES + "/Icons/Diamond", "fixtureType": "Pickup",
         "fixtureRotation": False, "AvailableInEditor": True, "ResettableComponents": ["."]},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.8}, track_items.diamond_pickup()],
        "children": [mesh_child("Gem", RES + "/Props/Diamond", RES + "/Materials/Diamond")]}


def write_fixtures():
    cc.write_template("%s/Fixtures/SupportPillar.template.json" % RES, {
        "name": "SupportPillar", "position": [L * 0.5, -(T + 0.05), 0],
        "components": [{"type": "Fixture", "Type": "Support", "InEditorOnly": True}],
        "children": [mesh_child("Pillar", RES + "/Props/Pillar", RES + "/Materials/Pillar")]})
    cc.write_template("%s/Fixtures/RimFlag.template.json" % RES, {
        "name": "RimFlag", "position": [L * 0.25, 1.35, R + 0.35],
        "components": [{"type": "Fixture", "Type": "Ornament", "InEditorOnly": False}],
        "children": [mesh_child("Flag", RES + "/Props/Flag", RES + "/Materials/Flag")]})


def write_props():
    cc.write_json("%s/Props/Arch.mesh.json" % RES, cc.arch_mesh(span=R + 0.7, height=3.4, tube=0.16))
    cc.write_json("%s/Props/Banner.mesh.json" % RES, cc.box_mesh(0.12, 0.7, 2 * (R + 0.7)))
    cc.write_json("%s/Props/Deck.mesh.json" % RES, cc.box_mesh(5.0, 0.5, 4.2))
    cc.write_json("%s/Props/Pillar.mesh.json" % RES, cc.cylinder_mesh(0.2, 0.2, -8.0, 0.0, 10))
    cc.write_json("%s/Props/Flag.mesh.json" % RES, cc.flag_mesh())
    cc.write_json("%s/Props/Diamond.mesh.json" % RES, cc.diamond_mesh(0.55))
    mats = {
        "Deck": "#C98B52", "Gate_Start": "#2FC4FF", "Gate_Finish": "#FFD21F", "Gate_CheckPoint": "#54E36B",
        "Pillar": "#F4F0E8", "Flag": "#FF4FA3",
    }
    for name, color in mats.items():
        cc.write_json("%s/Materials/%s.material.json" % (RES, name), {"name": name, "color": color})
    for kind, color in (("Start", "#FFFFFF"), ("Finish", "#FFFFFF"), ("CheckPoint", "#E8FFE8")):
        cc.write_json("%s/Materials/Banner_%s.material.json" % (RES, kind),
                      {"name": "Banner " + kind, "color": color, "mainTexture": RES + "/Textures/checker",
                       "textureScale": [4, 1]})
    cc.write_json("%s/Materials/Diamond.material.json" % RES,
                  {"name": "Diamond", "color": "#7FE9FF", "colors": {"_EmissionColor": [0.2, 0.5, 0.6, 1]}})


def write_icons():
    palette = ["#FF8A1E", "#2FC4FF", "#54E36B", "#FF4FA3", "#FFD21F", "#7A4DFF"]
    for i, name in enumerate(list(PIECES) + ["Diamond"]):
        col = cc.hex_rgb(palette[i % len(palette)])

        def px(x, y, col=col, name=name):
            cx, cy = x - 31.5, y - 31.5
            d = math.hypot(cx, cy)
            if d > 30:
                return [0, 0, 0, 0]
            if d > 27:
                return [255, 255, 255, 255]
            return [col[0], col[1], col[2], 255]
        cc.write_png("%s/Icons/%s.png" % (RES, name), 64, 64, px)


def write_templates():
    for name in PIECES:
        cc.write_template("%s/Pieces/%s.template.json" % (RES, name), piece_template(name))
    cc.write_template("%s/Pieces/Diamond.template.json" % RES, diamond_template())


# ------------------------------------------------------------------ track files
class Layout:
    """Lays pieces end to end: each starts at the previous end, turned by the heading so far."""

    def __init__(self, world):
        self.world = world
        self.blocks = []
        self.pos = (0.0, 0.0)
        self.heading = 0.0
        self.prev = -1
        self.length = 0.0

    def add(self, name, linked=True):
        c = curve_asset(name)
        pid = len(self.blocks)
        if linked and self.prev >= 0:
            self.blocks[self.prev]["N"][1] = pid
        block = {"ID": pid, "N": [self.prev if linked else -1, -1], "Source": name,
                 "P": {"x": round(self.pos[0], 4), "y": round(self.pos[1], 4)}, "R": round(self.heading % 360.0, 4)}
        self.blocks.append(block)
        (ex, ey), eh = curve_end(c)
        h = math.radians(self.heading)
        self.pos = (self.pos[0] + ex * math.cos(h) - ey * math.sin(h), self.pos[1] + ex * math.sin(h) + ey * math.cos(h))
        self.heading += eh
        self.prev = pid
        self.length += curve_length(c)
        return block

    def jump(self, gap, drop, landing_heading):
        """Leaves a gap after a ramp: the next piece starts apart and below, unlinked."""
        h = math.radians(self.heading)
        self.pos = (self.pos[0] + math.cos(h) * gap, self.pos[1] + math.sin(h) * gap - drop)
        self.heading = landing_heading
        self.prev = -1

    def diamond(self, block):
        h = math.radians(float(block["R"]))
        x, y = block["P"]["x"], block["P"]["y"]
        d = {"ID": len(self.blocks), "N": [-1, -1], "Source": "Diamond",
             "P": {"x": round(x + math.cos(h) * 5 - math.sin(h) * 0.9, 4),
                   "y": round(y + math.sin(h) * 5 + math.cos(h) * 0.9, 4)}, "R": 0}
        self.blocks.append(d)

    def marker(self, fraction, source):
        """An unlinked block at the start of the track piece that far along the level."""
        pieces = [b for b in self.blocks if b["Source"] not in ("Start", "Finish", "Diamond")]
        at = pieces[min(len(pieces) - 1, int(len(pieces) * fraction))]["P"]
        self.blocks.append({"ID": len(self.blocks), "N": [-1, -1], "Source": source,
                            "P": {"x": at["x"], "y": at["y"]}, "R": 0})

    def doc(self):
        return {"trackVersion": 1, "World": self.world, "Offset": {"x": 0, "y": 0, "z": 0},
                "Orientation": {"x": 0, "y": 0, "z": 0}, "Blocks": self.blocks}


def pieces_for(world, n):
    step = (world - 1) * 20 + n
    pool = ["Straight", "StraightLong", "SlopeDown", "CurveRight"]
    if step >= 4:
        pool.append("Halfpipe")
    if step >= 6:
        pool.append("RampJump")
    if step >= 15:
        pool.append("SlopeUp")
    if world >= 2:
        pool += ["Tunnel", "SplashPool"]
    if world >= 3:
        pool += ["RampJump", "Halfpipe", "Tunnel"]
    return pool


MAX_HEADING = -2.0  # degrees: the steepest a piece may leave the slide, still going down


def turn_of(name):
    return curve_end(curve_asset(name))[1]


def lay_level(world, n, target, seed, endless=False):
    rnd = random.Random(seed)
    lay = Layout(world)
    lay.add("Start")
    pool = pieces_for(world, n)
    checkpoints = 0 if endless else 2 + (n > 10)
    marks = [target * (k + 1) / (checkpoints + 1) for k in range(checkpoints)]
    diamond_at = target * (0.35 + 0.3 * rnd.random())
    placed_diamond = endless
    last = "Start"
    while lay.length < target:
        if marks and lay.length >= marks[0]:
            marks.pop(0)
            lay.add("CheckPoint_10m" if world >= 2 and rnd.random() < 0.5 else "CheckPoint")
            last = "CheckPoint"
            continue
        # Keep the slide going down without turning vertical: level out below -40 degrees, and never
        # leave a piece heading level or uphill, or the water cannot carry the rider on.
        h = lay.heading
        choices = [p for p in pool if not (p == "CurveRight" and h <= -35.0)]
        if h <= -35.0 or (h < -10.0 and rnd.random() < 0.35):
            choices = ["CurveLeft"]
        choices = [p for p in choices if p == "RampJump" or h + turn_of(p) <= MAX_HEADING] or ["CurveRight"]
        if last == "RampJump":
            choices = [p for p in choices if p != "RampJump"]
        name = rnd.choice(choices)
        if name == "RampJump" and h > -25.0:
            name = "CurveRight"
        block = lay.add(name)
        if name == "RampJump":
            # A rider with no input leaves the lip at about 5 units/s: the landing starts close and low
            # enough to catch it, and runs long and less steep than its flight so faster riders land on it.
            lay.jump(2.0 + 1.0 * rnd.random(), 1.5 + 0.5 * rnd.random(), lay.heading - 32.0)
            lay.add("StraightLong", linked=False)
        if not placed_diamond and lay.length >= diamond_at and name in ("Straight", "StraightLong"):
            lay.diamond(block)
            placed_diamond = True
        last = name
    if not placed_diamond:
        lay.add("Straight")
        lay.diamond(lay.blocks[-1])
    lay.add("Finish")
    return lay


# The tutorial's trigger volumes (templates from scripts/make-tutorial.py) on its two levels.
TUTORIAL_MARKERS = {1: [(0.3, "TutorialTrigger_step_4"), (0.6, "TutorialTrigger_step_5")],
                    2: [(0.15, "TutorialTrigger_step_15")]}


def write_tracks():
    step_ids = []
    for world in (1, 2, 3):
        for n in range(1, 21):
            level_id = (world - 1) * 20 + n
            three = 25 + level_id
            lay = lay_level(world, n, three * 9.0, 1000 + level_id)
            for fraction, source in TUTORIAL_MARKERS.get(level_id, []):
                lay.marker(fraction, source)
            track_items.decorate(lay, world, level_id, curve_asset, eval_curve)
            track_items.place_props(lay, level_id, curve_asset, eval_curve)
            cc.write_json("%s/Tracks/Level_%d_%d.json" % (RES, world, level_id), lay.doc(), compact=True)
            step_ids.append(level_id)
    template = Layout(1)
    template.add("Start")
    template.pos = (60.0, -12.0)
    template.heading = 0.0
    template.add("Finish", linked=False)
    cc.write_json("%s/Tracks/TEMPLATE.json" % RES, template.doc(), compact=True)
    names = []
    for k in range(1, 13):
        world = 1 + (k - 1) // 4
        lay = lay_level(world, 5 + k, 110.0 + 10.0 * (k % 4), 5000 + k, endless=True)
        name = "Endless_%d" % k
        cc.write_json("%s/Tracks/%s.json" % (RES, name), lay.doc(), compact=True)
        names.append(name)
    cc.write_json("%s/Endless/Endless_Level_0.endless.json" % RES, {"pools": [
        {"visualName": "Pool%d" % (p + 1), "tracks": names[p * 4:(p + 1) * 4]} for p in range(3)]})


def main():
    table = write_segments()
    write_textures()
    write_materials_and_sets(table)
    write_curves()
    write_props()
    write_fixtures()
    write_icons()
    write_templates()
    write_tracks()


if __name__ == "__main__":
    main()
