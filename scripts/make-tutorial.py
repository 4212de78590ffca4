#!/usr/bin/env python3
"""Builds the tutorial's content.

Writes, under resources/ (the output is committed; running it again gives the same files):
  Scenes/Tutorial.scene.json                 the step overlays "step_1" .. "step_16" over every screen
  Templates/Tutorial/FirstRunScreen          the first-run screen (the main menu places it on its canvas)
  GUI/Tutorial/                              the guide pictures, speech bubble, cut-out mask, arrow,
                                             turbo button and the first-run screen's cards
  IPSpecific/Track Data/Pieces/TutorialTrigger_step_N   the trigger volumes the two tutorial tracks place
  IPSpecific/Player/Rides/RI_SwimmingTube_Skin02        the tutorial's ride: the swim tube in new colours
Needs the sheet (scripts/make-datasheet.py) and the tube's ride template (the riders' script) first.
"""
import copy
import importlib.util
import json
import os

import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import content_common as cc  # noqa: E402

ROOT = os.path.join(HERE, "..", "resources")

# The shape helpers of the reward art: signed distances composited on a float canvas.
_spec = importlib.util.spec_from_file_location("reward_art", os.path.join(HERE, "make-reward-art.py"))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)
Canvas, hexc, mix = art.Canvas, art.hexc, art.mix
circle, ellipse, ring, rrect, seg, polygon, arc = art.circle, art.ellipse, art.ring, art.rrect, art.seg, art.polygon, art.arc
union, inter, minus, radial, vertical = art.union, art.inter, art.minus, art.radial, art.vertical

GUI = "GUI/Tutorial/"
SCENE_CANVAS = "TutorialCanvas"
MALE, FEMALE = "CH_Leo", "CH_Mia"  # the sheet's two starting riders


def english():
    """The sheet's English texts: a label shows its key's text even before the localization loads."""
    with open(os.path.join(ROOT, "Localization", "enus.json"), encoding="utf-8") as f:
        return {r["translationKey"]: r["value"] for r in json.load(f)["CONTENT"]}


TEXTS = english()


def write_json(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def gui_path(name):
    return os.path.join(ROOT, GUI, name)


# --- Pictures -----------------------------------------------------------------------------------

SKIN = hexc("#FFCFA3")
SKIN_SHADE = hexc("#F2A779")


def guide(path, female):
    """A cheerful rider in a swim tube, waving: the tutorial's host."""
    w, h = 320, 400
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    suit = hexc("#FF4F9A") if female else hexc("#17B8C9")
    suit_dark = hexc("#D12F77") if female else hexc("#0E8796")
    hair = hexc("#8A3B12") if female else hexc("#3B2412")
    tube_a, tube_b = (hexc("#FFD23F"), hexc("#FF7A1A")) if female else (hexc("#FF3B5C"), hexc("#FFFFFF"))
    # Water splash under the tube.
    cv.shape(ellipse(160, 372, 140, 22), box, (0.18, 0.62, 0.95, 0.55))
    cv.shape(ellipse(160, 368, 110, 14), box, (1, 1, 1, 0.55))
    # The back half of the tube.
    cv.shape(ring(160, 318, 96, 26), box, tube_a)
    # Body and the waving arm.
    cv.shape(rrect(160, 268, 62, 70, 30), box, vertical(suit, suit_dark, 200, 340))
    cv.shape(seg(210, 236, 262, 150, 15), box, SKIN)
    cv.shape(circle(266, 140, 20), box, SKIN)
    for k in range(4):
        cv.shape(seg(256 + k * 7, 128, 258 + k * 9, 108, 5), box, SKIN)
    cv.shape(seg(110, 240, 84, 300, 15), box, SKIN)
    # The front of the tube, striped.
    front = inter(ring(160, 318, 96, 26), lambda x, y: 300 - y)
    cv.shape(front, box, tube_a)
    for k in range(6):
        a0 = 20 + k * 25
        stripe = inter(front, lambda x, y, a0=a0: abs(((x - 160) * 0.5 + (y - 318) - (a0 - 90)) % 50 - 25) - 9)
        cv.shape(stripe, box, tube_b)
    cv.shape(arc(160, 318, 96, 5, 30, 150), box, (1, 1, 1, 0.45))
    # Head.
    if female:
        cv.shape(ellipse(234, 118, 30, 56), box, hair)  # ponytail
        cv.shape(circle(214, 86, 12), box, hexc("#FFD23F"))
    cv.shape(rect_neck(), box, SKIN_SHADE)
    cv.shape(circle(160, 130, 66), box, radial(SKIN, SKIN_SHADE, 140, 110, 110))
    if female:
        cv.shape(inter(circle(160, 118, 70), lambda x, y: y - 60 - 0.18 * abs(x - 160) + 0.004 * (x - 160) ** 2
                       if y < 140 else 1.0), box, hair)
        cv.shape(minus(ellipse(160, 100, 70, 52), ellipse(172, 140, 64, 50)), box, hair)
    else:
        spikes = polygon([(96, 110), (100, 70), (120, 80), (128, 52), (150, 70), (164, 44), (178, 68),
                          (202, 54), (206, 82), (226, 78), (224, 112), (200, 92), (160, 96), (120, 92)])
        cv.shape(spikes, box, hair)
    # Eyes, cheeks and a big smile.
    for ex in (134, 186):
        cv.shape(ellipse(ex, 134, 10, 13), box, hexc("#1B2A41"))
        cv.shape(circle(ex + 3, 129, 4), box, (1, 1, 1, 1))
    for cx in (118, 202):
        cv.shape(ellipse(cx, 160, 13, 8), box, (1.0, 0.45, 0.5, 0.45))
    cv.shape(inter(circle(160, 156, 26), lambda x, y: 160 - y), box, hexc("#B83A4B"))
    cv.shape(inter(ellipse(160, 176, 14, 6), circle(160, 156, 26)), box, hexc("#FF7A8A"))
    if not female:
        cv.shape(seg(112, 106, 208, 106, 3), box, (1, 1, 1, 0.0))
    cv.save(path)


def rect_neck():
    return rrect(160, 198, 20, 22, 8)


def bubble(path, w, h):
    """A white speech bubble with a tail to the lower left, a blue rim and a soft shadow."""
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    body = rrect(w / 2 + 14, h / 2 - 4, w / 2 - 26, h / 2 - 18, 36)
    tail = polygon([(22, h - 10), (70, h * 0.56), (110, h * 0.72)])
    shape = union(body, tail)
    cv.shape(lambda x, y: shape(x - 4, y - 6), box, (0.02, 0.12, 0.25, 0.25))
    cv.shape(shape, box, hexc("#1E90FF"))
    inner = union(rrect(w / 2 + 14, h / 2 - 4, w / 2 - 32, h / 2 - 24, 30),
                  polygon([(32, h - 22), (74, h * 0.6), (104, h * 0.7)]))
    cv.shape(inner, box, vertical(hexc("#FFFFFF"), hexc("#E4F5FF"), 0, h))
    cv.save(path)


def mask(path, n=256):
    """The cut-out: a dim navy frame at the edges, a clear hole with a thin glowing yellow rim. The
    picture is stretched over the whole hole, so its rim is kept thin: what it covers grows with the hole."""
    cv = Canvas(n, n)
    box = (0, 0, n, n)
    dim = (0.02, 0.1, 0.22, 0.62)
    cv.shape(minus(rrect(n / 2, n / 2, n / 2 + 4, n / 2 + 4, 0), rrect(n / 2, n / 2, n / 2 - 5, n / 2 - 5, 18)),
             box, dim)
    cv.shape(minus(rrect(n / 2, n / 2, n / 2 - 4, n / 2 - 4, 20), rrect(n / 2, n / 2, n / 2 - 10, n / 2 - 10, 14)),
             box, hexc("#FFD23F", 0.95))
    cv.save(path)


def arrow(path, n=128):
    """A bouncing yellow arrow pointing down."""
    cv = Canvas(n, n)
    box = (0, 0, n, n)
    shape = polygon([(44, 8), (84, 8), (84, 62), (112, 62), (64, 120), (16, 62), (44, 62)])
    cv.shape(lambda x, y: shape(x - 3, y - 4), box, (0.02, 0.12, 0.25, 0.3))
    cv.shape(shape, box, hexc("#0A3D62"))
    inner = polygon([(50, 14), (78, 14), (78, 68), (98, 68), (64, 110), (30, 68), (50, 68)])
    cv.shape(inner, box, vertical(hexc("#FFF27A"), hexc("#FFB300"), 10, 110))
    cv.save(path)


def turbo(path, n=150):
    """The tutorial's turbo button: an orange disc with a lightning bolt."""
    cv = Canvas(n, n)
    box = (0, 0, n, n)
    c = n / 2
    cv.shape(circle(c, c + 4, c - 6), box, (0.02, 0.12, 0.25, 0.3))
    cv.shape(circle(c, c, c - 6), box, hexc("#FFFFFF"))
    cv.shape(circle(c, c, c - 13), box, radial(hexc("#FFC46B"), hexc("#FF5A1A"), c - 20, c - 24, c))
    bolt = polygon([(c + 8, c - 48), (c - 30, c + 8), (c - 2, c + 8), (c - 12, c + 50), (c + 30, c - 10),
                    (c + 2, c - 10)])
    cv.shape(bolt, box, hexc("#FFFFFF"))
    cv.shape(arc(c, c, c - 20, 4, 200, 290), box, (1, 1, 1, 0.5))
    cv.save(path)


def card(path, w, h, top, bottom):
    """A rounded card with a sunny gradient and a white rim (the first-run screen's rider choice)."""
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    cv.shape(rrect(w / 2, h / 2 + 4, w / 2 - 4, h / 2 - 6, 30), box, (0.02, 0.12, 0.25, 0.3))
    cv.shape(rrect(w / 2, h / 2, w / 2 - 4, h / 2 - 6, 30), box, hexc("#FFFFFF"))
    cv.shape(rrect(w / 2, h / 2, w / 2 - 12, h / 2 - 14, 24), box, vertical(hexc(top), hexc(bottom), 0, h))
    for k in range(5):
        cv.shape(circle(30 + k * 47, h - 40 - (k % 2) * 18, 16 + (k % 3) * 6), box, (1, 1, 1, 0.18))
    cv.save(path)


def sky(path, w=320, h=180):
    """The first-run screen's backdrop: sky over a sparkling pool."""
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    cv.shape(rrect(w / 2, h / 2, w, h, 0), box, vertical(hexc("#5BC8FF"), hexc("#BDF0FF"), 0, h * 0.62))
    cv.shape(circle(w * 0.84, h * 0.2, 20), box, hexc("#FFE45C"))
    for cx, cy, r in ((60, 40, 14), (82, 36, 18), (104, 42, 12), (200, 30, 10), (218, 26, 14), (236, 32, 10)):
        cv.shape(circle(cx, cy, r), box, (1, 1, 1, 0.9))
    cv.shape(lambda x, y: h * 0.62 - y, box, vertical(hexc("#2EC4F1"), hexc("#0A74C9"), h * 0.62, h))
    for k in range(9):
        cv.shape(ellipse(18 + k * 36, h * 0.74 + (k % 3) * 12, 12, 2), box, (1, 1, 1, 0.6))
    cv.save(path)


def pictures():
    guide(gui_path("guide_female.png"), True)
    guide(gui_path("guide_male.png"), False)
    bubble(gui_path("bubble.png"), 640, 200)
    mask(gui_path("mask.png"))
    arrow(gui_path("arrow.png"))
    turbo(gui_path("turbo.png"))
    card(gui_path("card_female.png"), 280, 340, "#FF9ECF", "#FF5FA2")
    card(gui_path("card_male.png"), 280, 340, "#8FE9F5", "#1FB5D6")
    sky(gui_path("sky.png"))
    art.button(gui_path("button_continue"), 320, 104, "#FFC46B", "#FF7A1A", "#C2500A")
    art.button(gui_path("button_round"), 96, 96, "#9BDBFF", "#2E9BF1", "#1767B0")


# --- Scene building blocks ----------------------------------------------------------------------

def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def full():
    return rect((0, 0), (1, 1))


def image(sprite, color="#FFFFFF", raycast=False, preserve=False):
    sprite = sprite[:-4] if sprite.endswith(".png") else sprite
    c = {"type": "Image", "sprite": GUI + sprite if not sprite.startswith("CommonResources") else sprite,
         "color": color, "raycastTarget": raycast}
    if preserve:
        c["preserveAspect"] = True
    return c


def text(value, size, color="#0A3D62", key=None, bold=True, align="MiddleCenter"):
    if key:
        value = TEXTS.get(key, value)
    comps = [{"type": "Text", "text": value, "fontSize": size, "fontName": "DejaVuSans-Bold" if bold else "DejaVuSans",
              "alignment": align, "color": color, "raycastTarget": False}]
    if key:
        comps.append({"type": "MGLabelLocalization", "key": key})
    return comps


def obj(name, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def fab_templates():
    def fab(name, tween):
        return obj(name, [{"type": "MGTweenFab", "tweeners": [{"tween": "FabTemplates/" + name}]}, tween])
    return obj("FabTemplates", [], [
        fab("FadeIn", {"type": "TweenAlphaCanvasGroup", "from": 0, "to": 1, "duration": 0.25,
                       "ignoreTimeScale": True}),
        fab("FadeOut", {"type": "TweenAlphaCanvasGroup", "from": 1, "to": 0, "duration": 0.2,
                        "ignoreTimeScale": True}),
        fab("PopIn", {"type": "TweenScale", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.25,
                      "method": "EaseOut", "ignoreTimeScale": True}),
        fab("Pulse", {"type": "TweenScale", "from": [1, 1, 1], "to": [1.18, 1.18, 1], "duration": 0.45,
                      "method": "EaseInOut", "style": "PingPong", "ignoreTimeScale": True}),
    ], active=False)


# Where each overlay puts its host and bubble, and what it points at, in the canvas's units (1280 x 720
# at that screen size; the canvas scales with the screen, so every place is anchored to the edge or the
# centre that the control it keeps clear of is anchored to). guide: (anchor, centre) of the host's
# 240 x 300 box; bubble: (anchor, position of its left middle, scale).
def place(guide, bubble, scale=1.0, size=None, font=None):
    p = {"guide": guide, "bubble": bubble, "bubble_scale": scale}
    if size:
        p["bubble_size"], p["font"] = size, font
    return p


# The race: host and bubble over the sky, clear of the top bar and of the controls at the bottom.
RACE = place(((0, 0.5), (150, 110)), ((0, 0.5), (600, 150)))
# The turbo step: the bubble a little smaller, between the top bar and the turbo button.
RACE_TURBO = place(((0, 0.5), (150, 110)), ((0, 0.5), (600, 160)), 0.9)
# The first-run screen: the bubble between its title and the rider cards' top edge.
FIRST_RUN = place(((0, 1), (150, -270)), ((0.5, 0.5), (-250, 150)), 0.6)
# The results: the bubble below the stars, clear of the ride button.
RESULTS = place(((0, 1), (150, -230)), ((0, 0), (600, 260)))
# The world map: low, clear of level 2 above the map's centre.
MAP = place(((0, 0), (150, 200)), ((0, 0), (600, 190)))
# The selection screen: under the list while it is pointed at, over the list while the panels are.
UNDER_LIST = place(((0, 0), (150, 150)), ((0.5, 0), (-150, 150)))
OVER_LIST = place(((1, 0), (-500, 150)), ((0.5, 0.5), (-90, 60)), 0.9)
# The upgrade popup: the host left of its card, the bubble a narrow one right of it.
BESIDE_CARD = place(((0, 0.5), (160, 60)), ((1, 0.5), (-316, 60)), size=(310, 240), font=24)
# The powerup screen: the bubble over the second powerup, clear of the title and the first one.
POWERUPS = place(((0, 1), (150, -230)), ((0.5, 0.5), (-20, -120)), 0.9)


def hole(anchor, box, arrow="above"):
    """A cut-out over the box (x0, y0, x1, y1), given from the anchor's point in canvas units, with room
    for the mask's rim (which grows with the hole) and a margin, and the side its arrow stands on."""
    x0, y0, x1, y1 = box
    centre = ((x0 + x1) / 2, (y0 + y1) / 2)

    def padded(d):
        return round(d + 2 * (14 + 0.06 * d))
    return (anchor, (0.5, 0.5), centre, (padded(x1 - x0), padded(y1 - y0)), arrow)


# The race's controls as the in-race interface places them.
MOVE_BUTTONS = hole((1, 0), (-370, 40, -40, 190))
ROTATE_BUTTONS = hole((0, 0), (40, 40, 370, 190))
TURBO_BUTTON = ((1, 0.5), (1, 0.5), (-40, -20), (150, 150), None)
# Where the world map's camera shows level 2 while the map rests on level 1.
LEVEL_TWO_NODE = hole((0.5, 0.5), (100, -20, 220, 100))
# The menus' controls the later steps point at, as the menu scene places them: the second ride's
# cell (the arrow under it: the tab bar leaves no room above), the first stat row (the arrow beside
# it: the ride's name is above), the upgrade's buy button and the turbo's (arrows under them, clear of
# the upgrade's values and the turbo's picture), the start button.
RIDE_CELL_TWO = hole((0.5, 0.5), (-380, -60, -170, 180), "below")
STAT_ONE = hole((0, 0), (95, 159, 535, 237), "right")
BOOST_BUY = hole((0.5, 0.5), (-230, -223, 10, -137), "below")
POWERUP_BUY = hole((0.5, 0.5), (-310, -125, -90, -45), "below")
START_BUTTON = hole((1, 0), (-280, 80, -30, 180))
# step: (place, ok button, increaseTutorialStep, pauseGameOnShow, minPauseGameOnShowTime, hole, special)
# Step 15 has no minimum time: its turbo button hides itself when pressed, so a press that could not
# hide the step would leave the race paused with nothing left to press.
STEPS = {
    1: (FIRST_RUN, False, False, False, 0.0, None, None),
    2: (FIRST_RUN, False, False, False, 0.0, None, None),
    3: (RACE, False, False, False, 0.0, MOVE_BUTTONS, None),
    4: (RACE, False, False, True, 1.0, ROTATE_BUTTONS, None),
    5: (RACE, False, False, True, 1.0, ROTATE_BUTTONS, None),
    6: (RESULTS, False, False, False, 0.0, None, None),
    7: (MAP, True, False, False, 0.0, None, None),
    8: (MAP, False, False, False, 0.0, LEVEL_TWO_NODE, None),
    9: (UNDER_LIST, True, False, False, 0.0, RIDE_CELL_TWO, None),
    10: (OVER_LIST, True, True, False, 0.0, None, None),
    11: (OVER_LIST, False, False, False, 0.0, STAT_ONE, None),
    12: (BESIDE_CARD, False, False, False, 0.0, BOOST_BUY, None),
    13: (RACE, False, False, False, 0.0, START_BUTTON, None),
    14: (POWERUPS, False, False, False, 0.0, POWERUP_BUY, None),
    15: (RACE_TURBO, False, False, True, 0.0, TURBO_BUTTON, "turbo"),
    16: (RACE, True, True, True, 1.0, None, None),
}
# Where an arrow stands beside its cut-out and how it is turned (the picture points down).
ARROWS = {"above": ((0.5, 1), (0, 70), 0), "below": ((0.5, 0), (0, -70), 180),
          "right": ((1, 0.5), (70, 0), -90), "left": ((0, 0.5), (-70, 0), 90)}


def gender_set(base, sprite, place):
    anchor, pos = place["guide"]
    children = [obj(n, [full(), image(sprite, preserve=True)], active=False) for n in ("original", "harbour", "coral")]
    return obj(base, [rect(anchor, anchor, pos, (240, 300))], children)


def overlay(n):
    place, ok, increase, pause, min_time, hole, special = STEPS[n]
    key = "step_%d" % n
    root = SCENE_CANVAS + "/" + key
    panel = root + "/Panel"
    children = []
    if hole:
        anchor, pivot, pos, size, arrow_side = hole
        # The mask fits itself to the canvas; centred anchors keep its size its own.
        # The mask is the object's one graphic: a plain image beside it would be drawn in its place.
        mask = dict(image("mask.png", raycast=True), type="TutorialMask", parentRectTransform=panel + "/Hole")
        hole_children = [obj("Mask", [rect((0.5, 0.5), (0.5, 0.5)), mask])]
        if special == "turbo":
            hole_children.append(obj("TurboButton", [
                rect((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)), image("turbo.png", raycast=True),
                {"type": "Button"},
                {"type": "TutorialPowerupButton", "graphic": panel + "/Hole/TurboButton"},
                {"type": "MGButtonAction", "onClick": [
                    {"mTarget": panel + "/Hole/TurboButton", "mMethodName": "OnClickedTurboButton"},
                    {"mTarget": root, "mMethodName": "OkButtonPressed"}]}]))
        elif arrow_side:
            # A bouncing arrow beside the cut-out says where to press.
            a_anchor, a_pos, turn = ARROWS[arrow_side]
            arrow = obj("Arrow", [rect(a_anchor, a_anchor, a_pos, (96, 96)), image("arrow.png")], [
                obj("Pulse", [{"type": "MGEffectsGroup", "tweenTarget": panel + "/Hole/Arrow",
                             "triggerCondition": "PlayOnStart",
                             "tweens": [{"tweenFab": "FabTemplates/Pulse"}]}])])
            if turn:
                arrow["rotation"] = [0, 0, turn]
            hole_children.append(arrow)
        children.append(obj("Hole", [rect(anchor, anchor, pos, size, pivot)], hole_children))
    children.append(gender_set("Female", "guide_female.png", place))
    children.append(gender_set("Male", "guide_male.png", place))
    b_anchor, b_pos = place["bubble"]
    k = place.get("bubble_scale", 1)
    w, h = place.get("bubble_size", (640 * k, 200 * k))
    kx, ky = w / 640, h / 200

    def num(v):
        return int(v) if v == int(v) else round(v, 3)

    bubble_children = [obj("Text", [rect((0, 0), (1, 1), (num(22 * kx), num(4 * ky)), (num(-120 * kx), num(-70 * ky)))] +
                           text("", place.get("font") or round(30 * k), key=key))]
    if ok:
        bubble_children.append(obj("OK", [
            rect((1, 0), (1, 0), (-40, -34), (200, 80), (1, 0)), image("CommonResources/GUI/Popup/button_ok", raycast=True),
            {"type": "Button"},
            {"type": "MGButtonAction", "onClick": [{"mTarget": root, "mMethodName": "OkButtonPressed"}]}],
            [obj("Label", [full()] + text("OK", 34, "#FFFFFF", key="common_ok_btn"))]))
    children.append(obj("Bubble", [rect(b_anchor, b_anchor, b_pos, (num(w), num(h)), (0, 0.5)), image("bubble.png"),
                                   {"type": "MGEffectsGroup", "tweenTarget": panel + "/Bubble",
                                    "tweens": [{"tweenFab": "FabTemplates/PopIn"}]}],
                        bubble_children))
    children.append(obj("Out", [{"type": "MGEffectsGroup", "tweenTarget": panel, "whenFinished": "DisableAfterForward",
                                 "tweens": [{"tweenFab": "FabTemplates/FadeOut"}]}]))
    step = {"type": "TutorialStep", "identifier": key, "pauseGameOnShow": pause, "increaseTutorialStep": increase,
            "minPauseGameOnShowTime": min_time,
            "inEffects": [panel, panel + "/Bubble"], "outEffects": [panel + "/Out"],
            "FemaleGraphics": {"original": panel + "/Female/original", "harbour": panel + "/Female/harbour",
                               "coral": panel + "/Female/coral"},
            "MaleGraphics": {"original": panel + "/Male/original", "harbour": panel + "/Male/harbour",
                             "coral": panel + "/Male/coral"}}
    # Showing activates the Panel (its in-effects group is on it) and fades it in; hiding fades it out
    # and switches it off.
    panel_fade = {"type": "MGEffectsGroup", "tweenTarget": panel, "tweens": [{"tweenFab": "FabTemplates/FadeIn"}]}
    return obj(key, [full(), step], [obj("Panel", [full(), {"type": "CanvasGroup", "alpha": 0}, panel_fade],
                                         children, active=False)])


def tutorial_scene():
    canvas = SCENE_CANVAS
    # A tag, not a button: top left under the gold counter, where no screen of the first run has a
    # button, and it takes no taps. The results screen pauses the physics steps, so it is switched off
    # on the world map's step, the first one shown on a running clock after the first race.
    badge = obj("FirstRaceBadge", [rect((0, 1), (0, 1), (24, -164), (200, 44), (0, 1)),
                                   image("button_round.png", "#0A3D62C8"),
                                   {"type": "TutorialEnabler", "setOnlyOnce": True, "setActive": False,
                                    "onStep": "step_7"}],
                [obj("Label", [full()] + text("Tutorial", 26, "#FFFFFF", key="tutorial_badge_txt"))])
    return {
        "//": "The tutorial's step overlays, loaded beside every screen for a player who has not played it. "
              "Each overlay's Panel shows while its step does; a badge marks the first race.",
        "objects": [
            fab_templates(),
            obj(canvas, [{"type": "Canvas", "sortingOrder": 60},
                         {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                          "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                         {"type": "GraphicRaycaster"}],
                [badge] + [overlay(n) for n in range(1, 17)]),
        ],
    }


def first_run_screen():
    """The first-run screen: two rider cards, the continue button once a rider is picked, settings."""
    def card_button(name, sprite, guide_sprite, character, method):
        # The cards sit below the guide's speech bubble and above the continue button.
        return obj(name, [rect((0.5, 0.5), (0.5, 0.5), (-190 if name == "Female" else 190, -60), (250, 300)),
                          image(sprite, raycast=True), {"type": "Button"},
                          {"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
                          {"type": "MGButtonAction", "onClick": [{"mTarget": name, "mMethodName": "OnClick"},
                                                                 {"mTarget": ".", "mMethodName": method}]}],
                   [obj("Picture", [rect((0.5, 1), (0.5, 1), (0, -16), (200, 220), (0.5, 1)),
                                    image(guide_sprite, preserve=True)]),
                    obj("Name", [rect((0, 0), (1, 0), (0, 44), (0, 60))] +
                        text(character[3:], 40, "#FFFFFF", key="menu_charselect_item_%s_txt" % character)),
                    # The chosen card's tick, switched on by the screen.
                    obj("Selected", [rect((1, 1), (1, 1), (-6, -6), (76, 76)), image("button_round.png", "#FFD23F")],
                        [obj("Label", [full()] + text("\u2713", 50, "#0A3D62", bold=False))], active=False)])
    return {
        "name": "FirstRunScreen",
        "components": [full(), {"type": "CanvasGroup"},
                       {"type": "TutorialViewController", "continueButton": "Continue",
                        "maleCharacterIdentifier": MALE, "femaleCharacterIdentifier": FEMALE,
                        "tutorialLevelIndex": 1, "tutorialWorldIndex": 1}],
        "children": [
            obj("Sky", [full(), image("sky.png")]),
            obj("Title", [rect((0, 1), (1, 1), (0, -65), (0, 90))] +
                text("Who's sliding today?", 60, "#FFFFFF", key="tutorial_choose_title")),
            card_button("Female", "card_female.png", "guide_female.png", FEMALE, "OnFemaleButtonClick"),
            card_button("Male", "card_male.png", "guide_male.png", MALE, "OnMaleButtonClick"),
            # Bottom right, clear of the cards and of the badge at the top left.
            obj("Continue", [rect((1, 0), (1, 0), (-40, 36), (320, 104), (1, 0)),
                             image("button_continue.png", raycast=True), {"type": "Button"},
                             {"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
                             {"type": "MGButtonAction", "onClick": [{"mTarget": "Continue", "mMethodName": "OnClick"},
                                                                    {"mTarget": ".", "mMethodName": "OnContinueButtonClick"}]}],
                [obj("Label", [full()] + text("Continue", 40, "#FFFFFF", key="tutorial_continue_btn"))], active=False),
            obj("Settings", [rect((1, 1), (1, 1), (-24, -24), (96, 96), (1, 1)), image("button_round.png", raycast=True),
                             {"type": "Button"},
                             {"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
                             {"type": "MGButtonAction", "onClick": [{"mTarget": "Settings", "mMethodName": "OnClick"},
                                                                    {"mTarget": ".", "mMethodName": "OnSettingsButtonClick"}]}],
                [obj("Label", [full()] + text("\u2699", 54, "#FFFFFF", bold=False))]),
        ],
    }


# --- Track triggers and the tutorial's ride -----------------------------------------------------

TRIGGERS = {"step_4": 3, "step_5": 4, "step_15": 14}


def trigger_template(step_id, required):
    # A tall volume across the slide: whatever the rider's line, it passes through.
    return {"name": "TutorialTrigger_" + step_id, "components": [
        {"type": "Piece", "UIName": "Tutorial", "AvailableInEditor": False}],
        "children": [obj("Volume", [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 16.0, 8.0]},
            {"type": "TriggerableTutorial", "stepId": step_id, "requiredTutorialState": required}])]}


def tutorial_ride():
    """The tube's ride template with its own name and materials (lime and sunny yellow)."""
    rides = os.path.join(ROOT, "IPSpecific", "Player", "Rides")
    with open(os.path.join(rides, "RI_Tube.template.json"), encoding="utf-8") as f:
        tube = json.load(f)
    ride = copy.deepcopy(tube)
    ride["name"] = "RI_SwimmingTube_Skin02"
    colours = {"RI_Tube_A": "#7CE84A", "RI_Tube_B": "#FFE45C"}

    def swap(node):
        for c in node.get("components", []):
            mats = c.get("sharedMaterials")
            if mats:
                c["sharedMaterials"] = [m.replace("RI_Tube_", "RI_SwimmingTube_Skin02_") for m in mats]
        for ch in node.get("children", []):
            swap(ch)
    swap(ride)
    write_json("IPSpecific/Player/Rides/RI_SwimmingTube_Skin02.template.json", ride)
    mats = os.path.join(ROOT, "IPSpecific", "Player", "Materials")
    for old, colour in colours.items():
        with open(os.path.join(mats, old + ".material.json"), encoding="utf-8") as f:
            m = json.load(f)
        m["name"] = "RI_SwimmingTube_Skin02 " + m.get("name", "").split(" ", 1)[-1]
        m["color"] = colour
        write_json("IPSpecific/Player/Materials/%s.material.json" % old.replace("RI_Tube_", "RI_SwimmingTube_Skin02_"), m)


def main():
    pictures()
    write_json("Scenes/Tutorial.scene.json", tutorial_scene())
    write_json("Templates/Tutorial/FirstRunScreen.template.json", cc.mark_optional(first_run_screen()))
    for step_id, required in TRIGGERS.items():
        write_json("IPSpecific/Track Data/Pieces/TutorialTrigger_%s.template.json" % step_id,
                   trigger_template(step_id, required))
    tutorial_ride()


if __name__ == "__main__":
    main()
