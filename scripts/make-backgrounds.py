#!/usr/bin/env python3
"""Generates the world backgrounds: scenery meshes, materials and textures under resources/Backgrounds/,
the scenes "GameBackground_World_1" to "_3" with their "_lowend" variants, and the track preview scene
resources/Scenes/TrackPreview.scene.json. Deterministic.

A background is a sea with islands, palms, clouds and a sun, tiled along x and drawn by its own camera
(layer "Background") that follows the race camera at a quarter of its movement. Each world has its own
look: world 1 a blue midday lagoon, world 2 a peach afternoon with pink peaks, world 3 a turquoise
jungle lagoon under a golden sky with smoking volcanoes.
"""
import math
import random

import content_common as cc

BG = "Backgrounds"
TILE = 400.0
BACKGROUND_LAYER = 14

WORLDS = {
    1: {"zenith": "#1F7CFF", "horizon": "#BDEBFF", "ground": "#1E8FE0", "sea": "#36B8FF", "sand": "#F6DC9E",
        "grass": "#3CCB4C", "rock": "#C9A070", "leaf": "#2DB84A", "sun": "#FFE45C", "fog": [0.74, 0.9, 1.0, 1],
        "light": "#FFF6E0", "ambient": [0.52, 0.56, 0.62, 1], "peak": None},
    2: {"zenith": "#3B6CFF", "horizon": "#FFD9A6", "ground": "#2A7FD8", "sea": "#2E9BFF", "sand": "#FFE0B0",
        "grass": "#5BD16B", "rock": "#E27AA8", "leaf": "#36C05A", "sun": "#FFB35C", "fog": [0.86, 0.86, 0.95, 1],
        "light": "#FFE6C8", "ambient": [0.56, 0.52, 0.6, 1], "peak": "#C0608F"},
    3: {"zenith": "#1FB4F0", "horizon": "#FFF1B0", "ground": "#0E9C92", "sea": "#22E0C4", "sand": "#F2C060",
        "grass": "#1E9E3A", "rock": "#5A4438", "leaf": "#138A30", "sun": "#FFA726", "fog": [0.86, 0.96, 0.86, 1],
        "light": "#FFEBC8", "ambient": [0.56, 0.56, 0.5, 1], "peak": None, "volcano": "#54403A",
        "lava": "#FF5A1F", "smoke": "#E8E4DC", "jungle": True},
}


def c01(h, a=1.0):
    r, g, b = cc.hex_rgb(h)
    return [round(r / 255, 4), round(g / 255, 4), round(b / 255, 4), a]


def write_assets():
    cc.write_json(BG + "/Meshes/Sea.mesh.json", cc.plane_mesh(TILE, 1400.0, 20, 30.0, "Sea"))
    cc.write_json(BG + "/Meshes/IslandSmall.mesh.json", cc.island_mesh(18.0, 4.0, "IslandSmall"))
    cc.write_json(BG + "/Meshes/IslandLarge.mesh.json", cc.island_mesh(45.0, 9.0, "IslandLarge"))
    cc.write_json(BG + "/Meshes/Hill.mesh.json", cc.sphere_mesh(30.0, 8, 16, 0.45, "Hill"))
    cc.write_json(BG + "/Meshes/Peak.mesh.json", cc.cone_mesh(60.0, 70.0, 24, "Peak"))
    cc.write_json(BG + "/Meshes/PalmTrunk.mesh.json", cc.palm_trunk())
    cc.write_json(BG + "/Meshes/PalmLeaves.mesh.json", cc.palm_leaves())
    cc.write_json(BG + "/Meshes/Cloud.mesh.json", cc.sphere_mesh(10.0, 6, 12, 0.45, "Cloud"))
    cc.write_json(BG + "/Meshes/Sun.mesh.json", cc.disc_mesh(45.0, 40, "Sun"))
    cc.write_json(BG + "/Meshes/Volcano.mesh.json", cc.cylinder_mesh(75.0, 13.0, 0.0, 85.0, 28, name="Volcano"))
    cc.write_json(BG + "/Meshes/Crater.mesh.json", cc.cylinder_mesh(14.0, 8.0, 83.0, 91.0, 28, name="Crater"))

    def water(x, y, n=64):
        u, v = 2 * math.pi * x / n, 2 * math.pi * y / n
        r = 0.5 + 0.25 * math.sin(u * 3 + math.sin(v * 2)) + 0.25 * math.sin(v * 2 + math.cos(u * 2) * 1.5)
        glint = max(0.0, r - 0.82) * 3.0
        return [20 + 30 * r + 160 * glint, 110 + 60 * r + 110 * glint, 205 + 40 * r + 40 * glint, 255]
    cc.write_png(BG + "/Textures/sea.png", 64, 64, water)
    cc.write_png(BG + "/Textures/bark.png", 16, 32,
                 lambda x, y: [150 - 30 * ((y // 4) % 2), 105 - 20 * ((y // 4) % 2), 60, 255])

    for w, c in WORLDS.items():
        mats = {
            "Sea": {"color": c["sea"], "mainTexture": BG + "/Textures/sea", "textureScroll": [0.01, 0.03]},
            "Sand": {"color": c["sand"]},
            "Grass": {"color": c["grass"]},
            "Rock": {"color": c["rock"]},
            "Leaf": {"color": c["leaf"]},
            "Trunk": {"color": "#FFFFFF", "mainTexture": BG + "/Textures/bark"},
            "Cloud": {"color": "#FFFFFF", "shader": "Unlit/Color"},
            "Sun": {"color": c["sun"], "shader": "Unlit/Color"},
            "Peak": {"color": c["peak"] or c["rock"]},
        }
        if c.get("volcano"):
            mats["Volcano"] = {"color": c["volcano"]}
            mats["Lava"] = {"color": c["lava"], "shader": "Unlit/Color"}
            mats["Smoke"] = {"color": c["smoke"], "shader": "Unlit/Color"}
        for name, m in mats.items():
            m = dict(m)
            m["name"] = "World%d %s" % (w, name)
            cc.write_json("%s/Materials/World%d_%s.material.json" % (BG, w, name), m)
        cc.write_json("%s/Materials/World%d_Sky.material.json" % (BG, w), {
            "name": "World%d Sky" % w, "shader": "Skybox/Gradient",
            "colors": {"_SkyZenith": c01(c["zenith"]), "_SkyHorizon": c01(c["horizon"]), "_SkyGround": c01(c["ground"])}})


def obj(name, mesh, material, position, rotation=(0, 0, 0), scale=(1, 1, 1)):
    return {"name": name, "layer": "Background", "static": True, "position": [round(v, 3) for v in position],
            "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "sharedMesh": BG + "/Meshes/" + mesh},
                           {"type": "MeshRenderer", "sharedMaterials": [material], "castShadows": False}]}


def palm(name, w, pos, yaw, size):
    return {"name": name, "layer": "Background", "position": [round(v, 3) for v in pos], "rotation": [0, yaw, 0],
            "scale": [size, size, size], "children": [
                obj("Trunk", "PalmTrunk.mesh.json", "%s/Materials/World%d_Trunk" % (BG, w), (0, 0, 0)),
                obj("Leaves", "PalmLeaves.mesh.json", "%s/Materials/World%d_Leaf" % (BG, w), (0, 0, 0))]}


def tile(w, lowend):
    rnd = random.Random(100 + w)
    mat = lambda n: "%s/Materials/World%d_%s" % (BG, w, n)
    kids = [
        {"name": "Start", "position": [-TILE / 2, 0, 0]},
        {"name": "End", "position": [TILE / 2, 0, 0]},
        {"name": "TrackSpaceOrigin", "position": [0, 0, 0]},
        obj("Sea", "Sea.mesh.json", mat("Sea"), (0, 0, 600)),
    ]
    islands = 2 if lowend else 4
    for i in range(islands):
        x = -TILE / 2 + TILE * (i + 0.5) / islands + rnd.uniform(-30, 30)
        z = rnd.uniform(90, 260) if i % 2 == 0 else rnd.uniform(300, 520)
        large = i % 2 == 1
        kids.append(obj("Island%d" % i, "IslandLarge.mesh.json" if large else "IslandSmall.mesh.json", mat("Sand"),
                        (x, 0, z)))
        kids.append(obj("Hill%d" % i, "Hill.mesh.json", mat("Grass"),
                        (x + rnd.uniform(-6, 6), 1.0 if large else 0.0, z + rnd.uniform(-4, 8)),
                        scale=(1.0, 1.0, 1.0) if large else (0.45, 0.6, 0.45)))
        palms = 3 if lowend else (6 if large else 3)
        if WORLDS[w].get("jungle") and not lowend:
            palms *= 2
        for k in range(palms):
            a = rnd.uniform(0, 2 * math.pi)
            rr = (30.0 if large else 11.0) * rnd.uniform(0.55, 0.95)
            y = (5.5 if large else 2.2)
            kids.append(palm("Palm%d_%d" % (i, k), w, (x + math.cos(a) * rr, y, z + math.sin(a) * rr * 0.6),
                             rnd.uniform(0, 360), rnd.uniform(0.9, 1.4)))
    if WORLDS[w]["peak"]:
        kids.append(obj("Peak", "Peak.mesh.json", mat("Peak"), (rnd.uniform(-80, 80), -5, 800)))
    if WORLDS[w].get("volcano"):
        for k in range(1 if lowend else 2):
            vx, vz = -TILE / 4 + TILE / 2 * k + rnd.uniform(-40, 40), rnd.uniform(640, 780)
            size = rnd.uniform(0.8, 1.1)
            kids.append(obj("Volcano%d" % k, "Volcano.mesh.json", mat("Volcano"), (vx, -4, vz), scale=(size, size, size)))
            kids.append(obj("Crater%d" % k, "Crater.mesh.json", mat("Lava"), (vx, -4, vz), scale=(size, size, size)))
            for j in range(0 if lowend else 4):
                kids.append(obj("Smoke%d_%d" % (k, j), "Cloud.mesh.json", mat("Smoke"),
                                (vx + j * 9.0 * size + rnd.uniform(-3, 3), -4 + (95 + j * 16) * size, vz + j * 6.0),
                                scale=(1.0 + 0.45 * j, 1.0 + 0.3 * j, 1.0 + 0.45 * j)))
    if not lowend:
        for k in range(5):
            kids.append(obj("Cloud%d" % k, "Cloud.mesh.json", mat("Cloud"),
                            (-TILE / 2 + TILE * k / 5 + rnd.uniform(0, 40), rnd.uniform(70, 130), rnd.uniform(650, 950)),
                            scale=(rnd.uniform(2.0, 3.5), 1.0, 1.3)))
    return {"name": "Tile", "active": False, "components": [
        {"type": "BackgroundSegment", "Start": "Scenery/Tile/Start", "End": "Scenery/Tile/End",
         "TrackSpaceOrigin": "Scenery/Tile/TrackSpaceOrigin"}], "children": kids}


def probes(name, c, fog_start, fog_end, world):
    return {"name": name, "components": [{
        "type": "LightProbes", "GlobalColor": [1, 1, 1, 1], "Skybox": "%s/Materials/World%d_Sky" % (BG, world),
        "IsFogEnabled": True, "FogColor": c["fog"], "FogMode": "Linear", "FogStartDistance": fog_start,
        "FogEndDistance": fog_end}]}


def background_scene(w, lowend):
    c = WORLDS[w]
    cam = "Background Camera"
    return {"//": "World %d's background%s: sea, islands and palms drawn behind the race." %
                  (w, " for low-end devices" if lowend else ""),
            "objects": [
                {"name": "Environment", "components": [{
                    "type": "EnvironmentSettings", "fog": True, "fogMode": "Linear", "fogColor": c["fog"],
                    "fogStartDistance": 300, "fogEndDistance": 2600, "ambientLight": c["ambient"],
                    "skyZenith": c01(c["zenith"]), "skyHorizon": c01(c["horizon"]), "skyGround": c01(c["ground"]),
                    "shadowDistance": 70}]},
                {"name": "Sun Light", "rotation": [38, -30, 0],
                 "components": [{"type": "Light", "color": c["light"], "intensity": 1.05}]},
                {"name": cam, "position": [0, 12, -20], "components": [
                    {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 1, "farClipPlane": 4000, "depth": -10,
                     "clearFlags": "Skybox", "cullingMask": 1 << BACKGROUND_LAYER},
                    {"type": "BackgroundCamera", "MovementRatio": [0.25, 0.25, 0.25], "LimitFalloff": 2,
                     "BackgroundProbes": cam + "/Background Probes", "ForegroundProbes": cam + "/Foreground Probes",
                     "EditorBGProbes": cam + "/Editor Probes", "cameraComponent": cam}],
                 "children": [probes("Background Probes", c, 300, 2600, w), probes("Foreground Probes", c, 120, 650, w),
                              probes("Editor Probes", c, 400, 3000, w)]},
                {"name": "Sun", "layer": "Background", "position": [320, 260, 1300], "components": [
                    {"type": "MeshFilter", "sharedMesh": BG + "/Meshes/Sun.mesh.json"},
                    {"type": "MeshRenderer", "sharedMaterials": ["%s/Materials/World%d_Sun" % (BG, w)],
                     "castShadows": False}]},
                {"name": "Scenery", "components": [{
                    "type": "BackgroundController", "BackgroundSegmentTemplate": "Scenery/Tile",
                    "BackgroundCamera": cam, "Skybox": "%s/Materials/World%d_Sky" % (BG, w),
                    "TileCount": 1 if lowend else 3}],
                 "children": [tile(w, lowend)]},
            ]}


def preview_scene():
    return {"//": "Builds \"Level_1_1\" on world 1's background and looks at its start: the track preview.",
            "objects": [
                {"name": "LevelManager", "components": [
                    {"type": "UpdatableManager", "optional": True},
                    {"type": "LevelManager", "optional": True, "TrackNames": ["Level_1_1"]},
                    {"type": "TrackManager", "segmentSets": [
                        "IPSpecific/Track Data/SegmentSets/World1", "IPSpecific/Track Data/SegmentSets/World2",
                        "IPSpecific/Track Data/SegmentSets/World3"]},
                    {"type": "IngameBackgroundLoader", "DefaultWorldIndex": 1, "LoadSceneMode": "Additive",
                     "LoadAsync": False}]},
                {"name": "Main Camera", "tag": "MainCamera", "position": [14, 60, -24], "components": [
                    {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 1500,
                     "clearFlags": "Depth", "depth": 0, "cullingMask": ~(1 << BACKGROUND_LAYER)},
                    {"type": "TrackPreviewCamera"}]},
            ]}


def main():
    write_assets()
    for w in WORLDS:
        cc.write_json("Scenes/GameBackground_World_%d.scene.json" % w, background_scene(w, False))
        cc.write_json("Scenes/GameBackground_World_%d_lowend.scene.json" % w, background_scene(w, True))
    cc.write_json("Scenes/TrackPreview.scene.json", preview_scene())


if __name__ == "__main__":
    main()
