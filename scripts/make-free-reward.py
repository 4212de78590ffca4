#!/usr/bin/env python3
"""Writes the free-reward screen and the thumbnail tools' scenes.

Writes, under resources/ (the output is committed; running it again gives the same files):
  Templates/Economy/FreeReward.template.json  the free-reward screen: the ride's large picture on a
                                              glow, its label and the Race button
  Scenes/Tools/RenderCharacters.scene.json    development scenes: a camera on the spot where each
  Scenes/Tools/RenderRides.scene.json         character, ride or track piece is placed, a sunny light
  Scenes/Tools/RenderPieces.scene.json        and a sky, and the tool that photographs them
Templates/RewardManager places the screen; the menu scene names it on its RewardManager component.
The screen's helpers are those of scripts/make-reward-screens.py.
"""
import glob
import importlib.util
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "resources")


def load(name, file):
    found = importlib.util.spec_from_file_location(name, os.path.join(HERE, file))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


screens = load("reward_screens", "make-reward-screens.py")
node, rect, image, label, text_node, button = (screens.node, screens.rect, screens.image, screens.label,
                                               screens.text_node, screens.button)
POPUP = screens.POPUP


# --- The free-reward screen ---------------------------------------------------------------------

def free_reward():
    controller = {"type": "FreeRewardViewController", "DefaultSelected": "Card/Race",
                  "textRewardValue": "Card/Amount", "imageReward": "Card/Picture"}
    children = [screens.card((820, 600), "Free Ride!", None, [
        text_node("Subtitle", "A new ride is yours!", (0, -100), (720, 48), 32, anchor=(0.5, 1)),
        node("Glow", [rect((0, 10), (420, 420)), image(POPUP + "glow", "#FFF3B0")]),
        # The picture takes the icon's own size; this is the size before it has one.
        node("Picture", [rect((0, 10), (300, 300)), image(preserveAspect=True)]),
        node("Amount", [rect((0, -130), (400, 56))] + label("", 40, "#FFF6C2", outline="#7A3A00", thickness=4)),
        button("Race", "Race", "Race!", (0, 56), (300, 100)),
    ])]
    root = screens.screen_root("FreeReward", controller, children)
    root["//"] = "Made by scripts/make-free-reward.py."
    return root


# --- The thumbnail tools' scenes ----------------------------------------------------------------

SKY = {"type": "EnvironmentSettings", "ambientLight": [0.5, 0.55, 0.62, 1], "skyZenith": [0.2, 0.5, 0.9, 1],
       "skyHorizon": [0.78, 0.9, 0.98, 1], "skyGround": [0.45, 0.7, 0.85, 1]}


def camera(position, rotation, fov=40):
    return {"name": "Main Camera", "tag": "MainCamera", "position": position, "rotation": rotation,
            "components": [{"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.1, "farClipPlane": 300,
                            "clearFlags": "Skybox"}]}


def sun():
    return {"name": "Sun", "rotation": [40, -30, 0],
            "components": [{"type": "Light", "color": "#FFF6E0", "intensity": 1.15}]}


def environment():
    return {"name": "Environment", "components": [SKY]}


def names(folder, suffix):
    return sorted(os.path.basename(f)[:-len(suffix)] for f in glob.glob(os.path.join(ROOT, folder, "*" + suffix)))


def render_characters():
    chars = names("IPSpecific/Player/Characters", ".character.json")
    # Each character sits on its ride's pose; the swimming tube's suits every body.
    return {"//": "Development scene (made by scripts/make-free-reward.py): photographs every character in a pose "
                  "into the data folder, one every 0.5 s.",
            "objects": [camera([0, 1.1, -3.4], [8, 0, 0], 35), sun(), environment(),
                        {"name": "RenderCharacters", "components": [{
                            "type": "RenderCharacters", "optional": True,
                            "Characters": ["IPSpecific/Player/Characters/" + c for c in chars],
                            "Poses": ["SwimmingTube" for _ in chars]}]}]}


def render_rides():
    rides = names("IPSpecific/Player/Rides", ".template.json")
    return {"//": "Development scene (made by scripts/make-free-reward.py): photographs every ride, the camera on "
                  "a pivot at the ride's centre backed off until the ride fits.",
            "objects": [sun(), environment(),
                        {"name": "Pivot", "rotation": [20, -35, 0], "components": [], "children": [
                            camera([0, 0, -6], [0, 0, 0], 40)]},
                        {"name": "RenderRides", "components": [{
                            "type": "RenderRides", "optional": True,
                            "Rides": ["IPSpecific/Player/Rides/" + r for r in rides],
                            "Pivot": "Pivot", "Camera": "Pivot/Main Camera"}]}]}


PIECES = ["Start", "Straight", "StraightLong", "CurveLeft", "CurveRight", "SlopeDown", "SlopeUp", "Halfpipe",
          "Loop", "Tunnel", "RampJump", "SplashPool", "Finish", "Coin", "Diamond", "des_beachball", "des_barrel"]


def render_pieces():
    return {"//": "Development scene (made by scripts/make-free-reward.py): shows one track piece at a time; each "
                  "Return photographs it and shows the next.",
            "objects": [camera([9, 9, -12], [30, -35, 0], 50), sun(), environment(),
                        {"name": "RenderPieces", "components": [{
                            "type": "RenderPieces", "optional": True,
                            "Pieces": ["IPSpecific/Track Data/Pieces/" + p for p in PIECES]}]}]}


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    menus = load("make_menus", "make-menus.py")
    root = free_reward()
    menus.mark_optional(root)
    write("Templates/Economy/FreeReward.template.json", screens.layout(root) + "\n")
    for name, build in (("RenderCharacters", render_characters), ("RenderRides", render_rides),
                        ("RenderPieces", render_pieces)):
        write("Scenes/Tools/%s.scene.json" % name, json.dumps(build(), indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
