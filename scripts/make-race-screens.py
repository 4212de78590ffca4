#!/usr/bin/env python3
"""Writes the race's interface: the in-race interface scenes ("IngameGUI_Normal", "_DailyChallenge",
"_Observer", "_UserCreated") with the in-race display and every race screen (pause, game over,
results, test complete, the powerup screen, the purchase popups, the special offer, settings and
daily quests), the interface art under GUI/Ingame, and the race's popups in the popup scene.

Every screen is built from the same few templates (a popup frame, a button style), so the screens
look like one game. Run again after changing a recipe; the output is committed.
"""
import json
import math
import os

from content_common import ROOT, write_json, write_png

SHEET = os.path.join(ROOT, "IPSpecific", "datasheet_initial.json")
GUI = "GUI/Ingame/"
CANVAS = "IngameCanvas"
HUD = CANVAS + "/GameHUD"
SCREENS = CANVAS + "/Screens"

# The water park's colours.
NAVY = "#0A3D62"
SKY = "#2E86FF"
AQUA = "#00CEC9"
SUN = "#FFD23F"
ORANGE = "#FF9F1C"
PINK = "#FF4F79"
GREEN = "#5BE37D"
WHITE = "#FFFFFF"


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
    c = {"type": "Image", "sprite": GUI + sprite, "color": colour, "raycastTarget": raycast}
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


def sdf_png_wh(rel, width, height, shape, fill=(255, 255, 255), edge=(10, 61, 98), border=0.0):
    """As sdf_png for a wide picture: the shape is given over [-w/h, w/h] x [-1, 1]."""
    aspect = width / height

    def pixel(x, y):
        u = ((x + 0.5) / width * 2 - 1) * aspect
        v = 1 - (y + 0.5) / height * 2
        d = shape(u, v)
        aa = 2.5 / height
        a = max(0.0, min(1.0, 0.5 - d / aa))
        c = edge if border > 0 and d > -border else fill
        return (c[0], c[1], c[2], int(255 * a))
    write_png(rel, width, height, pixel)


def polygon(pts):
    """Signed distance to a simple polygon (negative inside)."""
    def f(u, v):
        d = float("inf")
        inside = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
            ex, ey = bx - ax, by - ay
            wx, wy = u - ax, v - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > v) != (by > v) and u < ax + (v - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return f


def star(r_out, r_in):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append((math.cos(a) * r, math.sin(a) * r - 0.05))
    return polygon(pts)


def write_screen_art():
    sdf_png_wh(GUI + "button_wide.png", 240, 96, rounded_box(2.4, 0.94, 0.6), edge=(255, 255, 255), border=0.0)
    sdf_png_wh(GUI + "frame.png", 256, 192, rounded_box(1.3, 0.97, 0.22))
    sdf_png_wh(GUI + "bar.png", 256, 32, rounded_box(7.8, 0.9, 0.85))
    sdf_png(GUI + "star.png", 96, star(0.95, 0.42), fill=(255, 210, 63), border=0.09)
    sdf_png(GUI + "star_empty.png", 96, star(0.95, 0.42), fill=(40, 90, 140), border=0.09)
    sdf_png(GUI + "spinner.png", 96, ring_arc(0.55, 0.85, -2.6, 2.2))
    sdf_png(GUI + "play.png", 96, triangle(-0.45, 0.6, -0.45, -0.6, 0.65, 0.0))
    sdf_png(GUI + "retry.png", 96, union(ring_arc(0.4, 0.62, -2.4, 2.0),
                                         triangle(-0.95, 0.25, -0.05, 0.25, -0.5, -0.35)))
    body = rounded_box(0.55, 0.42, 0.05)
    door = rounded_box(0.16, 0.3, 0.02)
    sdf_png(GUI + "home.png", 96, union(triangle(-0.8, 0.05, 0.8, 0.05, 0.0, 0.8),
                                        subtract(lambda u, v: body(u, v + 0.42), lambda u, v: door(u, v + 0.54))))
    sdf_png(GUI + "video.png", 96, union(rounded_box(0.55, 0.42, 0.12),
                                         triangle(0.45, 0.0, 0.95, 0.4, 0.95, -0.4)))


# ------------------------------------------------------------------ templates
def label(value, size, colour=WHITE, align="MiddleCenter", outline=NAVY):
    return text(value, size, colour, align, outline)


def button(name, parent, target, method, caption, anchor=(0.5, 0), pos=(0, 0), size=(240, 90), colour=ORANGE,
           icon=None, caption_size=34, active=None):
    """The one button style of the race screens: a rounded bright pill with a white caption."""
    path = parent + "/" + name
    children = []
    if icon:
        children.append(ui("Icon", rect((0, 0.5), (0, 0.5), (48, 0), (56, 56)), [image(icon)]))
        children.append(ui("Label", rect((0, 0), (1, 1), (30, 0), (-70, 0)), label(caption, caption_size)))
    else:
        children.append(ui("Label", rect((0, 0), (1, 1), (0, 0), (-24, 0)), label(caption, caption_size)))
    # The click sound first, so a handler that leaves the screen does not cut it off.
    return ui(name, rect(anchor, anchor, pos, size),
              [image("button_wide.png", colour, raycast=True), {"type": "Button"},
               {"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
               {"type": "MGButtonAction", "onClick": [{"mTarget": path, "mMethodName": "OnClick"},
                                                      {"mTarget": target, "mMethodName": method}]}],
              children, active=active), path


def frame(title, size=(900, 560), colour=SKY, header=PINK, title_size=54):
    """The popup frame: a bright rounded panel with a coloured title bar, centred on the screen."""
    return [
        ui("Frame", rect((0.5, 0.5), (0.5, 0.5), (0, -10), size), [image("frame.png", colour)]),
        ui("Header", rect((0.5, 0.5), (0.5, 0.5), (0, size[1] / 2 - 20), (size[0] * 0.7, 100)),
           [image("button_wide.png", header)]),
        ui("Title", rect((0.5, 0.5), (0.5, 0.5), (0, size[1] / 2 - 20), (size[0] * 0.7, 100)),
           label(title, title_size, WHITE)),
    ]


def dim():
    return ui("Dim", rect((0, 0), (1, 1)), [image("panel.png", "#0A3D6299", raycast=True)])


def screen(name, type_record, children, extra_components=()):
    """A race screen: inactive until pushed, fading on real time (the race is paused under it)."""
    vc = dict(type_record)
    vc["playFallbackTransitionUnscaled"] = True
    return ui(name, rect((0, 0), (1, 1)), [{"type": "CanvasGroup"}, vc] + list(extra_components),
              [dim()] + children, active=False)


def effects(target, tweens):
    return {"type": "MGEffectsGroup", "tweenTarget": target, "tweens": tweens}


def fx(name, target, tweens):
    return {"name": name, "components": [effects(target, tweens)]}


POP_IN = {"tweenFab": "FabTemplates/PopIn"}
FADE_IN = {"tweenFab": "FabTemplates/FadeIn"}
FADE_AWAY = {"tweenFab": "FabTemplates/FadeAway"}


def fab_templates():
    return {"name": "FabTemplates", "active": False, "children": [
        fab("PopIn", {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.18, "method": "EaseOut",
                      "ignoreTimeScale": True}),
        fab("FadeIn", {"type": "TweenAlphaCanvasGroup", "from": 0, "to": 1, "duration": 0.25,
                       "ignoreTimeScale": True}),
        fab("FadeAway", {"type": "TweenAlphaCanvasGroup", "from": 1, "to": 0, "duration": 0.3, "ignoreTimeScale": True}),
        fab("Banner", {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.25, "method": "EaseOut",
                       "ignoreTimeScale": True}),
        fab("Bounce", {"type": "TweenScale", "from": [1.25, 1.25, 1], "to": [1, 1, 1], "duration": 0.2,
                       "method": "EaseOut", "ignoreTimeScale": True}),
        fab("BannerAway", {"type": "TweenAlphaCanvasGroup", "from": 1, "to": 0, "duration": 0.5,
                           "ignoreTimeScale": True}),
    ]}


# ------------------------------------------------------------------ the display
def write_display(mode_label, turbo_cost):
    countdown, count_fx = [], []
    for i, (value, colour) in enumerate([("3", SUN), ("2", ORANGE), ("1", PINK), ("GO!", GREEN)]):
        node, _ = pop_number(HUD + "/Countdown", "Number" + str(i), value, 0.6 * i, colour=colour)
        node["components"][1]["alpha"] = 0
        node["children"][0]["components"][0]["tweens"][0]["startDelay"] = 0.6 * i
        node["children"][0]["components"][0]["tweens"][1]["startDelay"] = 0.6 * i + (0.4 if i < 3 else 0.7)
        countdown.append(node)
        count_fx.append(HUD + "/Countdown/Number" + str(i) + "/Effects")
    checkpoint = ui("CheckpointBanner", rect((0.5, 0.5), (0.5, 0.5), (0, 150), (700, 120)),
                    [{"type": "CanvasGroup", "alpha": 0}] + label("CHECKPOINT!", 72, GREEN),
                    [fx("Effects", HUD + "/CheckpointBanner",
                        [{"tweenFab": "FabTemplates/Banner"}, {"tweenFab": "FabTemplates/BannerAway", "startDelay": 1.0}])])
    last, last_fx = [], []
    for i in range(5):
        node, _ = pop_number(HUD + "/LastSeconds", "Second" + str(i), str(5 - i), float(i), size=140, colour=PINK)
        node["components"][1]["alpha"] = 0
        node["children"][0]["components"][0]["tweens"][0]["startDelay"] = float(i)
        node["children"][0]["components"][0]["tweens"][1]["startDelay"] = float(i) + 0.6
        last.append(node)
        last_fx.append(HUD + "/LastSeconds/Second" + str(i) + "/Effects")

    def panel(name, anchor, pos, size, children, colour="#0A3D62B4"):
        return ui(name, rect(anchor, anchor, pos, size, pivot=anchor), [image("panel.png", colour)], children)

    def press(name, anchor, pos, sprite, handler, colour="#FFFFFFD0", size=150):
        return ui(name, rect(anchor, anchor, pos, (size, size), pivot=anchor),
                  [image("button.png", "#0A3D6299", raycast=True),
                   {"type": "HUDPressButton", "display": HUD, "handler": handler}],
                  [ui("Icon", rect((0, 0), (1, 1), (0, 0), (-36, -36)), [image(sprite, colour)])])

    gold_panel = panel("GoldPanel", (0, 1), (24, -20), (300, 84), [
        # Where coin flights land: the counter bounces once per burst of arrivals.
        ui("GoldIcon", rect((0, 0.5), (0, 0.5), (46, 0), (60, 60)),
           [image("coin.png"), {"type": "ParticleToTarget", "effect": HUD + "/GoldBounce"}]),
        ui("GoldAmount", rect((0, 0), (1, 1), (40, 0), (-100, 0)),
           [{"type": "CanvasGroup"}] + label("0", 50, SUN, "MiddleLeft")),
    ])
    time_panel = panel("TimePanel", (0.5, 1), (0, -20), (300, 84), [
        ui("GameTime", rect((0, 0), (1, 1)), label("00:00.00", 50)),
    ])
    score_panel = panel("ScorePanel", (1, 1), (-200, -20), (300, 84), [
        ui("ScoreLabel", rect((0, 0), (0.45, 1), (14, 0)), text("SCORE", 26, "#9BE7FF", "MiddleLeft", outline=None)),
        ui("GameScore", rect((0.4, 0), (1, 1), (-14, 0)), label("0", 46, WHITE, "MiddleRight")),
    ])
    distance_panel = panel("DistancePanel", (0.5, 1), (0, -112), (240, 64), [
        ui("GameDistance", rect((0, 0), (1, 1)), label("0 m", 38, "#9BE7FF")),
    ])
    pause = press("PauseButton", (1, 1), (-28, -24), "pause.png", "OnButtonMenuPress", size=110)
    powerup = ui("PowerupButton", rect((1, 0.5), (1, 0.5), (-40, -20), (150, 150), pivot=(1, 0.5)),
                 [image("button_powerup.png")], [
                     ui("Icon", rect((0, 0), (1, 1), (0, 0), (-40, -40)), [image("turbo.png")]),
                     ui("Cooldown", rect((0, 0), (1, 1)),
                        [image("button.png", "#0A3D62C0", extra={"fillMethod": "Radial360", "fillOrigin": 2,
                                                                  "fillAmount": 0})], active=False),
                     ui("Counter", rect((1, 0), (1, 0), (-8, 8), (64, 48), pivot=(1, 0)),
                        label("0", 36, WHITE, "MiddleRight")),
                     ui("DiamondPrice", rect((0.5, 0), (0.5, 0), (0, -34), (120, 52)), [image("panel.png", PINK)], [
                         ui("Diamond", rect((0, 0.5), (0, 0.5), (28, 0), (40, 40)), [image("diamond.png")]),
                         ui("Price", rect((0, 0), (1, 1), (22, 0), (-50, 0)), label(str(turbo_cost), 34)),
                     ]),
                     ui("UseArea", rect((0, 0), (1, 1)),
                        [image("button.png", "#FFFFFF01", raycast=True),
                         {"type": "HUDPressButton", "display": HUD, "handler": "OnButtonPowerupPress"}], active=False),
                     ui("BuyArea", rect((0, 0), (1, 1)),
                        [image("button.png", "#FFFFFF01", raycast=True), {"type": "Button"},
                         {"type": "MGButtonAction", "onClick": [{"mTarget": HUD, "mMethodName": "OnButtonBuyPowerupPress"}]}],
                        active=False),
                 ])
    controls = [
        press("RotateLeft", (0, 0), (40, 40), "rotate_left.png", "OnButtonRotateLeft"),
        press("RotateRight", (0, 0), (220, 40), "rotate_right.png", "OnButtonRotateRight"),
        press("MoveLeft", (1, 0), (-220, 40), "arrow_left.png", "OnButtonMoveLeft"),
        press("MoveRight", (1, 0), (-40, 40), "arrow_right.png", "OnButtonMoveRight"),
    ]
    bonus_path = HUD + "/Bonus"
    # Below the distance panel and right of the better-ride hint; the delayed score sits under the
    # score panel, so the banner's multiplier is drawn over no other number.
    bonus = ui("Bonus", rect((0.5, 0.5), (0.5, 0.5), (20, 105), (540, 150)), [{"type": "CanvasGroup", "alpha": 0}], [
        ui("GoldIcon", rect((0, 0.5), (0, 0.5), (90, 30), (56, 56)), [image("coin.png")]),
        ui("BonusText", rect((0, 0.45), (1, 1)), label("", 54, SUN)),
        ui("BonusMultiplier", rect((0, 0), (1, 0.5)), label("", 44, ORANGE)),
        # Each effect puts the banner at its tweens' start when it starts: "In" comes last so the
        # banner rests hidden (faded out and shrunk), not at "Out"'s start (shown, with its coin).
        fx("Out", bonus_path, [{"tweenFab": "FabTemplates/BannerAway"}]),
        fx("Bounce", bonus_path, [{"tweenFab": "FabTemplates/Bounce"}]),
        fx("In", bonus_path, [FADE_IN, {"tweenFab": "FabTemplates/Banner"}]),
    ])
    gold_path = HUD + "/GoldPanel/GoldAmount"
    gold_fx = [fx("GoldBounce", gold_path, [{"tweenFab": "FabTemplates/Bounce"}])]
    delayed = ui("DelayedScore", rect((1, 1), (1, 1), (-200, -110), (300, 56), pivot=(1, 1)),
                 label("", 44, GREEN, "MiddleRight"))
    mode = ui("ModeLabel", rect((0, 1), (0, 1), (28, -112), (400, 40), pivot=(0, 1)),
              label(mode_label, 26, WHITE, "MiddleLeft"))
    better_path = HUD + "/BetterRide"
    better = ui("BetterRide", rect((0, 0.5), (0, 0.5), (24, 60), (360, 170), pivot=(0, 0.5)),
                [{"type": "CanvasGroup", "alpha": 0}, image("frame.png", PINK, raycast=True), {"type": "Button"},
                 {"type": "MGButtonAction", "onClick": [{"mTarget": HUD, "mMethodName": "OnBetterRideUIPress"}]}], [
                    ui("Caption", rect((0, 0.55), (1, 1), (0, 0), (-20, 0)), label("TOO WEAK!", 34, SUN)),
                    ui("Hint", rect((0, 0), (1, 0.55), (50, 0), (-120, 0)), label("Get a better ride", 26)),
                    ui("RideImage", rect((0, 0), (0, 0), (60, 50), (90, 90)), [image("turbo.png", WHITE)]),
                    fx("Out", better_path, [FADE_AWAY]),
                    fx("In", better_path, [FADE_IN, {"tweenFab": "FabTemplates/Banner"}]),  # last, as above
                ])
    display = {
        "type": "GameHUDViewController",
        "powerupButton": HUD + "/PowerupButton",
        "buyTurboPowerupCollider": HUD + "/PowerupButton/BuyArea",
        "useTurboPowerupCollider": HUD + "/PowerupButton/UseArea",
        "imageIconDiamondPowerup": HUD + "/PowerupButton/DiamondPrice",
        "imagePowerupCooldown": HUD + "/PowerupButton/Cooldown",
        "imagePowerupButton": HUD + "/PowerupButton",
        "imagePowerupIcon": HUD + "/PowerupButton/Icon",
        "textPowerupCounter": HUD + "/PowerupButton/Counter",
        "textGameTime": HUD + "/TimePanel/GameTime",
        "textGameDistance": HUD + "/DistancePanel/GameDistance",
        "textGameScore": HUD + "/ScorePanel/GameScore",
        "textGoldAmount": HUD + "/GoldPanel/GoldAmount",
        "textObstacleBonus": HUD + "/Bonus/BonusText",
        "textObstacleBonusMultiplier": HUD + "/Bonus/BonusMultiplier",
        "textDelayedScore": HUD + "/DelayedScore",
        "countdownEffects": count_fx,
        "checkpointEffects": [HUD + "/CheckpointBanner/Effects"],
        "lastSecondsCountdownEffects": last_fx,
        "obstacleBonusEffects": {"inEffects": [bonus_path + "/In"], "bounceEffects": [bonus_path + "/Bounce"],
                                 "outEffects": [bonus_path + "/Out"]},
        "goldEffects": {"inEffects": [HUD + "/GoldBounce"], "bounceEffects": [HUD + "/GoldBounce"], "outEffects": []},
        "betterUIContainers": [
            {"panelInEffects": [better_path + "/In"], "panelOutEffects": [better_path + "/Out"],
             "rideImage": better_path + "/RideImage"},
            {"panelInEffects": [better_path + "/In"], "panelOutEffects": [better_path + "/Out"],
             "rideImage": better_path + "/RideImage"},
        ],
        "iconGoldMediumNormal": GUI + "coin",
        "iconGoldMediumDoubled": GUI + "coin_doubled",
        "imageIconGoldTopLeft": HUD + "/GoldPanel/GoldIcon",
        "imageIconGoldObstacles": HUD + "/Bonus/GoldIcon",
        "rotateLeftButton": HUD + "/RotateLeft",
        "rotateRightButton": HUD + "/RotateRight",
        "pauseViewController": SCREENS + "/Pause",
        "gameOverViewController": SCREENS + "/GameOver",
        "resultsNormalViewController": SCREENS + "/ResultsNormal",
        "resultsOtherViewController": SCREENS + "/ResultsOther",
        "testCompleteViewController": SCREENS + "/TestComplete",
        "powerupViewController": SCREENS + "/Powerups",
        "dailyQuestViewcontroller": SCREENS + "/DailyQuests",
        "instantBuyDiamondsView": SCREENS + "/InstantBuyDiamonds",
        "storeIAPPopupView": SCREENS + "/StoreOffer",
    }
    children = [gold_panel, time_panel, score_panel, distance_panel, mode, delayed, bonus, better, checkpoint,
                ui("Countdown", rect((0, 0), (1, 1)), [], countdown),
                ui("LastSeconds", rect((0, 0), (1, 1)), [], last),
                pause, powerup] + controls + gold_fx
    return ui("GameHUD", rect((0, 0), (1, 1)), [{"type": "CanvasGroup"}, display], children)


# ------------------------------------------------------------------ the race screens
def pause_screen():
    me = SCREENS + "/Pause"

    def menu(name, title, buttons, extra=()):
        kids = frame(title, (760, 560))
        path = me + "/" + name
        y = 120
        for bname, method, caption, colour, icon in buttons:
            node, _ = button(bname, path, me, method, caption, anchor=(0.5, 0.5), pos=(0, y), size=(420, 84),
                             colour=colour, icon=icon)
            kids.append(node)
            y -= 100
        return ui(name, rect((0, 0), (1, 1)), [], kids + list(extra), active=False)

    normal = menu("MenuNormal", "PAUSED", [
        ("Continue", "OnContinueButtonClick", "CONTINUE", GREEN, "play.png"),
        ("Retry", "OnRetryButtonClick", "RETRY", ORANGE, "retry.png"),
        ("Settings", "OnSettingsButtonClick", "SETTINGS", AQUA, None),
        ("Menu", "OnMenuButtonClick", "MENU", PINK, "home.png"),
    ])
    multiplayer = menu("MenuMultiplayer", "PAUSED", [
        ("Continue", "OnContinueButtonClick", "CONTINUE", GREEN, "play.png"),
        ("Settings", "OnSettingsButtonClick", "SETTINGS", AQUA, None),
        ("Menu", "OnMenuButtonClick", "MENU", PINK, "home.png"),
    ], [ui("TimeLeft", rect((0.5, 0.5), (0.5, 0.5), (0, -200), (500, 70)), [image("panel.png", NAVY)],
           [ui("Timer", rect((0, 0), (1, 1)), label("00:00.00", 44, SUN))])])
    tutorial = menu("MenuTutorial", "PAUSED", [
        ("Continue", "OnContinueButtonClick", "CONTINUE", GREEN, "play.png"),
        ("Settings", "OnSettingsButtonClick", "SETTINGS", AQUA, None),
        ("Skip", "OnSkipTutorialButtonClick", "SKIP TUTORIAL", PINK, None),
    ])
    observer = menu("MenuObserver", "WATCHING", [
        ("Continue", "OnContinueButtonClick", "CONTINUE", GREEN, "play.png"),
        ("Watch", "OnClickedWatchButton", "WATCH AGAIN", AQUA, "retry.png"),
        ("Race", "OnClickedRaceButton", "RACE IT!", ORANGE, None),
    ])
    return screen("Pause", {"type": "PausedViewController", "menuNormal": me + "/MenuNormal",
                            "menuMultiplayer": me + "/MenuMultiplayer", "menuTutorial": me + "/MenuTutorial",
                            "menuObserver": me + "/MenuObserver",
                            "timerTextGraphic": me + "/MenuMultiplayer/TimeLeft/Timer",
                            "settingsViewController": SCREENS + "/Settings"},
                  [normal, multiplayer, tutorial, observer])


def game_over_screen(cost):
    me = SCREENS + "/GameOver"
    kids = frame("WIPEOUT!", (900, 600), header=PINK)
    offer_path = me + "/Checkpoint"
    diamonds_btn, _ = button("Diamonds", offer_path, me, "OnRetryToCheckpointUsingDiamonds", str(cost),
                             anchor=(0.5, 0.5), pos=(-130, -20), size=(230, 84), colour=SKY)
    diamonds_btn["children"].append(ui("Diamond", rect((0, 0.5), (0, 0.5), (44, 0), (48, 48)), [image("diamond.png")]))
    video_btn, _ = button("Video", offer_path, me, "OnRetryToCheckpointUsingAd", "FREE", anchor=(0.5, 0.5),
                          pos=(130, -20), size=(230, 84), colour=GREEN, icon="video.png", active=False)
    offer = ui("Checkpoint", rect((0.5, 0.5), (0.5, 0.5), (0, 90), (800, 220)), [image("panel.png", "#0A3D6280")], [
        ui("Caption", rect((0, 0.6), (1, 1)), label("Continue from the checkpoint?", 34, SUN)),
        diamonds_btn, video_btn,
    ], active=False)
    wallet = ui("Wallet", rect((1, 1), (1, 1), (-40, -110), (220, 70), pivot=(1, 1)), [image("panel.png", NAVY)], [
        ui("Diamond", rect((0, 0.5), (0, 0.5), (40, 0), (46, 46)), [image("diamond.png")]),
        ui("Amount", rect((0, 0), (1, 1), (30, 0), (-80, 0)), label("0", 38, "#9BE7FF")),
    ])
    retry, _ = button("Retry", me, me, "OnRetryButtonClick", "RETRY", anchor=(0.5, 0.5), pos=(-180, -170),
                      size=(320, 90), colour=ORANGE, icon="retry.png")
    menu_btn, _ = button("Menu", me, me, "OnMenuButtonClick", "MENU", anchor=(0.5, 0.5), pos=(180, -170),
                         size=(320, 90), colour=PINK, icon="home.png")
    back, _ = button("Editor", me, me, "OnGoBackToLevelEditor", "EDIT", anchor=(0.5, 0.5), pos=(180, -170),
                     size=(320, 90), colour=AQUA, active=False)
    caption = ui("Caption", rect((0.5, 0.5), (0.5, 0.5), (0, -80), (760, 70)), label("Splash! Try the slide again?", 36))
    kids += [offer, wallet, caption, retry, menu_btn, back]
    return screen("GameOver", {"type": "GameOverNoLivesViewController",
                               "restartCheckpointDiamondsCostText": offer_path + "/Diamonds/Label",
                               "playerDiamondsAmountText": me + "/Wallet/Amount",
                               "checkpointRestartParentObj": offer_path,
                               "diamondIcon": offer_path + "/Diamonds/Diamond",
                               "adRestartToCheckpointButton": offer_path + "/Video",
                               "menuButton": me + "/Menu", "backButton": me + "/Editor",
                               "instantBuyCurrencyPopup": SCREENS + "/InstantBuyDiamonds",
                               "powerupViewController": SCREENS + "/Powerups"}, kids)


def results_screen(name):
    me = SCREENS + "/" + name
    flow_fx = {}

    def group(key, target, tweens):
        flow_fx[key] = me + "/Flow/" + key
        return fx(key, target, tweens)

    kids = frame("LEVEL COMPLETE!", (1000, 640), colour=SKY, header=GREEN)
    top = me + "/Top"
    stars = []
    for i in range(3):
        x = (i - 1) * 220
        stars.append(ui("Star" + str(i + 1), rect((0.5, 0.5), (0.5, 0.5), (x, -35), (200, 160)), [], [
            # The empty star, and over it the lit one the screen shows for each star the race earned.
            ui("Icon", rect((0.5, 1), (0.5, 1), (0, -45), (90, 90)), [image("star_empty.png")], [
                ui("Earned", rect((0, 0), (1, 1)), [image("star.png")], active=False)]),
            ui("Normal", rect((0, 0), (1, 0.35)), [], [
                ui("Value", rect((0, 0), (1, 1)), label("00:00.00", 30, WHITE))]),
            ui("UserCreated", rect((0, 0), (1, 0.35)), [], [
                ui("Value", rect((0, 0), (1, 1)), label("0 fails", 30, WHITE))], active=False),
        ]))
    top_node = ui("Top", rect((0.5, 0.5), (0.5, 0.5), (0, 150), (900, 230)), [{"type": "CanvasGroup"}], [
        ui("Finished", rect((0, 0.78), (0.5, 1), (20, 0)), label("FINISHED!", 40, SUN, "MiddleLeft")),
        ui("GameOver", rect((0, 0.78), (0.5, 1), (20, 0)), label("WIPEOUT", 40, PINK, "MiddleLeft"), active=False),
        ui("Time", rect((0.5, 0.78), (1, 1), (-20, 0)), label("00:00.00", 40, WHITE, "MiddleRight")),
        ui("HighScore", rect((0.5, 0.5), (0.5, 0.5), (330, 55), (320, 50)), label("NEW RECORD!", 30, PINK,
                                                                                   outline=WHITE), active=False),
    ] + stars)
    middle = ui("Middle", rect((0.5, 0.5), (0.5, 0.5), (0, -40), (900, 130)), [{"type": "CanvasGroup"}], [
        ui("Gold", rect((0, 0.5), (0.5, 1), (20, 0)), [], [
            ui("Icon", rect((0, 0.5), (0, 0.5), (30, 0), (52, 52)), [image("coin.png")]),
            ui("Value", rect((0, 0), (1, 1), (40, 0), (-80, 0)), label("0", 40, SUN, "MiddleLeft"))]),
        ui("Stunts", rect((0.5, 0.5), (1, 1), (-20, 0)), [], [
            ui("Caption", rect((0, 0), (0.6, 1)), label("STUNTS", 30, "#9BE7FF", "MiddleLeft")),
            ui("Value", rect((0.6, 0), (1, 1)), label("0", 40, WHITE, "MiddleRight"))]),
        ui("Diamond", rect((0, 0), (0.5, 0.5), (20, 0)), [], [
            ui("Icon", rect((0, 0.5), (0, 0.5), (30, 0), (44, 44)), [image("diamond.png")]),
            ui("Value", rect((0, 0), (1, 1), (40, 0), (-80, 0)), label("0/1", 36, "#9BE7FF", "MiddleLeft"))]),
        ui("Fails", rect((0, 0), (0.5, 0.5), (20, 0)), [], [
            ui("Caption", rect((0, 0), (0.6, 1)), label("FAILS", 30, "#9BE7FF", "MiddleLeft")),
            ui("Value", rect((0.6, 0), (1, 1)), label("0", 36, WHITE, "MiddleRight"))], active=False),
        ui("Experience", rect((0.5, 0), (1, 0.5), (-20, 0)), label("", 30, GREEN, "MiddleRight")),
    ])
    bottom = ui("Bottom", rect((0.5, 0.5), (0.5, 0.5), (0, -150), (860, 80)), [{"type": "CanvasGroup"}], [
        ui("Level", rect((0, 0.5), (0, 0.5), (40, 0), (80, 80)), [image("star.png", AQUA)],
           [ui("Value", rect((0, 0), (1, 1)), label("1", 34))]),
        ui("Bar", rect((0, 0.5), (1, 0.5), (60, 0), (-160, 36)), [image("bar.png", NAVY)], [
            ui("Segment", rect((0, 0), (1, 1)), [image("bar.png", GREEN, extra={"fillMethod": "Horizontal", "fillAmount": 0})]),
            ui("Main", rect((0, 0), (1, 1)), [image("bar.png", SUN, extra={"fillMethod": "Horizontal", "fillAmount": 0})]),
            ui("XP", rect((0, 0), (1, 1)), label("0 XP", 24)),
        ]),
    ])
    gold_top = ui("Wallet", rect((1, 1), (1, 1), (-30, -24), (280, 80), pivot=(1, 1)), [image("panel.png", NAVY)], [
        ui("Icon", rect((0, 0.5), (0, 0.5), (42, 0), (54, 54)), [image("coin.png")]),
        ui("Value", rect((0, 0), (1, 1), (40, 0), (-90, 0)), label("0", 40, SUN, "MiddleLeft")),
    ])
    # In the middle panel's lower right, which the emptied experience text leaves free: clear of the
    # stunt count above it and of the experience bar below.
    doubler, _ = button("DoubleCoins", me, me, "OnDoubleCoinButtonClick", "x2 GOLD", anchor=(0.5, 0.5),
                        pos=(318, -73), size=(230, 62), colour=GREEN, icon="video.png", caption_size=30,
                        active=False)
    row_y = -280

    def row(rname, buttons, active=False):
        path = me + "/" + rname
        nodes = []
        n = len(buttons)
        for i, (bname, method, caption, colour, icon) in enumerate(buttons):
            x = (i - (n - 1) / 2) * 300
            node, _ = button(bname, path, me, method, caption, anchor=(0.5, 0.5), pos=(x, 0), size=(280, 90),
                             colour=colour, icon=icon)
            nodes.append(node)
        return ui(rname, rect((0.5, 0.5), (0.5, 0.5), (0, row_y), (1000, 100)), [{"type": "CanvasGroup"}], nodes,
                  active=active)

    menu_normal = row("MenuNormal", [("Menu", "OnMenuButtonClick", "MENU", PINK, "home.png"),
                                     ("Retry", "OnRetryButtonClick", "RETRY", ORANGE, "retry.png"),
                                     ("Next", "OnNextButtonClick", "NEXT", GREEN, "play.png")], active=True)
    menu_tutorial = row("MenuTutorial", [("Ride", "OnRideButtonClicked", "NEXT", GREEN, "play.png")])
    menu_user = row("MenuUserCreated", [("Menu", "OnMenuButtonClick", "MENU", PINK, "home.png"),
                                        ("Retry", "OnRetryButtonClick", "RETRY", ORANGE, "retry.png")])
    menu_rate = row("MenuRateUserCreated", [("Up", "OnRateUpButtonClick", "LIKE", GREEN, None),
                                            ("Rate", "OnRateLevelClick", "RATE", SKY, None),
                                            ("Down", "OnRateDownButtonClick", "NOPE", PINK, None)])
    flow = {"name": "Flow", "children": [
        group("InFinishAndTime", top, [FADE_IN]),
        group("OutFinishAndTime", top, [{"tweenFab": "FabTemplates/Bounce"}]),
        group("InBlackOverlay", me + "/Dim", [FADE_IN]),
        group("InEmptyStarsAndScore", me + "/Middle", [FADE_IN]),
        group("InProgressBar", me + "/Bottom", [FADE_IN]),
        group("ScaleTopContainer", top, [{"tweenFab": "FabTemplates/Bounce"}]),
        group("ScaleMiddleContainer", me + "/Middle", [{"tweenFab": "FabTemplates/Bounce"}]),
        group("ScaleBottomContainer", me + "/Bottom", [{"tweenFab": "FabTemplates/Bounce"}]),
        group("InMenuButtons", me + "/MenuNormal", [FADE_IN]),
        group("RateIn", me + "/MenuRateUserCreated", [FADE_IN]),
        group("RateOut", me + "/MenuRateUserCreated", [FADE_AWAY]),
        group("UserMenuIn", me + "/MenuUserCreated", [FADE_IN]),
    ]}
    results = {
        "type": "ResultsViewController",
        "textFinished": top + "/Finished", "textGameOver": top + "/GameOver",
        "textFinishTimeValue": top + "/Time", "textFinishTimeScoreValue": top + "/Time",
        "textHighScore": top + "/HighScore",
        "resultsFlow": {
            "InFinishAndTime": [flow_fx["InFinishAndTime"]], "durationInFinishAndTime": 0.4,
            "OutFinishAndTime": [flow_fx["OutFinishAndTime"]], "durationOutFinishAndTime": 0.2,
            "InBlackOverlay": [flow_fx["InBlackOverlay"]], "durationInBlackOverlay": 0.2,
            "InEmptyStarsAndScore": [flow_fx["InEmptyStarsAndScore"]], "durationInEmptyStarsAndScore": 0.3,
            "InProgressBar": [flow_fx["InProgressBar"]], "durationInProgressBar": 0.3,
            "ScaleTopContainer": [flow_fx["ScaleTopContainer"]], "durationScaleTopContainer": 0.3,
            "ScaleMiddleContainer": [flow_fx["ScaleMiddleContainer"]], "durationScaleMiddleContainer": 1.0,
            "ScaleBottomContainer": [flow_fx["ScaleBottomContainer"]], "durationScaleBottomContainer": 0.3,
            "InMenuButtons": [flow_fx["InMenuButtons"]], "durationMenuButtons": 0.3,
        },
        "uclRateInEffects": [flow_fx["RateIn"]], "uclRateOutEffects": [flow_fx["RateOut"]],
        "uclMenuInEffects": [flow_fx["UserMenuIn"]],
        "imageGoldIcon": me + "/Wallet/Icon",
        "progressBarFillerSegment": me + "/Bottom/Bar/Segment", "progressBarFillerMain": me + "/Bottom/Bar/Main",
        "textGoldAmount": me + "/Wallet/Value", "textLevelNumber": me + "/Bottom/Level/Value",
        "progressBarFillerMainXPText": me + "/Bottom/Bar/XP",
        # The bar shoots up and settles on the new value: x(2 - x), keys [time, value, in, out].
        "levelUpCurve": [[0, 0, 0, 2], [1, 1, 0, 0]],
        "scoreDiamondContainer": me + "/Middle/Diamond", "scoreFailsContainer": me + "/Middle/Fails",
        "textDiamondRewardValue": me + "/Middle/Diamond/Value", "textFailsRewardValue": me + "/Middle/Fails/Value",
        "textGoldRewardValue": me + "/Middle/Gold/Value", "textStuntsRewardValue": me + "/Middle/Stunts/Value",
        "textExperienceRewardValue": me + "/Middle/Experience",
        "menuNormal": me + "/MenuNormal", "menuUserCreated": me + "/MenuUserCreated",
        "menuRateUserCreated": me + "/MenuRateUserCreated", "menuTutorial": me + "/MenuTutorial",
        "iconGoldMediumNormal": GUI + "coin", "iconGoldMediumDoubled": GUI + "coin_doubled",
        "starRequirements": [{"objectNormal": top + "/Star%d/Normal" % i, "objectUserCreated": top + "/Star%d/UserCreated" % i,
                              "textNormalRequirementValue": top + "/Star%d/Normal/Value" % i,
                              "textUserCreatedRequirementValue": top + "/Star%d/UserCreated/Value" % i,
                              "objectEarned": top + "/Star%d/Icon/Earned" % i}
                             for i in (1, 2, 3)],
        "doubleCoinButton": me + "/DoubleCoins",
        "dailyquestViewController": SCREENS + "/DailyQuests",
        "specialofferViewController": SCREENS + "/SpecialOffer",
    }
    extra = []
    if name == "ResultsNormal":
        # The level's rankings (its own navigation controller, from make-social-screens.py) and the platform's.
        results["rankingsDisplayNavigationController"] = SCREENS + "/RankingsDisplay"
        ranks, _ = button("Rankings", me, me, "OnRankingsButtonClick", "TOP 5", anchor=(0.5, 0.5), pos=(-545, -280),
                          size=(170, 90), colour=AQUA, caption_size=30)
        social, _ = button("SocialRankings", me, me, "OnSocialRankingsButtonClick", "BEST", anchor=(0.5, 0.5),
                           pos=(545, -280), size=(170, 90), colour=SKY, caption_size=30)
        extra = [ranks, social]
    return screen(name, results, kids + [top_node, middle, bottom, gold_top, doubler, menu_normal, menu_tutorial,
                                         menu_user, menu_rate, flow] + extra)


def test_complete_screen():
    me = SCREENS + "/TestComplete"
    kids = frame("TEST COMPLETE!", (900, 560), header=GREEN)
    kids.append(ui("Message", rect((0.5, 0.5), (0.5, 0.5), (0, 110), (760, 80)),
                   label("You made it to the finish! Share your level?", 32)))
    kids.append(ui("Reward", rect((0.5, 0.5), (0.5, 0.5), (0, 20), (360, 80)), [image("panel.png", NAVY)], [
        ui("Caption", rect((0, 0), (0.5, 1)), label("REWARD", 28, "#9BE7FF")),
        ui("Value", rect((0.5, 0), (0.85, 1)), label("0", 40, GREEN, "MiddleRight")),
        ui("XP", rect((0.85, 0), (1, 1)), label("XP", 26, GREEN, "MiddleLeft")),
    ]))
    share, _ = button("Share", me, me, "OnShareButtonClick", "SHARE", anchor=(0.5, 0.5), pos=(0, -85),
                      size=(360, 96), colour=GREEN, caption_size=40)
    retry, _ = button("Retry", me, me, "OnRetryButtonClick", "RETRY", anchor=(0.5, 0.5), pos=(-260, -200),
                      size=(240, 84), colour=ORANGE, icon="retry.png")
    edit, _ = button("Edit", me, me, "OnEditButtonClick", "EDIT", anchor=(0.5, 0.5), pos=(0, -200),
                     size=(240, 84), colour=AQUA)
    menu_btn, _ = button("Menu", me, me, "OnMenuButtonClick", "MENU", anchor=(0.5, 0.5), pos=(260, -200),
                         size=(240, 84), colour=PINK, icon="home.png")
    spinner = ui("Spinner", rect((0, 0), (1, 1)), [image("panel.png", "#0A3D62CC", raycast=True)], [
        ui("Ring", rect((0.5, 0.5), (0.5, 0.5), (0, 30), (140, 140)),
           [image("spinner.png", SUN), {"type": "TweenRotation", "from": [0, 0, 0], "to": [0, 0, -360],
                                        "duration": 1.0, "style": "Loop", "ignoreTimeScale": True}]),
        ui("Label", rect((0.5, 0.5), (0.5, 0.5), (0, -80), (500, 60)), label("Sharing...", 36)),
    ], active=False)
    kids += [share, retry, edit, menu_btn, spinner]
    return screen("TestComplete", {"type": "TestCompleteViewController", "xpValueTextGraphic": me + "/Reward/Value",
                                   "sharingSpinner": me + "/Spinner"}, kids)




def simple_screen(name, type_record, title, message, next_method, next_caption, extra_kids=()):
    me = SCREENS + "/" + name
    kids = frame(title, (820, 480), header=AQUA)
    kids.append(ui("Message", rect((0.5, 0.5), (0.5, 0.5), (0, 40), (700, 160)), label(message, 32)))
    nxt, _ = button("Next", me, me, next_method, next_caption, anchor=(0.5, 0.5), pos=(0, -150), size=(300, 90),
                    colour=GREEN)
    kids.append(nxt)
    kids += list(extra_kids)
    return screen(name, type_record, kids)


def place_offers():
    """The powerup screen and the special offer (templates of scripts/make-offers.py) with this scene's popups."""
    popups = {"instantBuyDiamondsView": SCREENS + "/InstantBuyDiamonds", "storeIAPPopupView": SCREENS + "/StoreOffer"}
    return [{"template": "Templates/Economy/OffersPowerups", "name": "Powerups",
             "overrides": {".": {"PowerupViewController": popups}}},
            {"template": "Templates/Economy/OffersResultsOffer", "name": "SpecialOffer",
             "overrides": {".": {"ResultsSpecialOfferViewController": {
                 "instantBuyCurrencyPopup": SCREENS + "/InstantBuyDiamonds"}}}}]


def place_quests():
    """The daily-quests screen (template of scripts/make-quests.py) after a daily challenge's results: its
    next button goes on to the special offer; the missions stay in the menu."""
    return {"template": "Templates/Menus/QuestsDailyQuests", "name": "DailyQuests", "active": False,
            "overrides": {".": {"DailyQuestViewController": {"specialofferViewController": SCREENS + "/SpecialOffer"}},
                          "MissionsButton": {"active": False}}}


def write_hud_scene(scene, mode_label, sheet):
    turbo_cost = next((p["diamondCost"] for p in sheet["Powerups"] if p["identifier"] == "PU_SuperTurbo"), 0)
    cost = int(next((s["value"] for s in sheet["Settings"] if s.get("key") == "restart_from_checkpoint_diamonds_cost"), 0) or 0)
    screens = [
        pause_screen(),
        game_over_screen(cost),
        results_screen("ResultsNormal"),
        results_screen("ResultsOther"),
        test_complete_screen(),
        *place_offers(),
        place_quests(),
        # The menus' settings screen (scripts/make-settings.py); the pause screen shows its own back button.
        {"template": "Templates/Menus/Settings", "name": "Settings"},
        # The store's two popups (templates by scripts/make-store.py).
        {"template": "Templates/Economy/StoreInstantBuyPopup", "name": "InstantBuyDiamonds", "active": False},
        {"template": "Templates/Economy/StoreOfferPopup", "name": "StoreOffer", "active": False},
        {"template": "Templates/Online/RankingsDisplay", "name": "RankingsDisplay"},
    ]
    # The groups the race plays first mid-race are set up behind the loading screen instead, in the
    # scene's order: a banner's "In" comes last, so its hidden start is where the banner rests.
    prepared = [HUD + "/GoldBounce", HUD + "/Bonus/Out", HUD + "/Bonus/Bounce", HUD + "/Bonus/In",
                HUD + "/BetterRide/Out", HUD + "/BetterRide/In", HUD + "/CheckpointBanner/Effects"]
    # The daily challenge's results fly coins from counter to counter; the flights start here.
    flights = [{"name": "ParticleFlights", "components": [rect((0, 0), (1, 1)), {"type": "UIParticleMoveToPlayer"}]}]
    write_json("Scenes/" + scene + ".scene.json", {
        "//": "The in-race interface of one mode: the display is the root screen of the scene's navigation "
              "controller; every race screen is pushed over it.",
        "objects": [
            {"name": "SceneInitializer", "components": [{"type": "SceneInitializer", "SceneName": scene}]},
            {"name": "EffectsgroupLoader", "components": [
                {"type": "EffectsgroupLoader", "sceneInitializer": "SceneInitializer", "effectGroups": prepared}]},
            fab_templates(),
            # The menu's event system goes with the menu scene: the race screens' buttons need their own.
            {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"name": CANVAS, "layer": "UI",
             "components": [{"type": "Canvas", "sortingOrder": 10},
                            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                             "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                            {"type": "GraphicRaycaster"}],
             "children": [
                 {"name": "Navigation", "components": [
                     {"type": "MGNavigationController", "rootViewController": HUD, "canvas": CANVAS}]},
                 place_daily_challenge(scene, write_display(mode_label, turbo_cost), screens),
                 {"name": "Screens", "components": [rect((0, 0), (1, 1))], "children": screens},
             ] + (flights if scene == "IngameGUI_DailyChallenge" else [])},
            reward_manager(),
            # Applies the saved volumes and the settings screen's sliders to the mixer.
            {"name": "PlayerAudioSettingApplier", "components": [{"type": "PlayerAudioSettingApplier", "optional": True}]},
        ]}, compact=False)


def reward_manager():
    """The scene's reward engine over the race's navigation: the coin doubler, gifts and level-ups grant here."""
    return {"template": "Templates/RewardManager", "name": "RewardManager",
            "components": [{"type": "RewardManager", "optional": True,
                            "MainNavigationController": CANVAS + "/Navigation",
                            "backgroundPanel": "RewardManager/Background",
                            "backgroundInEffects": ["RewardManager/Background/FadeIn"],
                            "backgroundOutEffects": ["RewardManager/Background/FadeOut"],
                            "rewardViewController": "RewardManager/RewardPopup",
                            "levelUpViewController": "RewardManager/LevelUp",
                            "chestRewardViewController": "RewardManager/Chest",
                            "dailyBonusViewController": "RewardManager/DailyBonus",
                            "prizeWheelViewController": "RewardManager/PrizeWheel"}]}


def place_daily_challenge(scene, hud, screens):
    """The daily challenge's parts of its two interface scenes (templates of make-ghosts.py and, for
    the rewatch screen, make-dc-screens.py): the ghost indicator on the display, the head-to-head
    screen in a raced challenge, the rewatch screen in a watched one."""
    if scene not in ("IngameGUI_DailyChallenge", "IngameGUI_Observer"):
        return hud
    display = next(c for c in hud["components"] if c.get("type") == "GameHUDViewController")
    hud["children"].append({"template": "Templates/Online/GhostIndicator", "name": "GhostIndicator"})
    display["ghostIndicator"] = HUD + "/GhostIndicator"
    if scene == "IngameGUI_DailyChallenge":
        # Its next button shows the day's quests when the race advanced them.
        screens.append({"template": "Templates/Online/IngameDailyChallenge", "name": "IngameDailyChallenge",
                        "overrides": {".": {"IngameDailyChallengeViewController": {
                            "dailyquestViewController": SCREENS + "/DailyQuests"}}}})
        display["ingameDailyChallengeViewController"] = SCREENS + "/IngameDailyChallenge"
    elif os.path.exists(os.path.join(ROOT, "Templates", "Online", "DailyChallengeRewatch.template.json")):
        screens.append({"template": "Templates/Online/DailyChallengeRewatch", "name": "RewatchDailyChallenge"})
        display["rewatchDailyChallengeViewcontroller"] = SCREENS + "/RewatchDailyChallenge"
    return hud


# ------------------------------------------------------------------ popups
POPUPS = {
    "PopupSkipTutorial": ("Skip tutorial?", "You can always learn the tricks on the slides.", "Skip", "Keep going"),
    "PopupRateLevel": ("Rate this level", "Did you like this slide?", "Like it!", "Nope"),
    "share_warning": ("Share level", "Sharing uploads your level for everyone to play.", "Share", "Cancel"),
    "error_nointernet": ("No internet", "Check your connection and try again.", None, None),
    "error_generic": ("Oops!", "Something went wrong. Please try again.", None, None),
}


def write_popups():
    """Restyles the race's popups in the popup scene with the race screens' frame and buttons."""
    path = os.path.join(ROOT, "Scenes", "PopupScene.scene.json")
    scene = json.load(open(path, encoding="utf-8"))
    canvas = scene["objects"][0]
    screens = next(c for c in canvas["children"] if c["name"] == "Screens")
    base = canvas["name"] + "/Screens/"
    for i, node in enumerate(screens["children"]):
        if node["name"] not in POPUPS:
            continue
        ident = node["name"]
        title, message, yes, no = POPUPS[ident]
        me = base + ident
        popup = next(c for c in node["components"] if c["type"] == "PopupViewController")
        data = {"identifier": ident, "title": title, "message": message}
        popup.update({"titleText": me + "/Title", "messageText": me + "/Message"})
        kids = frame(title, (860, 480), header=PINK if ident.startswith("error") else ORANGE, title_size=46)
        kids.append(ui("Message", rect((0.5, 0.5), (0.5, 0.5), (0, 30), (740, 180)), label(message, 34)))
        for key in ("yesText", "noText", "closeText"):
            popup.pop(key, None)
        if yes:
            data["yesMessage"], data["noMessage"] = yes, no
            y, _ = button("Yes", me, me, "OnYes", yes, anchor=(0.5, 0.5), pos=(-170, -150), size=(300, 90), colour=GREEN)
            n, _ = button("No", me, me, "OnNo", no, anchor=(0.5, 0.5), pos=(170, -150), size=(300, 90), colour=PINK)
            popup["yesText"], popup["noText"] = me + "/Yes/Label", me + "/No/Label"
            kids += [y, n]
        else:
            data["closeMessage"] = "OK"
            c, _ = button("Close", me, me, "OnClose", "OK", anchor=(0.5, 0.5), pos=(0, -150), size=(300, 90),
                          colour=GREEN)
            popup["closeText"] = me + "/Close/Label"
            kids.append(c)
        popup["popupData"] = data
        comps = [c for c in node["components"] if c["type"] != "Image"]
        node["components"] = comps
        node["children"] = kids
    with open(path, "w", encoding="utf-8") as f:
        f.write(scene_text(scene) + "\n")


def _compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def scene_text(node, depth=0):
    """The popup scene's own layout: objects and their children one per line block, each component on
    one line, so that a change to one popup stays a small diff."""
    pad = "  " * depth
    if not (isinstance(node, dict) and any(k in node for k in ("objects", "children", "components", "name"))):
        return _compact(node)
    lines = []
    for key, value in node.items():
        if key in ("objects", "children") and isinstance(value, list):
            inner = ",\n".join("  " * (depth + 2) + scene_text(o, depth + 2) for o in value)
            lines.append('%s  "%s": [\n%s\n%s  ]' % (pad, key, inner, pad))
        elif key == "components" and isinstance(value, list):
            inner = ",\n".join("  " * (depth + 2) + _compact(c) for c in value)
            lines.append('%s  "%s": [\n%s\n%s  ]' % (pad, key, inner, pad))
        else:
            lines.append('%s  "%s": %s' % (pad, key, _compact(value)))
    return "{\n" + ",\n".join(lines) + "\n" + pad + "}"


def main():
    sheet = json.load(open(SHEET, encoding="utf-8"))
    write_interface_art()
    write_screen_art()
    write_hud_scene("IngameGUI_Normal", "", sheet)
    write_hud_scene("IngameGUI_UserCreated", "USER LEVEL", sheet)
    write_hud_scene("IngameGUI_DailyChallenge", "DAILY CHALLENGE", sheet)
    write_hud_scene("IngameGUI_Observer", "WATCHING", sheet)
    write_popups()


if __name__ == "__main__":
    main()
