#!/usr/bin/env python3
"""Writes the race's content: the rider template, a character data asset and template for every
character of the data sheet, a ride template for every ride, their meshes and materials, the race
scenes ("GameEndless", "GameUserCreated"); the in-race interface comes from make-race-screens.py.

The riders are simple and bright (a rounded character on a swim ring, a mattress or a tub) until the
real models come. Run again after changing a recipe; the output is committed.
"""
import json
import math
import os

from content_common import ROOT, MeshBuilder, box_mesh, sphere_mesh, write_json, write_png, write_template

SHEET = os.path.join(ROOT, "IPSpecific", "datasheet_initial.json")
PLAYER = "IPSpecific/Player"

# Colours per character: skin, shirt, hair. Every character of the sheet gets a set in turn.
CHARACTER_COLOURS = [
    ("#F2C29B", "#FF4F79", "#5B3A1E"), ("#D9A27A", "#2E86FF", "#2B1B10"), ("#F5D0B0", "#8E44FF", "#F2C14E"),
    ("#C68863", "#00B894", "#1E1E1E"), ("#F2C29B", "#FF9F1C", "#B5562A"), ("#8D5A3B", "#FFD23F", "#1A1A1A"),
    ("#F5D0B0", "#00CEC9", "#E8E8E8"), ("#D9A27A", "#E84393", "#3D2314"), ("#C68863", "#6C5CE7", "#2B1B10"),
    ("#F2C29B", "#FF3B30", "#C0392B"), ("#F5D0B0", "#0984E3", "#F2C14E"), ("#8D5A3B", "#FDCB6E", "#111111"),
]
# Ride colours: the ring's two stripes.
RIDE_COLOURS = [
    ("#FF4F79", "#FFFFFF"), ("#2E86FF", "#FFD23F"), ("#FFD23F", "#FF6B00"), ("#00B894", "#FFFFFF"),
    ("#FFE66D", "#FF9F1C"), ("#FFD23F", "#FF6B00"), ("#FF3B30", "#FFFFFF"), ("#6C5CE7", "#00CEC9"),
    ("#5BBF4A", "#2D6A2E"), ("#FF3B30", "#FFD23F"), ("#8E44FF", "#FFD23F"), ("#00CEC9", "#E84393"),
]


def torus_mesh(major, minor, rings=32, sides=16, name="Ring"):
    """A swim ring lying flat (around +y), its stripes in two sub-meshes."""
    b = MeshBuilder(name)
    for i in range(rings + 1):
        u = 2 * math.pi * i / rings
        cu, su = math.cos(u), math.sin(u)
        for k in range(sides + 1):
            v = 2 * math.pi * k / sides
            cv, sv = math.cos(v), math.sin(v)
            p = [(major + minor * cv) * cu, minor * sv, (major + minor * cv) * su]
            b.vert(p, [cv * cu, sv, cv * su], (i / rings, k / sides))
    stripes = [[], []]
    for i in range(rings):
        for k in range(sides):
            a = i * (sides + 1) + k
            stripes[(i // 4) % 2] += [a, a + sides + 1, a + sides + 2, a, a + sides + 2, a + 1]
    mesh = b.json()
    mesh["subMeshes"] = stripes
    return mesh


def material(name, colour, emission=None):
    m = {"name": name, "color": colour}
    if emission:
        m["colors"] = {"_EmissionColor": emission}
    return m


def mesh_child(name, mesh, materials, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), layer=None):
    o = {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
         "components": [{"type": "MeshFilter", "sharedMesh": mesh},
                        {"type": "MeshRenderer", "sharedMaterials": materials}]}
    if layer:
        o["layer"] = layer
    return o


def write_meshes():
    write_json(PLAYER + "/Meshes/Ring.mesh.json", torus_mesh(0.62, 0.26))
    write_json(PLAYER + "/Meshes/Body.mesh.json", sphere_mesh(0.32, rings=10, sides=16, squash=1.35, name="Body"))
    write_json(PLAYER + "/Meshes/Head.mesh.json", sphere_mesh(0.24, rings=10, sides=16, name="Head"))
    write_json(PLAYER + "/Meshes/Hair.mesh.json", sphere_mesh(0.255, rings=6, sides=16, squash=0.7, name="Hair"))
    write_json(PLAYER + "/Meshes/Eye.mesh.json", sphere_mesh(0.045, rings=4, sides=8, name="Eye"))
    write_json(PLAYER + "/Meshes/Limb.mesh.json", sphere_mesh(0.09, rings=6, sides=10, squash=2.6, name="Limb"))
    write_json(PLAYER + "/Meshes/Pad.mesh.json", box_mesh(1.7, 0.28, 0.95))
    write_json(PLAYER + "/Meshes/Shield.mesh.json", sphere_mesh(1.05, rings=12, sides=20, name="Shield"))


def write_character(identifier, name, sex, colours):
    skin, shirt, hair = colours
    mats = PLAYER + "/Materials/" + identifier
    write_json(mats + "_Skin.material.json", material(identifier + " skin", skin))
    write_json(mats + "_Shirt.material.json", material(identifier + " shirt", shirt))
    write_json(mats + "_Hair.material.json", material(identifier + " hair", hair))
    m = lambda part: [mats + "_" + part]
    meshes = PLAYER + "/Meshes/"
    template = {
        "name": identifier,
        "layer": "Character",
        "components": [{"type": "Character", "ShieldObject": "Shield", "FollowingCamera": "FallCamera"}],
        "children": [
            mesh_child("Body", meshes + "Body", m("Shirt"), position=(0, 0.42, 0), layer="Character"),
            mesh_child("Head", meshes + "Head", m("Skin"), position=(0.05, 1.02, 0), layer="Character"),
            mesh_child("Hair", meshes + "Hair", m("Hair"), position=(0.0, 1.12, 0), layer="Character"),
            mesh_child("EyeFront", meshes + "Eye", ["IPSpecific/Player/Materials/Eye"], position=(0.26, 1.06, -0.09),
                       layer="Character"),
            mesh_child("EyeBack", meshes + "Eye", ["IPSpecific/Player/Materials/Eye"], position=(0.26, 1.06, 0.09),
                       layer="Character"),
            mesh_child("ArmFront", meshes + "Limb", m("Skin"), position=(0.18, 0.55, -0.34), rotation=(0, 0, -40),
                       layer="Character"),
            mesh_child("ArmBack", meshes + "Limb", m("Skin"), position=(0.18, 0.55, 0.34), rotation=(0, 0, -40),
                       layer="Character"),
            mesh_child("LegFront", meshes + "Limb", m("Skin"), position=(0.45, 0.12, -0.16), rotation=(0, 0, -75),
                       layer="Character"),
            mesh_child("LegBack", meshes + "Limb", m("Skin"), position=(0.45, 0.12, 0.16), rotation=(0, 0, -75),
                       layer="Character"),
            dict(mesh_child("Shield", meshes + "Shield", ["IPSpecific/Player/Materials/Shield"],
                            position=(0, 0.5, 0), layer="Character"), active=False),
            {"name": "FallCamera", "position": [-2.0, 2.5, -7.5], "rotation": [14, 15, 0],
             "components": [{"type": "Camera", "enabled": False, "fieldOfView": 55}]},
        ],
    }
    write_template(PLAYER + "/CharacterTemplates/" + identifier + ".template.json", template)
    body = "Male" if sex == "male" else "Female"
    write_json(PLAYER + "/Characters/" + identifier + ".character.json",
               {"Name": name, "BodyType": body, "Template": PLAYER + "/CharacterTemplates/" + identifier,
                "Materials": []})


def ride_shape(identifier, colours):
    """The ride's visible parts: a ring for tubes and most rides, a pad for mattresses and boards."""
    mats = PLAYER + "/Materials/" + identifier
    write_json(mats + "_A.material.json", material(identifier + " stripe", colours[0]))
    write_json(mats + "_B.material.json", material(identifier + " stripe", colours[1]))
    flat = any(k in identifier for k in ("Mattress", "Board", "Banana", "Kayak"))
    if flat:
        return [mesh_child("Pad", PLAYER + "/Meshes/Pad", [mats + "_A"], position=(0, -0.05, 0), layer="Ride"),
                mesh_child("Stripe", PLAYER + "/Meshes/Pad", [mats + "_B"], position=(0, 0.1, 0),
                           scale=(0.9, 0.2, 1.02), layer="Ride")]
    return [mesh_child("Ring", PLAYER + "/Meshes/Ring", [mats + "_A", mats + "_B"], position=(0, 0.0, 0),
                       layer="Ride")]


def write_ride(identifier, colours):
    template = {
        "name": identifier,
        "layer": "Ride",
        "components": [{"type": "Ride", "FollowingCamera": "FollowCamera", "IsBouncing": True},
                       {"type": "Followable", "Smoothing": 0.1}],
        "children": ride_shape(identifier, colours) + [{
            "name": "FollowCamera",
            "active": False,
            "components": [
                {"type": "Camera", "enabled": False, "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 1500},
                {"type": "FollowingCamera", "Target": ".", "Smoothing": 0.8, "DistanceRange": [6.5, 10],
                 "DistanceAdjustment": 0.06,
                 "HorizonScreenArea": {"x": 0.0, "y": 0.75, "width": 0.3, "height": 0.25}, "HorizonAdjustment": 0.08,
                 "PlayerScreenArea": {"x": -0.25, "y": -0.4, "width": 0.3, "height": 0.25}, "PlayerAdjustment": 0.08}]}],
    }
    write_template(PLAYER + "/Rides/" + identifier + ".template.json", template)


def write_player():
    """The rider: one body with the ride's two spheres, kinematic until the countdown ends."""
    write_template("Templates/Race/Player.template.json", {
        "name": "Player",
        "layer": "Ride",
        "components": [
            {"type": "Rigidbody", "mass": 1.0, "drag": 0.0, "angularDrag": 0.5, "isKinematic": True},
            {"type": "SphereCollider", "center": [0.45, 0.25, 0], "radius": 0.3},
            {"type": "SphereCollider", "center": [-0.45, 0.25, 0], "radius": 0.3},
            {"type": "PhysicalPlayer", "CenterOfMass": "CenterOfMass", "CenterOfMassFloating": "CenterOfMassFloating",
             "ShieldCollider": "ShieldCollider", "StatRangeSpeed": [6, 14], "StatRangeAcceleration": [4, 10],
             "StatRangeBalance": [220, 420], "StatRangeBoost": [0.6, 1.6], "SuperTurbo": 1.5,
             "SuperTurboDuration": 3},
            {"type": "Player", "characterContainer": "CharacterContainer", "rideContainer": "RideContainer",
             "PhysicalPlayer": "."},
        ],
        "children": [
            {"name": "CenterOfMass", "position": [0, 0.2, 0]},
            {"name": "CenterOfMassFloating", "position": [0, 0.0, 0]},
            {"name": "RideContainer", "position": [0, 0.28, 0]},
            {"name": "CharacterContainer", "position": [-0.2, 0.35, 0]},
            {"name": "ShieldCollider", "active": False, "layer": "Ride",
             "components": [{"type": "SphereCollider", "center": [0, 0.5, 0], "radius": 1.0, "isTrigger": True}]},
        ],
    })


# ------------------------------------------------------------------ scenes
def write_race_scene(scene, track_names, location):
    race = "Race"
    write_json("Scenes/" + scene + ".scene.json", {
        "//": "A race scene: the race director with the score keeper, the tracks, the background, the "
              "per-frame fan-out (woken first, before any track piece exists) and the camera rig.",
        "objects": [
            {"name": "SceneInitializer", "components": [{"type": "SceneInitializer", "SceneName": scene}]},
            {"name": race, "components": [
                {"type": "UpdatableManager"},
                {"type": "RaceLayerMatrix", "ignoredPairs": [{"first": "Ride", "second": "Character"},
                                                             {"first": "Ghost", "second": "Ride"},
                                                             {"first": "Ghost", "second": "Character"}]},
                {"type": "ScoreManager", "multiplierDuration": 2.0},
                {"type": "LevelManager", "TrackNames": track_names, "TrackFileLocation": location,
                 "sceneInitializer": "SceneInitializer", "PlayerTemplate": "Templates/Race/Player",
                 "scoreManager": race},
                {"type": "TrackManager", "segmentSets": ["IPSpecific/Track Data/SegmentSets/World1",
                                                         "IPSpecific/Track Data/SegmentSets/World2",
                                                         "IPSpecific/Track Data/SegmentSets/World3"]},
                {"type": "IngameBackgroundLoader", "sceneInitializer": "SceneInitializer", "DefaultWorldIndex": 1,
                 "LoadSceneMode": "Additive", "LoadAsync": True},
            ]},
            {"name": "MainCameraRig", "tag": "MainCamera", "position": [-4, 4, -12],
             "components": [
                 {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 1500,
                  "clearFlags": "Depth", "depth": 0, "cullingMask": -16385},
                 {"type": "MainCamera", "blendTransform": "MainCameraRig", "Camera": "MainCameraRig",
                  "failTimeWarp": [[0, 1], [0.08, 0.2], [1.0, 0.2], [1.6, 1]]},
                 {"type": "AudioListener"},
                 {"type": "AudioListenerUtil"}]},
        ]}, compact=False)


def main():
    sheet = json.load(open(SHEET, encoding="utf-8"))
    write_race_scene("GameEndless", ["Level_1_1"], "InternalFolder")
    write_race_scene("GameUserCreated", ["ucl_downloaded"], "LocalFolder")
    write_meshes()
    write_json(PLAYER + "/Materials/Eye.material.json", material("Eye", "#1B1B2F"))
    write_json(PLAYER + "/Materials/Shield.material.json",
               material("Shield", [0.45, 0.85, 1.0, 0.35], [0.2, 0.5, 0.8, 1.0]))
    for i, c in enumerate(sheet["Characters"]):
        write_character(c["identifier"], c["characterName"], c["sex"], CHARACTER_COLOURS[i % len(CHARACTER_COLOURS)])
    for i, r in enumerate(sheet["Rides"]):
        write_ride(r["identifier"], RIDE_COLOURS[i % len(RIDE_COLOURS)])
    write_player()


if __name__ == "__main__":
    main()
