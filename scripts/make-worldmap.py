#!/usr/bin/env python3
"""Generates the world map: its meshes, materials and sprites under resources/WorldMap/, the scene
"Level_selection" (sea, islands, palms, slides, the map controller, camera rig, avatar and level gate
notice), one scene "Level_selection_worldN" per world of the data sheet with a node per level, and
the level selection screen and loader templates the menu scene places. Deterministic.

The map lies in the x/z plane: the worlds follow each other along x, each on its own chain of
islands, and the camera rig looks down on it from the south.
"""
import json
import math
import os
import random

import content_common as cc

WM = "WorldMap"
SHEET = os.path.join(cc.ROOT, "IPSpecific", "datasheet_initial.json")
WORLD_SPAN = 120.0      # x distance from one world's first level to the next world's
NODE_STEP = 6.0         # x distance between neighbouring levels
FONT = "DejaVuSans-Bold"

WORLD_COLOURS = {
    1: {"pad": "#FFB703", "sand": "#F2C879", "grass": "#49C95A", "slide": "#FF4F79", "slide2": "#FFD23F"},
    2: {"pad": "#FF6FB5", "sand": "#F7CF8E", "grass": "#62D67A", "slide": "#7B5CFF", "slide2": "#36E0C8"},
    3: {"pad": "#3DDC84", "sand": "#E8C070", "grass": "#2EB64A", "slide": "#FF8A1F", "slide2": "#2AA7FF"},
}


def sheet_levels():
    with open(SHEET, encoding="utf-8") as f:
        sheet = json.load(f)
    rows = sheet["Levels"] if "Levels" in sheet else sheet["levels"]
    worlds = {}
    for row in rows:
        worlds.setdefault(int(row["worldId"]), []).append(int(row["id"]))
    return {w: sorted(ids) for w, ids in sorted(worlds.items())}


# ------------------------------------------------------------------ meshes
def torus_mesh(major, minor, sides=32, rings=10, name="Torus"):
    b = cc.MeshBuilder(name)
    for i in range(rings + 1):
        v = 2 * math.pi * i / rings
        for k in range(sides + 1):
            u = 2 * math.pi * k / sides
            r = major + minor * math.cos(v)
            b.vert([r * math.cos(u), minor * math.sin(v), r * math.sin(u)],
                   [math.cos(v) * math.cos(u), math.sin(v), math.cos(v) * math.sin(u)], (k / sides, i / rings))
    for i in range(rings):
        for k in range(sides):
            a = i * (sides + 1) + k
            b.quad(a, a + 1, a + sides + 2, a + sides + 1)
    return b.json()


def tube_mesh(points, radius, sides=12, name="Tube"):
    """A tube swept along a polyline, its rings kept level so a slide does not twist."""
    b = cc.MeshBuilder(name)
    n = len(points)
    for i, p in enumerate(points):
        q0 = points[max(0, i - 1)]
        q1 = points[min(n - 1, i + 1)]
        t = cc.norm([q1[j] - q0[j] for j in range(3)])
        side = cc.norm([t[2], 0.0, -t[0]]) if abs(t[0]) + abs(t[2]) > 1e-6 else [1.0, 0.0, 0.0]
        up = [t[1] * side[2] - t[2] * side[1], t[2] * side[0] - t[0] * side[2], t[0] * side[1] - t[1] * side[0]]
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            nrm = [math.cos(a) * side[j] + math.sin(a) * up[j] for j in range(3)]
            b.vert([p[j] + radius * nrm[j] for j in range(3)], nrm, (k / sides, i / (n - 1)))
    for i in range(n - 1):
        for k in range(sides):
            a = i * (sides + 1) + k
            b.quad(a, a + sides + 1, a + sides + 2, a + 1)
    return b.json()


def slide_path(height, turns, radius, drop_out):
    pts = []
    steps = int(28 * turns)
    for i in range(steps + 1):
        f = i / steps
        a = 2 * math.pi * turns * f
        pts.append([radius * math.cos(a), height * (1 - f) + 0.6, radius * math.sin(a)])
    # The run-out into the pool.
    last = pts[-1]
    for i in range(1, 7):
        pts.append([last[0] + drop_out * i / 6, 0.6 - 0.05 * i, last[2] - 0.4 * i])
    return pts


def star_sprite(lit):
    size = 64
    cx = cy = size / 2

    def inside(x, y, scale):
        dx, dy = (x - cx) / scale, (cy - y) / scale
        r = math.hypot(dx, dy)
        if r < 1e-6:
            return True
        a = math.atan2(dy, dx) - math.pi / 2
        k = (a % (2 * math.pi / 5)) / (2 * math.pi / 5)
        edge = 0.45 + 0.55 * abs(2 * k - 1) ** 1.6
        return r < 29 * edge

    def pixel(x, y):
        if inside(x + 0.5, y + 0.5, 1.0):
            if inside(x + 0.5, y + 0.5, 1.22):
                return [255, 221, 60, 255] if lit else [92, 118, 150, 255]
            return [255, 250, 235, 255] if lit else [220, 232, 245, 255]
        return [0, 0, 0, 0]
    return size, size, pixel


def rounded_sprite(w, h, radius, fill, border, bw):
    fr, fg, fb = cc.hex_rgb(fill)
    br, bg, bb = cc.hex_rgb(border)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        dx = max(radius - px, 0, px - (w - radius))
        dy = max(radius - py, 0, py - (h - radius))
        d = math.hypot(dx, dy)
        if d > radius:
            return [0, 0, 0, 0]
        alpha = 255 if d < radius - 1 else int(255 * (radius - d))
        inner = d < radius - bw and bw < px < w - bw and bw < py < h - bw
        shade = 1.0 - 0.18 * (py / h)
        if inner:
            return [fr * shade, fg * shade, fb * shade, alpha]
        return [br, bg, bb, alpha]
    return w, h, pixel


def water_texture(x, y, n=64):
    u, v = 2 * math.pi * x / n, 2 * math.pi * y / n
    r = 0.5 + 0.25 * math.sin(u * 2 + math.sin(v * 3)) + 0.25 * math.sin(v * 2 + math.cos(u * 3) * 1.3)
    glint = max(0.0, r - 0.8) * 3.2
    return [30 + 25 * r + 170 * glint, 150 + 50 * r + 90 * glint, 225 + 25 * r + 20 * glint, 255]


def write_assets(worlds):
    m = WM + "/Meshes/"
    cc.write_json(m + "Sea.mesh.json", cc.plane_mesh(600.0, 260.0, 24, 40.0, "WorldMapSea"))
    cc.write_json(m + "Island.mesh.json", cc.island_mesh(6.0, 1.4, "WorldMapIsland"))
    cc.write_json(m + "IslandLarge.mesh.json", cc.island_mesh(9.0, 1.8, "WorldMapIslandLarge"))
    cc.write_json(m + "Hill.mesh.json", cc.sphere_mesh(4.0, 8, 16, 0.5, "WorldMapHill"))
    cc.write_json(m + "PalmTrunk.mesh.json", cc.palm_trunk())
    cc.write_json(m + "PalmLeaves.mesh.json", cc.palm_leaves())
    cc.write_json(m + "Pad.mesh.json", cc.cylinder_mesh(1.5, 1.35, 0.0, 0.55, 28, name="LevelPad"))
    cc.write_json(m + "PadRim.mesh.json", torus_mesh(1.45, 0.22, 28, 8, "LevelPadRim"))
    cc.write_json(m + "LockedPad.mesh.json", cc.cylinder_mesh(1.35, 1.2, 0.0, 0.35, 8, name="LockedPad"))
    cc.write_json(m + "Ring.mesh.json", torus_mesh(2.1, 0.16, 36, 6, "GlowRing"))
    cc.write_json(m + "Buoy.mesh.json", torus_mesh(0.75, 0.32, 24, 10, "AvatarBuoy"))
    cc.write_json(m + "Head.mesh.json", cc.sphere_mesh(0.42, 8, 14, 1.0, "AvatarHead"))
    cc.write_json(m + "Body.mesh.json", cc.cylinder_mesh(0.38, 0.3, 0.0, 0.9, 14, name="AvatarBody"))
    cc.write_json(m + "Pool.mesh.json", cc.disc_mesh(3.2, 32, "SlidePool"))
    cc.write_json(m + "Tower.mesh.json", cc.cylinder_mesh(0.9, 0.7, 0.0, 7.0, 10, name="SlideTower"))
    cc.write_json(m + "Slide.mesh.json", tube_mesh(slide_path(7.2, 1.25, 2.6, 5.0), 0.55, 12, "SlideTube"))
    cc.write_json(m + "Cloud.mesh.json", cc.sphere_mesh(4.0, 6, 12, 0.45, "WorldMapCloud"))
    cc.write_json(m + "Path.mesh.json", cc.sphere_mesh(0.35, 4, 8, 0.4, "PathDot"))

    t = WM + "/Textures/"
    cc.write_png(t + "sea.png", 64, 64, water_texture)
    cc.write_png(t + "bark.png", 16, 32, lambda x, y: [160 - 30 * ((y // 4) % 2), 112 - 20 * ((y // 4) % 2), 64, 255])

    s = WM + "/Sprites/"
    cc.write_png(s + "star_on.png", *star_sprite(True))
    cc.write_png(s + "star_off.png", *star_sprite(False))
    cc.write_png(s + "label.png", *rounded_sprite(96, 64, 22, "#FFFFFF", "#1A6FD1", 5))
    cc.write_png(s + "panel.png", *rounded_sprite(200, 140, 36, "#2A95E5", "#FFFFFF", 7))
    cc.write_png(s + "button_green.png", *rounded_sprite(160, 72, 30, "#5CCB4F", "#FFFFFF", 5))
    cc.write_png(s + "button_orange.png", *rounded_sprite(160, 72, 30, "#FF9F1C", "#FFFFFF", 5))
    cc.write_png(s + "banner.png", *rounded_sprite(320, 80, 36, "#FFB703", "#FFFFFF", 6))

    mats = {
        "Sea": {"color": "#3FB8FF", "mainTexture": t + "sea", "textureScroll": [0.01, 0.02]},
        "Trunk": {"color": "#FFFFFF", "mainTexture": t + "bark"},
        "Leaf": {"color": "#2DBB4C"},
        "Cloud": {"color": "#FFFFFF", "shader": "Unlit/Color"},
        "Locked": {"color": "#8FA3B8"},
        "Rim": {"color": "#FFFFFF"},
        "Ring": {"color": "#FFF37A", "shader": "Unlit/Color"},
        "Pool": {"color": "#6FE3FF", "shader": "Unlit/Color"},
        "Tower": {"color": "#FFFFFF"},
        "Buoy": {"color": "#FF3B30"},
        "Skin": {"color": "#FFD1A4"},
        "Shirt": {"color": "#2A7BFF"},
        "Path": {"color": "#FFFFFF"},
    }
    for w, c in WORLD_COLOURS.items():
        mats["World%d_Pad" % w] = {"color": c["pad"]}
        mats["World%d_Sand" % w] = {"color": c["sand"]}
        mats["World%d_Grass" % w] = {"color": c["grass"]}
        mats["World%d_Slide" % w] = {"color": c["slide"]}
        mats["World%d_Slide2" % w] = {"color": c["slide2"]}
    for name, mat in mats.items():
        mat = dict(mat)
        mat["name"] = "WorldMap " + name
        cc.write_json(WM + "/Materials/%s.material.json" % name, mat)
    cc.write_json(WM + "/Materials/Sky.material.json", {
        "name": "WorldMap Sky", "shader": "Skybox/Gradient",
        "colors": {"_SkyZenith": [0.16, 0.55, 1.0, 1], "_SkyHorizon": [0.8, 0.94, 1.0, 1],
                   "_SkyGround": [0.2, 0.6, 0.9, 1]}})


def mat(name):
    return WM + "/Materials/" + name


def obj(name, mesh, material, position, rotation=(0, 0, 0), scale=(1, 1, 1), active=True, extra=None):
    o = {"name": name, "position": [round(v, 3) for v in position], "rotation": list(rotation),
         "scale": [round(v, 3) for v in scale],
         "components": [{"type": "MeshFilter", "sharedMesh": WM + "/Meshes/" + mesh},
                        {"type": "MeshRenderer", "sharedMaterials": [material], "castShadows": False}]}
    if not active:
        o["active"] = False
    if extra:
        o["components"] += extra
    return o


def palm(name, pos, yaw, size):
    return {"name": name, "position": [round(v, 3) for v in pos], "rotation": [0, round(yaw, 1), 0],
            "scale": [size, size, size], "children": [
                obj("Trunk", "PalmTrunk.mesh.json", mat("Trunk"), (0, 0, 0)),
                obj("Leaves", "PalmLeaves.mesh.json", mat("Leaf"), (0, 0, 0))]}


def node_position(world, index):
    """Level `index` (0-based in its world) on a winding road along the world's islands."""
    x = (world - 1) * WORLD_SPAN + index * NODE_STEP
    z = 5.0 * math.sin(index * 0.9 + world) + 2.0 * math.sin(index * 0.37)
    return (x, 1.0, z)


def world_origin(world):
    return ((world - 1) * WORLD_SPAN, 0.0, 0.0)


# ------------------------------------------------------------------ "Level_selection"
def map_scenery(worlds):
    rnd = random.Random(7)
    kids = [obj("Sea", "Sea.mesh.json", mat("Sea"), (WORLD_SPAN * 1.2, 0, 10),
                extra=[{"type": "BoxCollider", "size": [600, 0.2, 260], "center": [0, -0.1, 0]}])]
    for w, ids in worlds.items():
        c = "World%d" % w
        count = len(ids)
        # One island under every second or third level, larger ones now and then.
        for i in range(0, count, 2):
            x, _, z = node_position(w, i)
            large = i % 6 == 0
            kids.append(obj("%s Island %d" % (c, i), "IslandLarge.mesh.json" if large else "Island.mesh.json",
                            mat(c + "_Sand"), (x + 3.0, -0.7, z + 1.0)))
            kids.append(obj("%s Hill %d" % (c, i), "Hill.mesh.json", mat(c + "_Grass"),
                            (x + 3.0 + rnd.uniform(-1, 1), 0.1, z + 4.5 + rnd.uniform(0, 1.5)),
                            scale=(1.0, 0.8, 0.8) if large else (0.6, 0.6, 0.6)))
            for k in range(3 if large else 2):
                a = rnd.uniform(0, math.pi)
                rr = (6.5 if large else 4.0) * rnd.uniform(0.7, 0.95)
                kids.append(palm("%s Palm %d_%d" % (c, i, k), (x + 3.0 + math.cos(a) * rr, 0.6, z + 2.5 + math.sin(a) * rr * 0.7),
                                 rnd.uniform(0, 360), rnd.uniform(0.3, 0.45)))
        # Slides: a tower with a spiral into a pool, a few per world.
        for s in range(3):
            i = 3 + s * 6
            if i >= count:
                break
            x, _, z = node_position(w, i)
            base = (x + 1.0, 0.2, z + 11.0 + rnd.uniform(0, 3))
            kids.append({"name": "%s Slide %d" % (c, s), "position": [round(v, 3) for v in base],
                         "rotation": [0, round(rnd.uniform(-40, 40), 1), 0], "children": [
                             obj("Tower", "Tower.mesh.json", mat("Tower"), (0, 0, 0)),
                             obj("Tube", "Slide.mesh.json", mat(c + ("_Slide" if s % 2 == 0 else "_Slide2")), (0, 0, 0)),
                             obj("Pool", "Pool.mesh.json", mat("Pool"), (5.6, 0.15, -2.6))]})
        # Clouds far behind.
        for k in range(4):
            x0 = world_origin(w)[0]
            kids.append(obj("%s Cloud %d" % (c, k), "Cloud.mesh.json", mat("Cloud"),
                            (x0 + k * 30 + rnd.uniform(0, 10), 14 + rnd.uniform(0, 4), 45 + rnd.uniform(0, 10)),
                            scale=(2.2, 1.0, 1.2)))
    return kids


def gate_notice():
    def rect(amin, amax, pos, size):
        return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "anchoredPosition": pos, "sizeDelta": size}

    def text(name, value, size, pos, fsize, color="#FFFFFF"):
        return {"name": name, "components": [rect([0.5, 0.5], [0.5, 0.5], pos, size),
                                              {"type": "Text", "text": value, "fontSize": fsize, "fontName": FONT,
                                               "alignment": "MiddleCenter", "color": color, "raycastTarget": False}]}
    return {"name": "Level Gate", "layer": "UI", "active": False, "components": [
        {"type": "Canvas", "sortingOrder": 20},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5},
        {"type": "GraphicRaycaster"},
        {"type": "CanvasGroup", "alpha": 0},
        {"type": "LevelGateViewController", "canvasGroup": "Level_selection/Level Gate/Panel",
         "textCurrentLevel": "Level_selection/Level Gate/Panel/Current",
         "textRequiredLevel": "Level_selection/Level Gate/Panel/Required"}],
        "children": [
            {"name": "Panel", "components": [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [560, 330]),
                                             {"type": "Image", "sprite": WM + "/Sprites/panel"},
                                             {"type": "CanvasGroup"}],
             "children": [
                 text("Title", "More levels ahead!", [520, 60], [0, 115], 40),
                 text("CurrentCaption", "Your level", [240, 40], [-130, 45], 26, "#E3F6FF"),
                 text("RequiredCaption", "Needed", [240, 40], [130, 45], 26, "#E3F6FF"),
                 text("Current", "1", [200, 80], [-130, -10], 64, "#FFF6C2"),
                 text("Required", "1", [200, 80], [130, -10], 64, "#FFF6C2"),
                 {"name": "Close", "components": [rect([0.5, 0.5], [0.5, 0.5], [0, -115], [220, 72]),
                                                  {"type": "Image", "sprite": WM + "/Sprites/button_green"},
                                                  {"type": "Button"},
                                                  {"type": "MGButtonAction", "onClick": [
                                                      {"mTarget": "Level_selection/Level Gate",
                                                       "mMethodName": "StartTransitionOut"}]}],
                  "children": [text("Label", "OK", [200, 60], [0, 0], 40)]}]}]}


def level_selection_scene(worlds):
    last_world = max(worlds)
    last_x = node_position(last_world, len(worlds[last_world]) - 1)[0]
    root = {"name": "Level_selection", "components": [
        {"type": "SceneContainerObject", "startingSceneName": "Level_selection",
         "disableIfLoadingFromElsewhere": True}],
        "children": [
            {"name": "Environment", "components": [{
                "type": "EnvironmentSettings", "fog": True, "fogMode": "Linear", "fogColor": [0.8, 0.93, 1.0, 1],
                "fogStartDistance": 60, "fogEndDistance": 170, "ambientLight": [0.6, 0.62, 0.66, 1],
                "skyZenith": [0.16, 0.55, 1.0, 1], "skyHorizon": [0.8, 0.94, 1.0, 1],
                "skyGround": [0.2, 0.6, 0.9, 1], "shadowDistance": 0}]},
            {"name": "Sun Light", "rotation": [50, -25, 0],
             "components": [{"type": "Light", "color": "#FFF6E0", "intensity": 1.1}]},
            {"name": "World Camera", "position": [0, 1, 0], "components": [
                {"type": "WorldCamera", "BoundsLower": [0, 1, -2], "BoundsUpper": [round(last_x, 2), 1, 4],
                 "Smoothing": 0.18}],
             "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 21, -19],
                           "rotation": [48, 0, 0], "components": [
                               {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 400,
                                "clearFlags": "Skybox", "depth": 0},
                               {"type": "PhysicsRaycaster"}]}]},
            {"name": "Map", "components": [{"type": "WorldController", "levelGatePopup": "Level_selection/Level Gate"}],
             "children": map_scenery(worlds)},
            {"name": "Avatar", "position": list(node_position(1, 0)), "scale": [1.5, 1.5, 1.5], "components": [
                {"type": "WorldAvatar", "JumpHeight": 2.2, "JumpDuration": 0.45}],
             "children": [
                 # Beside the level's pad, so its number stays readable.
                 obj("Buoy", "Buoy.mesh.json", mat("Buoy"), (-1.3, 0.75, 0.6)),
                 obj("Body", "Body.mesh.json", mat("Shirt"), (-1.3, 0.5, 0.6)),
                 obj("Head", "Head.mesh.json", mat("Skin"), (-1.3, 1.75, 0.6))]},
            gate_notice(),
        ]}
    return {"//": "The world map's landscape: sea, islands, palms and slides, the map controller, its camera "
                  "rig, the avatar and the level gate notice. The levels come with the world scenes.",
            "objects": [root]}


# ------------------------------------------------------------------ "Level_selection_worldN"
def node(world, index, level_id, count, root):
    x, y, z = node_position(world, index)
    path = "%s/Node %d" % (root, level_id)
    neighbours = [None, None, None, None]
    if index > 0:
        neighbours[0] = "%s/Node %d" % (root, level_id - 1)
    if index < count - 1:
        neighbours[2] = "%s/Node %d" % (root, level_id + 1)
    # Up and down lead to whichever neighbour on the road lies clearly north or south.
    for other, offset in ((index - 1, -1), (index + 1, 1)):
        if 0 <= other < count:
            dz = node_position(world, other)[2] - z
            if dz > 2.5 and neighbours[1] is None:
                neighbours[1] = "%s/Node %d" % (root, level_id + offset)
            elif dz < -2.5 and neighbours[3] is None:
                neighbours[3] = "%s/Node %d" % (root, level_id + offset)
    label_rt = {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [200, 150]}

    def ui(name, pos, size, comps, children=None):
        o = {"name": name, "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                           "anchoredPosition": pos, "sizeDelta": size}] + comps}
        if children:
            o["children"] = children
        return o
    stars = []
    for k in range(3):
        sx = (k - 1) * 56
        sy = 46 if k == 1 else 36
        star = path + "/Label/Canvas/Stars/Star%d" % k
        stars.append(ui("Star%d" % k, [sx, sy], [54, 54], [{"type": "WorldLevelNodeStar",
                                                           "ImageOn": star + "/On", "ImageOff": star + "/Off"}],
                        [ui("Off", [0, 0], [54, 54], [{"type": "Image", "sprite": WM + "/Sprites/star_off",
                                                        "raycastTarget": False}]),
                         ui("On", [0, 0], [54, 54], [{"type": "Image", "sprite": WM + "/Sprites/star_on",
                                                       "raycastTarget": False, "enabled": False}])]))
    # The label faces the camera from above the pad; its canvas sits under a plain holder so the
    # canvas's own rect does not move it.
    canvas = path + "/Label/Canvas"
    label = {"name": "Label", "position": [0, 2.4, -0.3], "rotation": [48, 0, 0], "children": [
        {"name": "Canvas", "scale": [0.02, 0.02, 0.02],
         "components": [label_rt, {"type": "Canvas", "renderMode": "WorldSpace"}],
         "children": [
             ui("Plate", [0, -22], [120, 80], [{"type": "Image", "sprite": WM + "/Sprites/label",
                                                "raycastTarget": False}]),
             ui("Number", [0, -22], [120, 80], [{"type": "Text", "text": str(level_id), "fontSize": 52,
                                                 "fontName": FONT, "alignment": "MiddleCenter",
                                                 "color": "#0B4F9C", "raycastTarget": False}]),
             ui("Stars", [0, 0], [200, 150], [{"type": "CanvasGroup", "alpha": 0},
                                              {"type": "WorldLevelNodeStars",
                                               "StarObjects": [canvas + "/Stars/Star%d" % k for k in range(3)],
                                               "groupAlpha": canvas + "/Stars"}], stars)]}]}
    c = "World%d" % world
    return {"name": "Node %d" % level_id, "position": [round(x, 3), y, round(z, 3)], "components": [
        {"type": "WorldLevelNode", "Neighbors": neighbours, "IndexText": path + "/Label/Canvas/Number",
         "StarsObject": path + "/Label/Canvas/Stars", "GeometryObject": path, "NewLevelEffect": path + "/Ring",
         "SelectedScale": 1.3},
        {"type": "WorldLevelNodeGeometry", "LockedMesh": path + "/Locked", "UnlockedMesh": path + "/Open"},
        {"type": "SphereCollider", "radius": 1.8, "center": [0, 0.5, 0]}],
        "children": [
            obj("Open", "Pad.mesh.json", mat(c + "_Pad"), (0, 0, 0), extra=None),
            obj("Rim", "PadRim.mesh.json", mat("Rim"), (0, 0.55, 0)),
            obj("Locked", "LockedPad.mesh.json", mat("Locked"), (0, 0.58, 0)),
            obj("Ring", "Ring.mesh.json", mat("Ring"), (0, 0.3, 0),
                extra=[{"type": "GlowRingAnimation", "RevealSpeed": 0.45, "HideSpeed": 0.3}]),
            label]}


def world_scene(world, ids):
    root = "Level_selection_world%d" % world
    count = len(ids)
    nodes = [node(world, i, level_id, count, root) for i, level_id in enumerate(ids)]
    # Dots on the water between the levels: the road the avatar hops along.
    dots = []
    for i in range(count - 1):
        a, b = node_position(world, i), node_position(world, i + 1)
        for k in (1, 2):
            f = k / 3
            dots.append(obj("Dot %d_%d" % (ids[i], k), "Path.mesh.json", mat("Path"),
                            (a[0] + (b[0] - a[0]) * f, 0.45, a[2] + (b[2] - a[2]) * f)))
    return {"//": "World %d's levels on the map, in level order." % world,
            "objects": [{"name": root, "components": [
                {"type": "SceneContainerObject", "startingSceneName": root, "disableIfLoadingFromElsewhere": True},
                {"type": "LevelNodesContainer", "levelNodes": ["%s/Node %d" % (root, i) for i in ids]}],
                "children": nodes + [{"name": "Road", "children": dots}]}]}


# ------------------------------------------------------------------ templates for the menu scene
def level_selection_template():
    def rect(amin, amax, pos, size, pivot=None):
        r = {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "anchoredPosition": pos, "sizeDelta": size}
        if pivot:
            r["pivot"] = pivot
        return r

    def label(text, size):
        return {"name": "Label", "components": [rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                                {"type": "Text", "text": text, "fontSize": size, "fontName": FONT,
                                                 "alignment": "MiddleCenter", "color": "#FFFFFF",
                                                 "raycastTarget": False}]}
    return {"//": "The level selection screen over the world map: a title banner and the play button. Its "
                  "links to the selection screen, the store and the shop popups are set where it is placed.",
            "name": "LevelSelection", "active": False, "components": [
                rect([0, 0], [1, 1], [0, 0], [0, 0]),
                {"type": "CanvasGroup", "alpha": 0},
                {"type": "SceneContainerObject", "startingSceneName": "LevelSelectionViewController"},
                {"type": "LevelSelectionViewController"}],
            "children": [
                # Between the top bar's level pill and its gold counter, so neither covers an end.
                {"name": "Banner", "components": [rect([0.5, 1], [0.5, 1], [-45, -60], [380, 84]),
                                                  {"type": "Image", "sprite": WM + "/Sprites/banner",
                                                   "raycastTarget": False}],
                 "children": [label("Choose a level", 40)]},
                {"name": "Play", "components": [rect([1, 0], [1, 0], [-150, 70], [240, 96]),
                                                {"type": "Image", "sprite": WM + "/Sprites/button_green"},
                                                {"type": "Button"},
                                                {"type": "MGButtonAudio", "clickSound": "sfx_gui_levelstart"},
                                                {"type": "MGButtonAction", "onClick": [
                                                    {"mTarget": "Play", "mMethodName": "OnClick"},
                                                    {"mTarget": ".", "mMethodName": "OnPlayButtonClick"}]}],
                 "children": [label("Play", 46)]}]}


def loader_template(worlds):
    return {"//": "Loads the world map's scenes into the menu scene; its scene initializer is set where it is placed.",
            "name": "LevelSelectionLoader", "components": [
                {"type": "LevelSelectionLoader",
                 "SceneNames": ["Level_selection"] + ["Level_selection_world%d" % w for w in worlds]}]}


def main():
    worlds = sheet_levels()
    write_assets(worlds)
    cc.write_json("Scenes/Level_selection.scene.json", level_selection_scene(worlds))
    for w, ids in worlds.items():
        cc.write_json("Scenes/Level_selection_world%d.scene.json" % w, world_scene(w, ids))
    cc.write_template("Templates/WorldMap/LevelSelection.template.json", cc.mark_optional(level_selection_template()))
    cc.write_template("Templates/WorldMap/LevelSelectionLoader.template.json", cc.mark_optional(loader_template(worlds)))


if __name__ == "__main__":
    main()
