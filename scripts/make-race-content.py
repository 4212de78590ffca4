#!/usr/bin/env python3
"""Writes the race's content: the race scenes ("GameEndless", "GameUserCreated") and the in-race
interface scenes ("IngameGUI_*"). The riders come from make-riders.py.

Run again after changing a recipe; the output is committed.
"""
import json
import math
import os

from content_common import ROOT, MeshBuilder, box_mesh, sphere_mesh, write_json, write_png, write_template

SHEET = os.path.join(ROOT, "IPSpecific", "datasheet_initial.json")
PLAYER = "IPSpecific/Player"

# ------------------------------------------------------------------ interface art
def sdf_png(rel, size, shape, fill=(255, 255, 255), edge=(10, 61, 98), border=0.0):
    """A white (tintable) icon from a signed distance function over [-1, 1]^2, with a dark rim."""
    def pixel(x, y):
        u = (x + 0.5) / size * 2 - 1
        v = 1 - (y + 0.5) / size * 2
        d = shape(u, v)
        aa = 2.5 / size
        a = max(0.0, min(1.0, 0.5 - d / aa))
        if border > 0 and d > -border:
            c = edge
        else:
            c = fill
        return (c[0], c[1], c[2], int(255 * a))
    write_png(rel, size, size, pixel)


def rounded_box(hw, hh, r):
    def f(u, v):
        qx, qy = abs(u) - hw + r, abs(v) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def circle(r):
    return lambda u, v: math.hypot(u, v) - r


def union(*fs):
    return lambda u, v: min(f(u, v) for f in fs)


def subtract(a, b):
    return lambda u, v: max(a(u, v), -b(u, v))


def triangle(ax, ay, bx, by, cx, cy):
    def f(u, v):
        def edge(px, py, qx, qy):
            ex, ey = qx - px, qy - py
            wx, wy = u - px, v - py
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            dx, dy = wx - ex * t, wy - ey * t
            return math.hypot(dx, dy), ex * wy - ey * wx
        d0, s0 = edge(ax, ay, bx, by)
        d1, s1 = edge(bx, by, cx, cy)
        d2, s2 = edge(cx, cy, ax, ay)
        d = min(d0, d1, d2)
        inside = (s0 >= 0 and s1 >= 0 and s2 >= 0) or (s0 <= 0 and s1 <= 0 and s2 <= 0)
        return -d if inside else d
    return f


def ring_arc(r0, r1, a0, a1):
    def f(u, v):
        ang = math.atan2(v, u)
        rad = math.hypot(u, v)
        inside_angle = a0 <= ang <= a1
        dr = max(r0 - rad, rad - r1)
        if inside_angle:
            return dr
        return min(math.hypot(u - math.cos(a) * (r0 + r1) / 2, v - math.sin(a) * (r0 + r1) / 2) for a in (a0, a1)) \
            - (r1 - r0) / 2
    return f


def write_interface_art():
    gui = "GUI/Ingame/"
    sdf_png(gui + "panel.png", 64, rounded_box(0.96, 0.96, 0.45))
    sdf_png(gui + "button.png", 96, circle(0.94))
    sdf_png(gui + "button_powerup.png", 96, circle(0.94), fill=(255, 159, 28), border=0.1)
    sdf_png(gui + "coin.png", 64, circle(0.9), fill=(255, 210, 63), border=0.16)
    sdf_png(gui + "coin_doubled.png", 64, union(circle(0.9)), fill=(255, 120, 40), border=0.16)
    sdf_png(gui + "diamond.png", 64, union(triangle(-0.8, 0.3, 0.8, 0.3, 0.0, -0.9), triangle(-0.8, 0.3, 0.8, 0.3, 0.0, 0.8)),
            fill=(127, 233, 255), border=0.12)
    sdf_png(gui + "arrow_left.png", 96, union(triangle(-0.6, 0.0, 0.15, 0.55, 0.15, -0.55), rounded_box(0.55, 0.2, 0.05)))
    sdf_png(gui + "arrow_right.png", 96, union(triangle(0.6, 0.0, -0.15, 0.55, -0.15, -0.55), rounded_box(0.55, 0.2, 0.05)))
    sdf_png(gui + "rotate_left.png", 96, union(ring_arc(0.38, 0.6, -0.6, 2.6),
                                               triangle(-0.95, 0.05, -0.05, 0.05, -0.5, -0.5)))
    sdf_png(gui + "rotate_right.png", 96, union(ring_arc(0.38, 0.6, 0.54, 3.74),
                                                triangle(0.95, 0.05, 0.05, 0.05, 0.5, -0.5)))
    bar = rounded_box(0.14, 0.5, 0.06)
    sdf_png(gui + "pause.png", 96, union(lambda u, v: bar(u - 0.24, v), lambda u, v: bar(u + 0.24, v)))
    sdf_png(gui + "turbo.png", 96, union(triangle(-0.15, 0.9, 0.45, 0.05, -0.05, 0.05), triangle(0.15, -0.9, -0.45, -0.05, 0.05, -0.05),
                                         rounded_box(0.25, 0.08, 0.02)), fill=(255, 230, 80), border=0.1)


# ------------------------------------------------------------------ scenes
def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def text(value, size, colour="#FFFFFF", align="MiddleCenter", outline="#0A3D62", bold=True):
    comps = [{"type": "Text", "text": value, "fontSize": size, "fontName": "DejaVuSans-Bold" if bold else "DejaVuSans",
              "alignment": align, "color": colour, "raycastTarget": False}]
    if outline:
        comps.append({"type": "NicestOutline", "Outlines": [{"Color": outline, "Resolution": 12, "Thickness": 3}]})
    return comps


def ui(name, rect_component, components=(), children=(), active=None):
    o = {"name": name, "components": [rect_component] + list(components)}
    if children:
        o["children"] = list(children)
    if active is not None:
        o["active"] = active
    return o


def image(sprite, colour="#FFFFFF", raycast=False, extra=None):
    c = {"type": "Image", "sprite": "GUI/Ingame/" + sprite, "color": colour, "raycastTarget": raycast}
    if extra:
        c.update(extra)
    return c


def fab(name, tween):
    return {"name": name, "components": [{"type": "MGTweenFab", "tweeners": [{"tween": "FabTemplates/" + name}]}, tween]}


def pop_number(canvas_path, name, value, delay, size=180, colour="#FFD23F"):
    """A number that pops in at `delay` and fades out: a scale tween from nothing, then an alpha tween."""
    path = canvas_path + "/" + name
    return ui(name, rect((0.5, 0.5), (0.5, 0.5), (0, 40), (500, 260)),
              [{"type": "CanvasGroup", "alpha": 1}] + text(value, size, colour),
              [{"name": "Effects", "components": [
                  {"type": "MGEffectsGroup", "tweenTarget": path,
                   "tweens": [{"tweenFab": "FabTemplates/PopIn"}, {"tweenFab": "FabTemplates/FadeAway",
                                                                 "startDelay": 0.3}]}]}]), delay


def write_hud_scene(scene, mode_label):
    canvas = "IngameCanvas"
    hud = canvas + "/GameHUD"
    fabs = {"name": "FabTemplates", "active": False, "children": [
        fab("PopIn", {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.18, "method": "EaseOut",
                      "ignoreTimeScale": True}),
        fab("FadeAway", {"type": "TweenAlphaCanvasGroup", "from": 1, "to": 0, "duration": 0.3, "ignoreTimeScale": True}),
        fab("Banner", {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.25, "method": "EaseOut",
                       "ignoreTimeScale": True}),
        fab("BannerAway", {"type": "TweenAlphaCanvasGroup", "from": 1, "to": 0, "duration": 0.5,
                           "ignoreTimeScale": True}),
    ]}
    # The start countdown: 3, 2, 1 within the display's 1.8 s, then GO as the race starts.
    countdown = []
    effects = []
    for i, (value, colour) in enumerate([("3", "#FFD23F"), ("2", "#FF9F1C"), ("1", "#FF4F79"), ("GO!", "#5BE37D")]):
        node, _ = pop_number(hud + "/Countdown", "Number" + str(i), value, 0.6 * i, colour=colour)
        node["components"][1]["alpha"] = 0
        node["children"][0]["components"][0]["tweens"][0]["startDelay"] = 0.6 * i
        node["children"][0]["components"][0]["tweens"][1]["startDelay"] = 0.6 * i + (0.4 if i < 3 else 0.7)
        countdown.append(node)
        effects.append(hud + "/Countdown/Number" + str(i) + "/Effects")
    checkpoint = ui("CheckpointBanner", rect((0.5, 0.5), (0.5, 0.5), (0, 150), (700, 120)),
                    [{"type": "CanvasGroup", "alpha": 0}] + text("CHECKPOINT!", 72, "#5BE37D"),
                    [{"name": "Effects", "components": [
                        {"type": "MGEffectsGroup", "tweenTarget": hud + "/CheckpointBanner",
                         "tweens": [{"tweenFab": "FabTemplates/Banner"},
                                    {"tweenFab": "FabTemplates/BannerAway", "startDelay": 1.0}]}]}])
    last_seconds = []
    last_effects = []
    for i in range(5):
        node, _ = pop_number(hud + "/LastSeconds", "Second" + str(i), str(5 - i), float(i), size=140,
                             colour="#FF4F79")
        node["components"][1]["alpha"] = 0
        node["children"][0]["components"][0]["tweens"][0]["startDelay"] = float(i)
        node["children"][0]["components"][0]["tweens"][1]["startDelay"] = float(i) + 0.6
        last_seconds.append(node)
        last_effects.append(hud + "/LastSeconds/Second" + str(i) + "/Effects")

    def panel(name, anchor, pos, size, children, colour="#0A3D62B4"):
        return ui(name, rect(anchor, anchor, pos, size, pivot=anchor), [image("panel.png", colour)],
                  children)

    def press(name, anchor, pos, sprite, handler, colour="#FFFFFFD0", size=150):
        return ui(name, rect(anchor, anchor, pos, (size, size), pivot=anchor),
                  [image("button.png", "#0A3D6299", raycast=True),
                   {"type": "HUDPressButton", "display": hud, "handler": handler}],
                  [ui("Icon", rect((0, 0), (1, 1), (0, 0), (-36, -36)), [image(sprite, colour)])])

    gold_panel = panel("GoldPanel", (0, 1), (24, -20), (300, 84), [
        ui("GoldIcon", rect((0, 0.5), (0, 0.5), (46, 0), (60, 60)), [image("coin.png")]),
        ui("GoldAmount", rect((0, 0), (1, 1), (40, 0), (-100, 0)), text("0", 50, "#FFD23F", "MiddleLeft")),
    ])
    time_panel = panel("TimePanel", (0.5, 1), (0, -20), (300, 84), [
        ui("GameTime", rect((0, 0), (1, 1)), text("00:00.00", 50)),
    ])
    score_panel = panel("ScorePanel", (1, 1), (-200, -20), (300, 84), [
        ui("ScoreLabel", rect((0, 0), (0.45, 1), (14, 0)), text("SCORE", 26, "#9BE7FF", "MiddleLeft", outline=None)),
        ui("GameScore", rect((0.4, 0), (1, 1), (-14, 0)), text("0", 46, "#FFFFFF", "MiddleRight")),
    ])
    distance_panel = panel("DistancePanel", (0.5, 1), (0, -112), (240, 64), [
        ui("GameDistance", rect((0, 0), (1, 1)), text("0 m", 38, "#9BE7FF")),
    ])
    pause = press("PauseButton", (1, 1), (-28, -24), "pause.png", "OnButtonMenuPress", size=110)
    powerup = ui("PowerupButton", rect((1, 0.5), (1, 0.5), (-40, -20), (150, 150), pivot=(1, 0.5)),
                 [image("button_powerup.png")], [
                     ui("Icon", rect((0, 0), (1, 1), (0, 0), (-40, -40)), [image("turbo.png")]),
                     ui("Cooldown", rect((0, 0), (1, 1)),
                        [image("button.png", "#0A3D62C0", extra={"fillAmount": 0})], active=False),
                     ui("Counter", rect((1, 0), (1, 0), (-8, 8), (64, 48), pivot=(1, 0)), text("0", 36, "#FFFFFF", "MiddleRight")),
                     ui("DiamondPrice", rect((1, 0), (1, 0), (-8, 8), (44, 44), pivot=(1, 0)), [image("diamond.png")]),
                     ui("UseArea", rect((0, 0), (1, 1)),
                        [image("button.png", "#FFFFFF01", raycast=True),
                         {"type": "HUDPressButton", "display": hud, "handler": "OnButtonPowerupPress"}], active=False),
                     # Buying a turbo in the race comes with the store's popups.
                     ui("BuyArea", rect((0, 0), (1, 1)), [image("button.png", "#FFFFFF01", raycast=True)],
                        active=False),
                 ])
    controls = [
        press("RotateLeft", (0, 0), (40, 40), "rotate_left.png", "OnButtonRotateLeft"),
        press("RotateRight", (0, 0), (220, 40), "rotate_right.png", "OnButtonRotateRight"),
        press("MoveLeft", (1, 0), (-220, 40), "arrow_left.png", "OnButtonMoveLeft"),
        press("MoveRight", (1, 0), (-40, 40), "arrow_right.png", "OnButtonMoveRight"),
    ]
    bonus = ui("Bonus", rect((0.5, 0.5), (0.5, 0.5), (0, 200), (800, 140)), [], [
        ui("BonusText", rect((0, 0.45), (1, 1)), text("", 54, "#FFD23F")),
        ui("BonusMultiplier", rect((0, 0), (1, 0.5)), text("", 44, "#FF9F1C")),
    ])
    delayed = ui("DelayedScore", rect((0.5, 1), (0.5, 1), (0, -190), (400, 70)), text("", 48, "#5BE37D"))
    mode = ui("ModeLabel", rect((0, 1), (0, 1), (28, -112), (400, 40), pivot=(0, 1)),
              text(mode_label, 26, "#FFFFFF", "MiddleLeft"))
    display = {
        "type": "GameHUDViewController",
        "powerupButton": hud + "/PowerupButton",
        "buyTurboPowerupCollider": hud + "/PowerupButton/BuyArea",
        "useTurboPowerupCollider": hud + "/PowerupButton/UseArea",
        "imageIconDiamondPowerup": hud + "/PowerupButton/DiamondPrice",
        "imagePowerupCooldown": hud + "/PowerupButton/Cooldown",
        "imagePowerupButton": hud + "/PowerupButton",
        "imagePowerupIcon": hud + "/PowerupButton/Icon",
        "textPowerupCounter": hud + "/PowerupButton/Counter",
        "textGameTime": hud + "/TimePanel/GameTime",
        "textGameDistance": hud + "/DistancePanel/GameDistance",
        "textGameScore": hud + "/ScorePanel/GameScore",
        "textGoldAmount": hud + "/GoldPanel/GoldAmount",
        "textObstacleBonus": hud + "/Bonus/BonusText",
        "textObstacleBonusMultiplier": hud + "/Bonus/BonusMultiplier",
        "textDelayedScore": hud + "/DelayedScore",
        "countdownEffects": effects,
        "checkpointEffects": [hud + "/CheckpointBanner/Effects"],
        "lastSecondsCountdownEffects": last_effects,
        "iconGoldMediumNormal": "GUI/Ingame/coin",
        "iconGoldMediumDoubled": "GUI/Ingame/coin_doubled",
        "imageIconGoldTopLeft": hud + "/GoldPanel/GoldIcon",
        "rotateLeftButton": hud + "/RotateLeft",
        "rotateRightButton": hud + "/RotateRight",
    }
    children = [gold_panel, time_panel, score_panel, distance_panel, mode, delayed, bonus, checkpoint,
                ui("Countdown", rect((0, 0), (1, 1)), [], countdown),
                ui("LastSeconds", rect((0, 0), (1, 1)), [], last_seconds),
                pause, powerup] + controls
    write_json("Scenes/" + scene + ".scene.json", {
        "//": "The in-race display of one mode: the root screen of the scene's navigation controller.",
        "objects": [
            {"name": "SceneInitializer", "components": [{"type": "SceneInitializer", "SceneName": scene}]},
            fabs,
            {"name": canvas, "layer": "UI",
             "components": [{"type": "Canvas", "sortingOrder": 10},
                            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                             "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                            {"type": "GraphicRaycaster"}],
             "children": [
                 {"name": "Navigation", "components": [
                     {"type": "MGNavigationController", "rootViewController": hud, "canvas": canvas}]},
                 ui("GameHUD", rect((0, 0), (1, 1)), [{"type": "CanvasGroup"}, display], children),
             ]},
        ]}, compact=False)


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
    write_interface_art()
    write_race_scene("GameEndless", ["Level_1_1"], "InternalFolder")
    write_race_scene("GameUserCreated", ["ucl_downloaded"], "LocalFolder")
    write_hud_scene("IngameGUI_Normal", "")
    write_hud_scene("IngameGUI_UserCreated", "USER LEVEL")
    write_hud_scene("IngameGUI_DailyChallenge", "DAILY CHALLENGE")
    write_hud_scene("IngameGUI_Observer", "WATCHING")


if __name__ == "__main__":
    main()
