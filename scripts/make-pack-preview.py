#!/usr/bin/env python3
"""Writes the pack preview: the full-screen offer of one store pack (Templates/Economy/PackPreview) and
its 3D stage (Templates/Economy/PackPreviewStage): an island in the park's sea with palms and a slide
tower, a turntable the preview camera circles, two rider slots, and the ramp set with its camera and
two spawn points. The menu scene places both (scripts/make-menus.py). Uses the world map's meshes and
materials (scripts/make-worldmap.py) and the race interface art (scripts/make-race-screens.py).
Deterministic; run it again after changing a recipe and commit its output."""
import importlib.util
import os

import content_common as cc

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(HERE, file))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


offers = load("make_offers", "make-offers.py")
node, rect, full, image, text, label, pic, button, template = (
    offers.node, offers.rect, offers.full, offers.image, offers.text, offers.label, offers.pic, offers.button,
    offers.template)
INGAME, ART = offers.INGAME, offers.ART
NAVY, SKY, SUN, ORANGE, PINK, GREEN, PURPLE, WHITE = (offers.NAVY, offers.SKY, offers.SUN, offers.ORANGE, offers.PINK,
                                                      offers.GREEN, offers.PURPLE, offers.WHITE)
DIAMOND = "GUI/Menus/icon_diamond.png"
WM = "WorldMap/"
PP = "PackPreview/"

# Where the stage stands in the menu scene: far from the menu rider and the world map.
STAGE_ORIGIN = [0, 0, 400]


# ------------------------------------------------------------------ stage assets
def write_assets():
    cc.write_json(PP + "Meshes/Turntable.mesh.json", cc.cylinder_mesh(2.2, 2.0, 0.0, 0.35, 40, name="Turntable"))
    cc.write_json(PP + "Meshes/Ramp.mesh.json", cc.box_mesh(16.0, 0.3, 3.0))
    cc.write_json(PP + "Meshes/RampRail.mesh.json", cc.box_mesh(16.0, 0.5, 0.2))
    mats = {"Turntable": {"color": "#FFB703"},
            "Ramp": {"color": "#3FB8FF", "mainTexture": WM + "Textures/sea", "textureScroll": [0.0, -0.4]},
            "Rail": {"color": "#FFD23F"}}
    for name, mat in mats.items():
        mat = dict(mat, name="PackPreview " + name)
        cc.write_json(PP + "Materials/%s.material.json" % name, mat)


def mesh(name, file, material, position, rotation=(0, 0, 0), scale=(1, 1, 1), extra=None):
    o = {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
         "components": [{"type": "MeshFilter", "sharedMesh": file},
                        {"type": "MeshRenderer", "sharedMaterials": [material], "castShadows": False}]}
    if extra:
        o["components"] += extra
    return o


def wm(name, file, material, position, rotation=(0, 0, 0), scale=(1, 1, 1), extra=None):
    return mesh(name, WM + "Meshes/" + file + ".mesh.json", WM + "Materials/" + material, position, rotation,
                scale, extra)


def pp(name, file, material, position, rotation=(0, 0, 0), scale=(1, 1, 1), extra=None):
    return mesh(name, PP + "Meshes/" + file + ".mesh.json", PP + "Materials/" + material, position, rotation,
                scale, extra)


def palm(name, pos, yaw, size):
    return {"name": name, "position": list(pos), "rotation": [0, yaw, 0], "scale": [size] * 3, "children": [
        wm("Trunk", "PalmTrunk", "Trunk", (0, 0, 0)), wm("Leaves", "PalmLeaves", "Leaf", (0, 0, 0))]}


def camera(name, position, rotation, enabled, **extra):
    c = {"type": "Camera", "enabled": enabled, "fieldOfView": 40, "nearClipPlane": 0.3, "farClipPlane": 300,
         "clearFlags": "Depth", "depth": 0}
    c.update(extra)
    return {"name": name, "position": list(position), "rotation": list(rotation), "components": [c]}


def stage_template():
    scenery = [
        wm("Sea", "Sea", "Sea", (0, -0.6, 0)),
        wm("Island", "IslandLarge", "World1_Sand", (0, -1.7, 0), scale=(1.2, 1.0, 1.2)),
        wm("Hill", "Hill", "World1_Grass", (-7, -0.8, 6), scale=(1.0, 0.8, 1.0)),
        palm("Palm 1", (-5.5, 0, 3.5), 20, 0.55), palm("Palm 2", (5.8, 0, 4.2), 140, 0.6),
        palm("Palm 3", (-7.5, -0.4, 1.5), 260, 0.45), palm("Palm 4", (7.5, 0, -2.5), 80, 0.5),
        {"name": "Slide", "position": [-9, 0, 9], "rotation": [0, 35, 0], "children": [
            wm("Tower", "Tower", "Tower", (0, 0, 0)), wm("Tube", "Slide", "World1_Slide", (0, 0, 0)),
            wm("Pool", "Pool", "Pool", (5.6, 0.15, -2.6))]},
        {"name": "Slide 2", "position": [11, 0, 12], "rotation": [0, -60, 0], "children": [
            wm("Tower", "Tower", "Tower", (0, 0, 0)), wm("Tube", "Slide", "World1_Slide2", (0, 0, 0))]},
        wm("Cloud 1", "Cloud", "Cloud", (-20, 16, 40), scale=(1.6, 0.6, 1.0)),
        wm("Cloud 2", "Cloud", "Cloud", (18, 19, 45), scale=(1.3, 0.5, 1.0)),
        wm("Cloud 3", "Cloud", "Cloud", (2, 23, 60), scale=(2.0, 0.6, 1.0)),
    ]
    # The riders rest on the turntable: its collider carries them in the turntable mode.
    turntable = {"name": "Turntable", "children": [
        pp("Base", "Turntable", "Turntable", (0, 0, 0),
           extra=[{"type": "BoxCollider", "center": [0, 0.15, 0], "size": [3.6, 0.3, 3.6]}]),
        wm("Rim", "PadRim", "Rim", (0, 0.36, 0), scale=(1.45, 1.0, 1.45)),
        {"name": "CenterPoint", "position": [0, 0.4, 0]},
        {"name": "BeginPoint", "position": [0, 0.45, 0]},
    ]}
    # The pivot turns round the centre and carries the camera that frames the rider on the turntable.
    # It starts in front of the riders, who face the world's forward.
    pivot = {"name": "CameraPivot", "children": [camera("PreviewCamera", (2.6, 2.2, 7.0), (9, 200, 0), False)]}
    slots = [{"name": "Slot %d" % i, "active": False, "position": [0, 0.45, 0]} for i in (1, 2)]
    # The ramp: a water chute down to the sea, seen from the side; riders start alternately on its two lanes.
    ramp = {"name": "RampSet", "active": False, "position": [0, 0, -16], "children": [
        pp("Chute", "Ramp", "Ramp", (0, 3.2, 0), (0, 0, -22),
           extra=[{"type": "BoxCollider", "center": [0, 0, 0], "size": [16, 0.3, 3]}]),
        pp("Rail Near", "RampRail", "Rail", (0, 3.45, -1.55), (0, 0, -22)),
        pp("Rail Far", "RampRail", "Rail", (0, 3.45, 1.55), (0, 0, -22)),
        {"name": "SpawnPoint 1", "position": [-6.2, 6.6, -0.7], "rotation": [0, 0, -22]},
        {"name": "SpawnPoint 2", "position": [-6.2, 6.6, 0.7], "rotation": [0, 0, -22]},
        camera("RampCamera", (0, 9.5, -13), (24, 0, 0), False),
    ]}
    root = "PackPreviewStage"
    handler = {"type": "PreviewModeHandler",
               "previewPlayerInstances": [{"extraPreviewPlayerObj": "Slot 1"}, {"extraPreviewPlayerObj": "Slot 2"}],
               "previewPlayerTemplate": "Templates/Race/Player",
               "previewCamera": "CameraPivot/PreviewCamera", "cameraRotationPivot": "CameraPivot",
               "CenterPoint": "Turntable/CenterPoint", "beginPoint": "Turntable/BeginPoint",
               "rampmodeCollectionObjects": ["RampSet"], "rampCamera": "RampSet/RampCamera",
               "spawnpointForRampMode": "RampSet/SpawnPoint 1",
               "secondSpawnpointForRampMode": "RampSet/SpawnPoint 2",
               "cameraSpeed": 12}
    o = {"name": root, "position": STAGE_ORIGIN, "components": [handler],
         "children": [node("Sun", [{"type": "Light", "color": "#FFF6E0", "intensity": 1.1}])] + scenery +
                     [turntable, pivot] + slots + [ramp]}
    o["children"][0]["rotation"] = [40, 30, 0]
    template("PackPreviewStage", o,
             "The pack preview's 3D stage (made by scripts/make-pack-preview.py): an island in the park's sea, the "
             "turntable with its two rider slots and the camera pivot, and the ramp set with its camera and spawn "
             "points. Hidden until the pack preview screen shows it.")


# ------------------------------------------------------------------ screen
def screen_template():
    me = "."
    (normal, sale), rn, rs = offers.price_buttons("Panel/Buy/", me, (320, 96), 38)
    for r in (rn, rs):
        if r["oldPrice"] is None:
            del r["oldPrice"]
    for b in (normal, sale):
        # The buttons of the offer call their view's buy; here the screen's.
        for c in b["components"]:
            if c["type"] == "MGButtonAction":
                c["onClick"][1]["mMethodName"] = "OnPurchasePack"
    contents = node("Contents", [rect((0, 0), (330, 70), (600, 110)), image(INGAME + "panel.png", NAVY + "CC")], [
        label("Characters", "Characters", (-210, 22), (180, 40), 26, SUN),
        label("CharactersValue", "0", (-210, -20), (180, 50), 40),
        label("CharactersPlus", "+", (-105, 0), (40, 60), 44, SUN),
        label("Rides", "Rides", (0, 22), (170, 40), 26, SUN),
        label("RidesValue", "0", (0, -20), (170, 50), 40),
        label("RidesPlus", "+", (105, 0), (40, 60), 44, SUN),
        pic("Diamond", DIAMOND, (170, 0), (60, 60)),
        label("DiamondsValue", "0", (245, 0), (110, 60), 40),
    ])
    kids = [
        # Drags anywhere behind the widgets move the preview camera.
        node("CameraNav", [full(), {"type": "PreviewCameraNav", "color": "#FFFFFF00", "panFactor": 0.01,
                                    "zoomFactor": 0.02}]),
        node("Panel", [full(), {"type": "CanvasGroup"}], [
            node("TitleBanner", [rect((0.5, 1), (0, -150), (700, 96)), image(INGAME + "button_wide.png", PURPLE)]),
            label("Title", "PACK", (0, -150), (680, 90), 46, anchor=(0.5, 1)),
            node("Timer", [rect((0.5, 1), (0, -222), (230, 56)), image(INGAME + "panel.png", NAVY + "DD")], [
                pic("Clock", ART + "clock.png", (30, 0), (40, 40), anchor=(0, 0.5)),
                node("Value", [rect((0, 0), (26, 0), (-60, 0), (1, 1))] + text("", 28))], active=False),
            contents,
            node("Buy", [rect((1, 0), (-200, 70), (320, 96))], [normal, sale]),
            label("NoAds", "Also removes ads!", (-200, 150), (420, 40), 26, SUN, anchor=(1, 0)),
            button("Close", "Panel/Close", me, "OnNoThanksClicked", "X", (-70, -150), (90, 90), PINK, 40,
                   anchor=(1, 1)),
            button("Continue", "Panel/Continue", me, "OnNoThanksClicked", "CONTINUE", (0, 70), (300, 90), SKY, 34,
                   anchor=(0.5, 0), active=False),
            node("Purchasing", [full(), image(INGAME + "panel.png", "#000000AA", raycast=True)], [
                label("Wait", "Purchasing...", (0, 0), (600, 80), 40)], active=False),
        ]),
        node("SaleIn", [{"type": "MGEffectsGroup", "tweenTarget": "Panel/Timer",
                         "ifTargetDisabledOnPlay": "EnableThenPlay"}]),
        node("SaleOut", [{"type": "MGEffectsGroup", "tweenTarget": "Panel/Timer",
                          "whenFinished": "DisableAfterForward", "ifTargetDisabledOnPlay": "PlayAnyway"}]),
    ]
    p = "Panel/"
    view = {"type": "PackPreviewViewController", "canvasGroup": "Panel",
            "textAlsoRemovesAds": p + "NoAds", "textPackName": p + "Title",
            "textCharacters": p + "Contents/Characters", "textCharactersPlus": p + "Contents/CharactersPlus",
            "textCharactersValue": p + "Contents/CharactersValue", "textRides": p + "Contents/Rides",
            "textRidesPlus": p + "Contents/RidesPlus", "textRidesValue": p + "Contents/RidesValue",
            "textDiamondsValue": p + "Contents/DiamondsValue", "limitedOfferTimeText": p + "Timer/Value",
            "imageDiamond": p + "Contents/Diamond",
            "buttonPurchaseNormal": rn, "buttonPurchaseSale": rs,
            "buttonContinue": p + "Continue", "saleEffectsOnShow": ["SaleIn"], "saleEffectsOnHide": ["SaleOut"],
            "objectPurchasingOverlay": p + "Purchasing"}
    template("PackPreview", node("PackPreview", [full(), {"type": "CanvasGroup"}, view], kids, active=False),
             "The pack preview screen (made by scripts/make-pack-preview.py): the pack's name, its characters, "
             "rides and diamonds, its price or sale price with the offer's countdown, the close and continue "
             "buttons, over the drag surface that moves the stage's camera.")


def main():
    write_assets()
    stage_template()
    screen_template()


if __name__ == "__main__":
    main()
