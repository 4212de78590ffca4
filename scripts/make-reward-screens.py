#!/usr/bin/env python3
"""Draws the pictures of the reward engine's own screens and writes their templates.

Writes, under resources/ (the output is committed; running it again gives the same files):
  CommonResources/GUI/Rewards/         chest_<kind>_closed|open (bronze, silver, gold, platinum), tile,
                                       league_<league> badges, day_* and cell_* calendar backgrounds,
                                       wheel, wheel_pointer, wheel_wedge, star
  Templates/Economy/RewardsLevelUp.template.json     the level-up screen
  Templates/Economy/RewardsChest.template.json       the chest screen
  Templates/Economy/RewardsDailyBonus.template.json  the daily bonus calendar
  Templates/Economy/RewardsPrizeWheel.template.json  the prize wheel
Templates/RewardManager places the four; a scene names them on its RewardManager component.
The drawing helpers are those of scripts/make-reward-art.py.
"""
import importlib.util
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "resources")
_spec = importlib.util.spec_from_file_location("reward_art", os.path.join(HERE, "make-reward-art.py"))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)
Canvas, hexc, mix = art.Canvas, art.hexc, art.mix
circle, ellipse, ring, rrect, seg, polygon = art.circle, art.ellipse, art.ring, art.rrect, art.seg, art.polygon
union, inter, minus, star, radial, vertical = art.union, art.inter, art.minus, art.star, art.radial, art.vertical

R = "CommonResources/GUI/Rewards/"
POPUP = "CommonResources/GUI/Popup/"
OUT = os.path.join(ROOT, "CommonResources", "GUI", "Rewards")

# The wheel's piece colours; piece i's centre sits 22.5 + 45 i degrees clockwise from the top at rotation 0.
WHEEL_COLOURS = art.WHEEL_COLOURS
LEAGUES = [("Bronze", "#E08A4A", "#8A4A1C"), ("Silver", "#E3EEF7", "#7F95A8"), ("Gold", "#FFD54A", "#C08A00"),
           ("Diamond", "#7FE3FF", "#1E88E5"), ("Expert", "#D08CFF", "#6A1FB5")]
CHESTS = {"bronze": ("#D9894A", "#8A4A1C"), "silver": ("#DDE8F2", "#7E93A6"), "gold": ("#FFD54A", "#C08A00"),
          "platinum": ("#B8F3FF", "#4A9FD0")}


# --- Pictures -----------------------------------------------------------------------------------

def save(cv, name):
    cv.save(os.path.join(OUT, name + ".png"))


def chest(kind, opened):
    light, dark = (hexc(c) for c in CHESTS[kind])
    w, h = 240, 220
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    wood, wood_dark = hexc("#B5652B"), hexc("#6E3612")
    cv.shape(ellipse(120, 204, 96, 12), box, (0.02, 0.12, 0.25, 0.3))
    # The box: wood between metal bands.
    cv.shape(rrect(120, 150, 98, 52, 12), box, vertical(wood, wood_dark, 98, 202))
    for x in (46, 194):
        cv.shape(rrect(x, 150, 12, 52, 4), box, vertical(light, dark, 98, 202))
    cv.shape(rrect(120, 104, 100, 8, 4), box, vertical(light, dark, 96, 112))
    if opened:
        # The lid thrown back and the treasure's glow inside.
        cv.shape(polygon([(26, 96), (214, 96), (196, 30), (44, 30)]), box, vertical(wood_dark, wood, 30, 96))
        cv.shape(polygon([(32, 96), (208, 96), (192, 40), (48, 40)]), box, hexc("#4A1E08"))
        cv.shape(ellipse(120, 98, 84, 22), box, radial(hexc("#FFFBD0"), hexc("#FFC21A"), 120, 96, 90))
        for k, (x, y) in enumerate([(78, 88), (104, 80), (134, 84), (160, 90), (120, 70)]):
            cv.shape(ellipse(x, y, 16, 10), box, hexc("#FFB300"))
            cv.shape(ellipse(x, y - 2, 14, 8), box, hexc("#FFE680"))
        cv.shape(star(150, 62, 16, 5, 4, 0), box, (1, 1, 1, 0.95))
    else:
        cv.shape(union(rrect(120, 78, 100, 30, 26), rrect(120, 92, 100, 16, 4)), box, vertical(wood, wood_dark, 48, 108))
        for x in (46, 194):
            cv.shape(inter(rrect(x, 78, 12, 32, 4), rrect(120, 80, 100, 32, 26)), box, vertical(light, dark, 48, 108))
        cv.shape(rrect(120, 106, 18, 22, 5), box, vertical(light, dark, 86, 128))
        cv.shape(circle(120, 104, 5), box, hexc("#3A1A06"))
        cv.shape(inter(ellipse(96, 60, 60, 10), rrect(120, 78, 100, 30, 26)), box, (1, 1, 1, 0.3))
    save(cv, "chest_%s_%s" % (kind, "open" if opened else "closed"))


def tile():
    # The slot behind a reward in the level-up row and the chest's layouts.
    cv = Canvas(160, 160)
    box = (0, 0, 160, 160)
    cv.shape(rrect(80, 84, 74, 72, 24), box, (0.02, 0.12, 0.3, 0.35))
    cv.shape(rrect(80, 80, 74, 72, 24), box, hexc("#FFFFFF"))
    cv.shape(rrect(80, 80, 66, 64, 18), box, vertical(hexc("#BFEFFF"), hexc("#5CC2F2"), 16, 144))
    cv.shape(inter(ellipse(64, 36, 56, 16), rrect(80, 80, 66, 64, 18)), box, (1, 1, 1, 0.45))
    save(cv, "tile")


def league_badge(name, light, dark):
    cv = Canvas(200, 200)
    box = (0, 0, 200, 200)
    l, d = hexc(light), hexc(dark)
    shield = polygon([(100, 12), (178, 40), (170, 118), (100, 188), (30, 118), (22, 40)])
    cv.shape(lambda x, y: shield(x, y - 5), box, (0.02, 0.1, 0.25, 0.35))
    cv.shape(shield, box, hexc("#FFFFFF"))
    inner = polygon([(100, 26), (164, 49), (157, 113), (100, 170), (43, 113), (36, 49)])
    cv.shape(inner, box, radial(mix(l, (1, 1, 1, 1), 0.35), d, 90, 70, 130))
    cv.shape(star(100, 46, 16, 7), box, hexc("#FFFFFF", 0.9))
    cv.shape(inter(ellipse(82, 52, 50, 18), inner), box, (1, 1, 1, 0.3))
    save(cv, "league_" + name.lower())


def calendar():
    w, h = 148, 26
    for name, top, bottom in (("day_open", "#5AB8F0", "#2C86CF"), ("day_received", "#7EE86B", "#2FA63A"),
                              ("day_today", "#FFC46B", "#FF7A1A")):
        cv = Canvas(w, h)
        box = (0, 0, w, h)
        cv.shape(rrect(w / 2, h / 2 + 4, w / 2 - 1, h / 2 + 3, 10), box, vertical(hexc(top), hexc(bottom), 0, h))
        save(cv, name)
    w, h = 148, 62
    for name, top, bottom in (("cell_open", "#FFFFFF", "#D8F2FF"), ("cell_received", "#D9F7CF", "#9BDD8A")):
        cv = Canvas(w, h)
        box = (0, 0, w, h)
        cv.shape(rrect(w / 2, h / 2 - 4, w / 2 - 1, h / 2 + 3, 10), box, vertical(hexc(top), hexc(bottom), 0, h))
        if name == "cell_received":
            # A tick: this day's reward has been collected.
            cv.shape(union(seg(8, 44, 15, 52, 3.5), seg(15, 52, 28, 36, 3.5)), box, hexc("#2FA63A"))
        save(cv, name)
    # Today's glowing frame over the whole cell.
    w, h = 148, 88
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    cv.shape(minus(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 12), rrect(w / 2, h / 2, w / 2 - 6, h / 2 - 6, 8)), box,
             hexc("#FFB300"))
    cv.shape(minus(rrect(w / 2, h / 2, w / 2 - 6, h / 2 - 6, 8), rrect(w / 2, h / 2, w / 2 - 9, h / 2 - 9, 6)), box,
             hexc("#FFF3A0"))
    save(cv, "cell_today")


def wheel():
    size = 520
    cx = cy = size / 2
    r = 236
    cv = Canvas(size, size)
    box = (0, 0, size, size)
    cv.shape(circle(cx, cy + 6, r + 18), box, (0.02, 0.1, 0.25, 0.35))
    cv.shape(circle(cx, cy, r + 18), box, radial(hexc("#FFFFFF"), hexc("#C9D6E8"), cx - 80, cy - 100, 360))
    cv.shape(circle(cx, cy, r + 6), box, hexc("#FF8C42"))

    def piece_colour(x, y):
        # Clockwise from the top, in image coordinates (y down).
        a = math.degrees(math.atan2(x - cx, -(y - cy))) % 360.0
        col = hexc(WHEEL_COLOURS[int(a // 45) % 8])
        t = math.hypot(x - cx, y - cy) / r
        return mix(mix(col, (1, 1, 1, 1), 0.25), col, t)
    cv.shape(circle(cx, cy, r), box, piece_colour)
    for k in range(8):
        a = math.radians(k * 45)
        cv.shape(seg(cx, cy, cx + r * math.sin(a), cy - r * math.cos(a), 2.5), box, (1, 1, 1, 0.95))
    for k in range(16):
        a = math.radians(k * 22.5)
        bx, by = cx + (r + 12) * math.sin(a), cy - (r + 12) * math.cos(a)
        cv.shape(circle(bx, by, 6), box, hexc("#FFE066") if k % 2 == 0 else hexc("#FFFFFF"))
    cv.shape(circle(cx, cy, 44), box, radial(hexc("#FFFFFF"), hexc("#B0BEC5"), cx - 12, cy - 12, 52))
    cv.shape(star(cx, cy, 30, 13), box, hexc("#FFB300"))
    save(cv, "wheel")

    cv = Canvas(80, 100)
    box = (0, 0, 80, 100)
    pointer = polygon([(8, 10), (72, 10), (40, 94)])
    cv.shape(lambda x, y: pointer(x, y - 4), box, (0.02, 0.1, 0.25, 0.35))
    cv.shape(pointer, box, hexc("#FFFFFF"))
    cv.shape(polygon([(18, 16), (62, 16), (40, 80)]), box, vertical(hexc("#FF6B6B"), hexc("#C62828"), 16, 80))
    cv.shape(circle(40, 24, 8), box, hexc("#FFFFFF"))
    save(cv, "wheel_pointer")

    # One piece's blink: a 45 degree wedge pointing up, drawn over the piece it is turned to.
    w, h = 200, 240
    cv = Canvas(w, h)
    box = (0, 0, w, h)
    tip = (w / 2, h - 4)
    half = math.radians(22.5)
    pts = [tip]
    for k in range(9):
        a = -half + 2 * half * k / 8
        pts.append((tip[0] + 234 * math.sin(a), tip[1] - 234 * math.cos(a)))
    cv.shape(polygon(pts), box, (1, 1, 0.85, 0.75))
    save(cv, "wheel_wedge")

    cv = Canvas(64, 64)
    cv.shape(star(32, 32, 30, 10, 4, 0), (0, 0, 64, 64), hexc("#FFF6C0"))
    cv.shape(star(32, 32, 16, 6, 4, 45), (0, 0, 64, 64), (1, 1, 1, 0.9))
    save(cv, "star")


def pictures():
    for kind in CHESTS:
        chest(kind, False)
        chest(kind, True)
    tile()
    for name, light, dark in LEAGUES:
        league_badge(name, light, dark)
    calendar()
    wheel()


# --- Templates ----------------------------------------------------------------------------------

NAVY = "#0B3C7A"


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def node(name, components, children=None, active=None, **extra):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    n.update(extra)
    n["components"] = components
    if children:
        n["children"] = children
    return n


def image(sprite=None, colour=None, raycast=False, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if colour:
        c["color"] = colour
    c.update(extra)
    c["raycastTarget"] = raycast
    return c


def label(text, size, colour="#FFFFFF", outline=NAVY, thickness=3, bold=True, align="MiddleCenter", key=None):
    comps = [{"type": "Text", "text": text, "fontSize": size, "fontName": "DejaVuSans-Bold" if bold else "DejaVuSans",
              "alignment": align, "color": colour, "raycastTarget": False}]
    if outline:
        comps.append({"type": "NicestOutline", "Outlines": [{"Color": outline, "Resolution": 16, "Thickness": thickness}]})
    if key:
        comps.append({"type": "MGLabelLocalization", "key": key})
    return comps


def text_node(name, text, pos, size, font, **kw):
    anchor = kw.pop("anchor", (0.5, 0.5))
    return node(name, [rect(pos, size, anchor)] + label(text, font, **kw))


def button(name, method, caption, pos, size=(260, 96), sprite=POPUP + "button_ok", anchor=(0.5, 0), key=None):
    return node(name, [rect(pos, size, anchor), image(sprite, raycast=True), {"type": "Button"},
                       {"type": "MGButtonAction", "onClick": [{"mTarget": ".", "mMethodName": method}]}],
                [node("Label", [rect((0, 3), (-24, -16), (0, 0), (1, 1))] +
                      label(caption, 40, outline="#00000070", key=key))])


def fab(name, tween):
    return node(name, [{"type": "MGTweenFab", "tweeners": [{"tween": "FabTemplates/" + name}]}, tween])


def fx(name, target, tweens, **extra):
    group = {"type": "MGEffectsGroup", "groupName": name, "tweenTarget": target,
             "tweens": [t if isinstance(t, dict) else {"tweenFab": "FabTemplates/" + t} for t in tweens]}
    group.update(extra)
    return node(name, [group])


def common_fabs(extra=()):
    fabs = [
        fab("FadeIn", {"type": "TweenAlphaCanvasGroup", "from": 0, "to": 1, "duration": 0.2}),
        fab("FadeOut", {"type": "TweenAlphaCanvasGroup", "from": 1, "to": 0, "duration": 0.2}),
        fab("CardPop", {"type": "TweenScale", "from": [0.8, 0.8, 1], "to": [1, 1, 1], "duration": 0.3,
                        "method": "BounceOut"}),
        fab("Pop", {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.35, "method": "BounceOut"}),
    ]
    return node("FabTemplates", [], fabs + list(extra), active=False)


def screen_root(name, controller, children, fabs=(), card="Card"):
    controller = dict(controller)
    controller.setdefault("optional", True)
    controller["transitionInTween"] = ["Appear"] + (["CardAppear"] if card else [])
    controller["transitionOutTween"] = ["Disappear"]
    kids = [common_fabs(fabs), fx("Appear", ".", ["FadeIn"]), fx("Disappear", ".", ["FadeOut"])]
    if card:
        kids.append(fx("CardAppear", card, ["CardPop"]))
    return {"//": "Made by scripts/make-reward-screens.py.", "name": name, "active": False,
            "components": [full(), {"type": "CanvasGroup", "alpha": 0}, controller], "children": kids + children}


def card(size, title, title_key=None, children=()):
    return node("Card", [rect((0, -12), size), image(POPUP + "frame")], [
        node("TitleBar", [rect((0, 10), (520, 110), (0.5, 1)), image(POPUP + "title")]),
        node("Title", [rect((0, 12), (500, 96), (0.5, 1))] +
             label(title, 50, outline="#A34400", thickness=5, key=title_key)),
    ] + list(children))


def reward_panel(path, name, pos, size=150):
    """A tile with an icon and an amount; returns the node and its panel record."""
    n = node(name, [rect(pos, (size, size))], [
        node("Tile", [rect((0, 0), (size, size)), image(R + "tile")]),
        node("Icon", [rect((0, 12), (size * 0.62, size * 0.62)), image(preserveAspect=True)]),
        node("Amount", [rect((0, 14), (size + 20, 44), (0.5, 0))] +
             label("", 32, "#FFF6C2", outline="#7A3A00", thickness=4)),
    ])
    record = {"panelObject": path + name, "textRewardValue": path + name + "/Amount", "imageReward": path + name + "/Icon"}
    return n, record


def level_up():
    row = "Card/Row/"
    panels, records = [], []
    for i in range(4):
        n, rec = reward_panel(row, "Panel%d" % i, (-255 + i * 170, 0))
        panels.append(n)
        records.append(rec)
    league = "Card/League/"
    controller = {"type": "LevelUpViewController", "DefaultSelected": "Card/Continue",
                  "levelUpRewards": records, "textLevelUp": "Card/Title", "dailyChallengeContainer": "Card/League",
                  "levelBackgroundImage": league + "Badge", "leagueUnlockedText": league + "Unlocked",
                  "leagueLevelNumberText": league + "Badge/Level",
                  "levelBackgroundSprites": [{"League": n, "sprite": R + "league_" + n.lower()} for n, _, _ in LEAGUES]}
    children = [card((800, 600), "Level 2", None, [
        text_node("Subtitle", "You reached a new level!", (0, -96), (720, 48), 30, anchor=(0.5, 1)),
        node("League", [rect((0, 78), (700, 150))], [
            node("Badge", [rect((-230, 0), (140, 140)), image(R + "league_silver", preserveAspect=True)], [
                node("Level", [rect((0, -6), (120, 60))] + label("8", 44, outline="#00000080", thickness=4))]),
            node("Unlocked", [rect((80, 0), (440, 120))] + label("League unlocked!", 36, "#FFF6C2", outline=NAVY,
                                                                  thickness=4)),
        ], active=False),
        node("Row", [rect((0, -76), (700, 160)),
                     {"type": "HorizontalLayoutGroup", "spacing": 20, "childAlignment": "MiddleCenter",
                      "childForceExpandWidth": False, "childForceExpandHeight": False,
                      "childControlWidth": False, "childControlHeight": False}], panels),
        button("Continue", "OnContinueClick", "Continue", (0, 56), key="tutorial_continue_btn"),
    ])]
    return screen_root("LevelUp", controller, children)


def chest_screen():
    chests = []
    kinds = [("Bronze", "bronze"), ("Silver", "silver"), ("Gold", "gold"), ("Platinum", "platinum")]
    for title, kind in kinds:
        base = "Chests/" + title + "/"
        chests.append(node(title, [rect((0, 0), (560, 520)),
                                   {"type": "ChestContainerObject", "optional": True,
                                    "openSprite": R + "chest_%s_open" % kind, "closedSprite": R + "chest_%s_closed" % kind,
                                    "chestContainer": "Chests/" + title, "sunburstContainer": base + "Sunburst",
                                    "chestImage": base + "Chest", "buttonChest": base + "Chest/Tap"}], [
            node("Sunburst", [rect((0, 20), (560, 560)), image(POPUP + "glow")], active=False),
            node("Chest", [rect((0, 0), (320, 293)), image(R + "chest_%s_closed" % kind),
                           {"type": "Button"},
                           {"type": "TweenScale", "enabled": False, "from": [1.12, 0.9, 1], "to": [1, 1, 1],
                            "duration": 0.6, "method": "BounceOut"}], [
                node("Tap", [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                             {"type": "ButtonColliderUtil", "owningButton": base + "Chest"},
                             {"type": "MGButtonAction", "onClick": [{"mTarget": ".", "mMethodName": "OnOpenChestClick"}]}])]),
        ], active=title == "Bronze"))
    layouts, views = [], {}
    names = ["One", "Two", "Three", "Four"]
    for count, name in enumerate(names, start=1):
        path = "Rewards/" + name + "/"
        panels, records, effects = [], [], []
        for i in range(count):
            n, rec = reward_panel(path, "Panel%d" % i, ((i - (count - 1) / 2.0) * 190, 0), 170)
            panels.append(n)
            records.append(rec)
            effects.append(fx("In%d" % i, path + "Panel%d" % i, [{"tweenFab": "FabTemplates/Pop", "startDelay": 0.12 * i}]))
        layouts.append(node(name, [rect((0, -160), (800, 180)),
                                   {"type": "ChestRewardView", "optional": True, "chestRewards": records,
                                    "openChestRewardEffects": [path + "In%d" % i for i in range(count)]}],
                            panels + effects, active=name == "Four"))
        views["rewardView" + name] = "Rewards/" + name
    controller = dict({"type": "ChestRewardViewController", "DefaultSelected": "Rewards/Continue",
                       "textTitle": "Title", "textTapToOpen": "TapToOpen", "rewardsContainer": "Rewards",
                       "closedChestTweens": ["Chests/%s/Chest" % t for t, _ in kinds],
                       "closedChestWaitTime": 1.4, "closedChestEffect": "Effects/ClosedGlow",
                       "openChestBounceEffect": "Effects/Bounce", "openChestPartyEffect": "Effects/Party",
                       "rewardsFadeOutEffect": "Effects/RewardsOut", "openBounceWaitTime": 0.3, "openWaitTime": 0.25,
                       "openEffectsWaitTime": 0.7, "platinum": "Chests/Platinum", "bronze": "Chests/Bronze",
                       "silver": "Chests/Silver", "gold": "Chests/Gold"}, **views)
    party = [node("Star%d" % i, [rect((x, y), (56, 56)), image(R + "star")])
             for i, (x, y) in enumerate([(-230, 150), (220, 170), (-260, -30), (250, -10), (0, 230)])]
    fabs = [fab("Squash", {"type": "TweenScale", "from": [1.25, 0.8, 1], "to": [1, 1, 1], "duration": 0.3,
                           "method": "BounceOut"}),
            fab("Twinkle", {"type": "TweenAlphaCanvasGroup", "from": 0, "to": 1, "duration": 0.3}),
            fab("Grow", {"type": "TweenScale", "from": [0.2, 0.2, 1], "to": [1.3, 1.3, 1], "duration": 0.6,
                         "method": "EaseOut"}),
            fab("Breathe", {"type": "TweenAlphaCanvasGroup", "from": 0.35, "to": 0.8, "duration": 0.9,
                            "style": "PingPong"})]
    children = [
        node("Title", [rect((0, -70), (900, 90), (0.5, 1))] + label("Free chest", 60, outline="#A34400", thickness=6)),
        node("Glow", [rect((0, 40), (620, 620)), {"type": "CanvasGroup", "alpha": 0.35}, image(POPUP + "glow")]),
        node("Chests", [rect((0, 50), (560, 520))], chests),
        node("Party", [rect((0, 50), (700, 560)), {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False}], party),
        node("TapToOpen", [rect((0, 120), (700, 60), (0.5, 0)), {"type": "CanvasGroup", "alpha": 1}] +
             label("Tap the chest to open it!", 36, outline=NAVY, thickness=4)),
        node("Rewards", [full(), {"type": "CanvasGroup", "alpha": 0}],
             layouts + [button("Continue", "OnContinueClick", "Continue", (0, 66), key="tutorial_continue_btn")]),
        node("Effects", [], [
            fx("ClosedGlow", "Glow", ["Breathe"]),
            fx("Bounce", "Chests", ["Squash"]),
            fx("Party", "Party", ["Twinkle", "Grow"]),
            fx("RewardsOut", "Rewards", ["FadeOut"]),
        ]),
    ]
    return screen_root("Chest", controller, children, fabs, card=None)


def daily_bonus():
    cell = "Card/CellTemplates/Cell/"
    cell_node = node("Cell", [rect((0, 0), (148, 88)),
                              {"type": "DailyBonusGridCell", "optional": True, "inEffect": cell + "In",
                               "bounceEffect": cell + "Bounce", "textDayNumberValue": cell + "Day/Number",
                               "imageDayReceivedBackground": cell + "Day/Received",
                               "imageReceivedBackground": cell + "Reward/Received",
                               "imageDayNotReceivedBackground": cell + "Day/Open",
                               "imageNotReceivedBackground": cell + "Reward/Open",
                               "imageDayNewReceivedBackground": cell + "Day/Today",
                               "imageNewReceivedBackground": cell + "TodayFrame",
                               "imageForeground": cell + "Reward/Icon", "textRewardValue": cell + "Reward/Amount"}], [
        node("Reward", [rect((0, 31), (148, 62), (0.5, 0))], [
            node("Open", [full(), image(R + "cell_open")]),
            node("Received", [full(), image(R + "cell_received")], active=False),
            node("Icon", [rect((-34, 0), (50, 50)), image(preserveAspect=True)]),
            node("Amount", [rect((28, 0), (86, 40))] + label("", 24, "#FFFFFF", outline=NAVY, thickness=3)),
        ]),
        node("TodayFrame", [full(), image(R + "cell_today")], active=False),
        node("Day", [rect((0, -13), (148, 26), (0.5, 1))], [
            node("Open", [full(), image(R + "day_open")]),
            node("Received", [full(), image(R + "day_received")], active=False),
            node("Today", [full(), image(R + "day_today")], active=False),
            node("Number", [full()] + label("1", 20, outline="#00000060", thickness=2)),
        ]),
        fx("In", "Card/CellTemplates/Cell", ["Pop"]),
        fx("Bounce", "Card/CellTemplates/Cell", [{"tweenFab": "FabTemplates/Bounce", "startDelay": 0.3}]),
    ], active=False)
    controller = {"type": "DailyBonusViewController", "DefaultSelected": "Card/Continue",
                  "gridContainer": "Card/Grid", "gridCellTemplate": "Card/CellTemplates/Cell", "inDelayPerCell": 0.04}
    fabs = [fab("Bounce", {"type": "TweenScale", "from": [1.22, 1.22, 1], "to": [1, 1, 1], "duration": 0.5,
                           "method": "BounceOut"})]
    children = [card((1160, 660), "Daily Bonus", "menu_dailybonus_title_txt", [
        node("Grid", [rect((0, -314), (1084, 444), (0.5, 1)),
                      {"type": "GridLayoutGroup", "cellSize": [148, 84], "spacing": [8, 6],
                       "startCorner": "UpperLeft", "startAxis": "Horizontal", "constraint": "FixedColumnCount",
                       "constraintCount": 7}]),
        node("CellTemplates", [rect((0, 0), (0, 0))], [cell_node], active=False),
        button("Continue", "OnContinueClick", "Continue", (0, 30), (260, 86), key="tutorial_continue_btn"),
    ])]
    return screen_root("DailyBonus", controller, children, fabs)


def prize_wheel():
    area = "WheelArea/"
    wheel = area + "Wheel/"
    pieces, blinks = [], []
    texts, images, piece_fx, blink_groups = [], [], [], []
    for i in range(8):
        theta = 22.5 + 45 * i  # clockwise from the top at rotation 0
        x = 168 * math.sin(math.radians(theta))
        y = 168 * math.cos(math.radians(theta))
        pieces.append(node("Piece%d" % i, [rect((round(x, 2), round(y, 2)), (110, 120))], [
            node("Icon", [rect((0, 14), (66, 66)), image(preserveAspect=True)]),
            node("Amount", [rect((0, -36), (110, 36))] + label("", 26, outline=NAVY, thickness=3)),
        ], rotation=[0, 0, -theta]))
        blinks.append(node("Blink%d" % i, [rect((0, 0), (200, 240), (0.5, 0.5)),
                                           {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False},
                                           image(R + "wheel_wedge")],
                           [fx("Win", wheel + "Blink%d" % i, ["Blink"])], rotation=[0, 0, -theta],
                           pivot=[0.5, 0.0]))
        texts.append(wheel + "Piece%d/Amount" % i)
        images.append(wheel + "Piece%d/Icon" % i)
        piece_fx.append(wheel + "Blink%d/Win" % i)
        blink_groups.append(wheel + "Blink%d" % i)
    for b in blinks:
        b["components"][0]["pivot"] = b.pop("pivot")
    stars = [node("Star%d" % i, [rect((x, y), (54, 54)), image(R + "star")])
             for i, (x, y) in enumerate([(-250, 230), (250, 220), (-270, -190), (262, -200), (0, -290)])]
    control = {"type": "PrizeWheelInteractionController", "optional": True, "Wheel": area + "Wheel",
               "Pieces": piece_fx, "pieceRewardTextValues": texts, "pieceRewardImageValues": images,
               "starEffects": [area + "Stars/Twinkle"], "MinimumSpeed": 360, "SlowDown": 2,
               "TickSoundEffect": "sfx_gui_wheeltick", "PrizeSoundEffect": "sfx_gui_wheelprize"}
    controller = {"type": "PrizeWheelViewController", "DefaultSelected": "Side/Continue",
                  "prizeWheelInteractionController": area + "Control", "prizeWheelCanvasGroup": "WheelArea",
                  "pieceBlinkCanvasGroups": blink_groups}
    fabs = [fab("Blink", {"type": "TweenAlphaCanvasGroup", "from": 0, "to": 0.85, "duration": 0.3, "style": "PingPong"}),
            fab("Twinkle", {"type": "TweenScale", "from": [0.6, 0.6, 1], "to": [1.2, 1.2, 1], "duration": 0.4,
                            "style": "PingPong"})]
    children = [
        node("WheelArea", [rect((-190, -20), (560, 560)), {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": True}], [
            node("Glow", [rect((0, 0), (700, 700)), {"type": "CanvasGroup", "alpha": 0.5}, image(POPUP + "glow")]),
            node("Stars", [rect((0, 0), (560, 560))], stars + [fx("Twinkle", area + "Stars", ["Twinkle"])]),
            node("Wheel", [rect((0, 0), (520, 520)), image(R + "wheel")], blinks + pieces),
            node("Pointer", [rect((0, 262), (64, 80)), image(R + "wheel_pointer")]),
            node("Control", [rect((0, 0), (520, 520)), control]),
        ]),
        node("Side", [rect((360, 0), (440, 560))], [
            node("TitleBar", [rect((0, 190), (440, 100)), image(POPUP + "title")]),
            node("Title", [rect((0, 192), (420, 90))] + label("Prize Wheel", 46, outline="#A34400", thickness=5)),
            node("Hint", [rect((0, 40), (420, 150))] +
                 label("Flick the wheel to spin it!", 34, outline=NAVY, thickness=4)),
            button("Continue", "OnContinueClick", "Continue", (0, 60), anchor=(0.5, 0), key="tutorial_continue_btn"),
        ]),
    ]
    return screen_root("PrizeWheel", controller, children, fabs, card=None)


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def layout(n, depth=0):
    """One object per block, each component on one line: legible by hand, small diffs."""
    pad = "  " * depth
    lines = []
    for key, value in n.items():
        if key == "children":
            inner = ",\n".join(pad + "    " + layout(c, depth + 2) for c in value)
            lines.append('%s  "children": [\n%s\n%s  ]' % (pad, inner, pad))
        elif key == "components":
            inner = ",\n".join(pad + "    " + compact(c) for c in value)
            lines.append('%s  "components": [\n%s\n%s  ]' % (pad, inner, pad) if value else '%s  "components": []' % pad)
        else:
            lines.append('%s  "%s": %s' % (pad, key, compact(value)))
    return "{\n" + ",\n".join(lines) + "\n" + pad + "}"


def templates():
    import importlib.util
    found = importlib.util.spec_from_file_location("make_menus", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                             "make-menus.py"))
    menus = importlib.util.module_from_spec(found)
    found.loader.exec_module(menus)
    folder = os.path.join(ROOT, "Templates", "Economy")
    os.makedirs(folder, exist_ok=True)
    for name, build in (("RewardsLevelUp", level_up), ("RewardsChest", chest_screen),
                        ("RewardsDailyBonus", daily_bonus), ("RewardsPrizeWheel", prize_wheel)):
        root = build()
        # As in the menu scene: components above the lowest layers are optional, so test programs
        # that link only those load the scenes placing these screens without them.
        menus.mark_optional(root)
        with open(os.path.join(folder, name + ".template.json"), "w", encoding="utf-8") as f:
            f.write(layout(root) + "\n")


if __name__ == "__main__":
    import sys
    if "--templates-only" not in sys.argv:
        pictures()
    templates()
