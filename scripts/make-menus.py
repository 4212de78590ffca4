#!/usr/bin/env python3
"""Builds the menus' content: the "MainMenu" scene (main menu, navigation, top bar, selection screen,
level selection), the "CharacterRideInMenu" scene (background camera, lighting, menu rider, menu
level manager), the shared widget templates, the menu sprites and a portrait of every character and
ride of the data sheet. Deterministic; run it again after the sheet changes."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menus_art as art  # noqa: E402

ROOT = art.ROOT
SHEET = os.path.join(ROOT, "IPSpecific", "datasheet_initial.json")
MATERIALS = os.path.join(ROOT, "IPSpecific", "Player", "Materials")
BOLD = "DejaVuSans-Bold"
NAVY = "#0A3D62"
G = "GUI/Menus/"


# Types of the engine and the lower layers; the menus' own and the race's are marked optional, so
# programs that link only the lower layers load the menu scene without them.
LOWER = {"RectTransform", "Image", "RawImage", "Text", "Button", "CanvasGroup", "Canvas", "CanvasScaler",
         "GraphicRaycaster", "EventSystem", "RectMask2D", "ScrollRect", "VirtualList", "MGButtonAction",
         "MGNavigationController", "MGViewController", "MGEffectsGroup", "SceneInitializer", "SceneLoader", "Camera"}


def mark_optional(n):
    for c in n.get("components", []):
        if c.get("type") not in LOWER:
            c["optional"] = True
    for child in n.get("children", []):
        mark_optional(child)


def write(rel, obj):
    for o in obj.get("objects", [obj]):
        sprite_nodes(o)
        mark_optional(o)
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


# ----------------------------------------------------------------- scene helpers
def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def node(name, comps, children=None, active=True, **extra):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    n.update(extra)
    return n


def img(sprite, color="#FFFFFF", sliced=False, raycast=False, **kw):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    c.update(kw)
    return c


def sprite_nodes(n):
    """An image that draws sliced or filled is placed from the Sprite template: its drawing type is a
    field named like the component key, so only an override can set it."""
    for child in n.get("children", []):
        sprite_nodes(child)
    if "template" in n:
        return n
    comps = n.get("components", [])
    image = next((c for c in comps if c.get("type") == "Image" and "imageType" in c), None)
    if not image:
        return n
    rt = next((c for c in comps if c.get("type") == "RectTransform"), None)
    fields = {k: v for k, v in image.items() if k not in ("type", "imageType")}
    fields["type"] = image["imageType"]
    over = {".": {"Image": fields}}
    if rt:
        over["."]["RectTransform"] = {k: v for k, v in rt.items() if k != "type"}
    others = [c for c in comps if c is not image and c is not rt]
    rebuilt = {"template": "Templates/Menus/Sprite", "name": n["name"], "overrides": over}
    if others:
        rebuilt["components"] = others
    for key in ("children", "active", "position"):
        if key in n:
            rebuilt[key] = n[key]
    n.clear()
    n.update(rebuilt)
    return n


def text(t, size=30, color="#FFFFFF", align="MiddleCenter", bold=True, **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align,
         "fontName": BOLD if bold else "DejaVuSans", "raycastTarget": False}
    c.update(kw)
    return c


def label(name, t, pos=(0, 0), size=(200, 50), fs=30, color="#FFFFFF", align="MiddleCenter", bold=True,
          amin=(0.5, 0.5), amax=None, active=True):
    return node(name, [rect(pos, size, amin, amax), text(t, fs, color, align, bold)], active=active)


def button(name, target, method, pos, size, colour="green", caption=None, fs=30, icon=None, amin=(0.5, 0.5),
           children=None, active=True, params=None):
    """A placed rounded-button template with its caption and click binding."""
    b = {"template": "Templates/Menus/RoundedButton", "name": name,
         "overrides": {".": {"RectTransform": {"anchorMin": list(amin), "anchorMax": list(amin),
                                               "anchoredPosition": list(pos), "sizeDelta": list(size)},
                             "Image": {"sprite": G + "btn_" + colour, "type": "Sliced"}},
                       "Label": {"Text": {"text": caption or "", "fontSize": fs}}}}
    click = {"mTarget": target, "mMethodName": method}
    if params:
        click["mParameters"] = params
    b["components"] = [{"type": "MGButtonAction", "onClick": [click]}]
    kids = []
    if icon:
        isz = min(size[0], size[1]) * 0.55
        off = (-size[0] / 2 + isz / 2 + 14, 0) if caption else (0, 0)
        kids.append(node("Icon", [rect(off, (isz, isz)), img(G + icon)]))
        if caption:
            b["overrides"]["Label"]["RectTransform"] = {"anchoredPosition": [isz / 2 + 4, 2]}
    if children:
        kids += children
    if kids:
        b["children"] = kids
    if not active:
        b["active"] = False
    return b


def panel(name, pos, size, colour="panel", children=None, amin=(0.5, 0.5), active=True, alpha="#FFFFFF"):
    return node(name, [rect(pos, size, amin), img(G + colour, alpha, imageType="Sliced")], children, active=active)


def screen(name, comps, children, active=False):
    return node(name, [full(), {"type": "CanvasGroup"}] + comps, children, active=active)


# ----------------------------------------------------------------- sprites
def sheet():
    with open(SHEET, encoding="utf-8") as f:
        return json.load(f)


def material_colour(name, fallback):
    path = os.path.join(MATERIALS, name + ".material.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f).get("color", fallback)
    except OSError:
        return fallback


BACKDROPS = ["#4FC3F7", "#FFB74D", "#81C784", "#BA68C8", "#F06292", "#4DD0E1", "#FFD54F", "#9575CD", "#AED581",
             "#FF8A65", "#64B5F6", "#E57373", "#4DB6AC"]
RIDE_KIND = {"RI_Tube": "tube", "RI_Mattress": "mattress", "RI_Bathtub": "bathtub", "RI_Kayak": "kayak",
             "RI_Banana": "banana", "RI_Duck": "duck", "RI_JetSki": "jetski", "RI_MonsterTruck": "truck",
             "RI_ArmyJeep": "jeep", "RI_FireTruck": "fire", "RI_StarBoat": "star", "RI_NeonBoard": "board"}


def make_sprites(data):
    art.background(G + "bg_sea.png", "#3FA9F5", "#BDE9FF", "#FFF59D", "#1EA7D6", "#0B6FA4")
    art.background(G + "bg_sunset.png", "#FF7E5F", "#FFD3A5", "#FFF176", "#3A7BD5", "#1B3A6B")
    for name, top, bottom, edge in (("green", "#7CE36B", "#2EA043", "#1E7B30"), ("red", "#FF8A80", "#E53935", "#A32020"),
                                    ("gold", "#FFE57F", "#FFB300", "#C17900"), ("blue", "#7FD4FF", "#1E88E5", "#135DA8"),
                                    ("orange", "#FFCC80", "#FB8C00", "#B85F00"), ("pink", "#FF9EC7", "#EC407A", "#AD1457"),
                                    ("purple", "#D1A3FF", "#8E24AA", "#5E1780"), ("teal", "#84FFE5", "#00A98F", "#00705F")):
        art.rounded(G + "btn_" + name + ".png", 96, 30, top, bottom, edge)
    art.rounded(G + "panel.png", 96, 30, "#FFFFFF", "#E3F6FF", "#7FC8F8", alpha=0.94, gloss=False)
    art.rounded(G + "panel_navy.png", 96, 30, "#1B5E8C", "#0A3D62", None, alpha=0.82, gloss=False)
    art.rounded(G + "pill.png", 64, 20, "#0A3D62", "#082F4C", None, alpha=0.78, gloss=False)
    art.rounded(G + "cell.png", 96, 26, "#FFFFFF", "#D7F1FF", "#4FB3E8", gloss=False)
    art.rounded(G + "cell_selected.png", 96, 26, "#FFF59D", "#FFD54F", "#FF9800", alpha=0.0, gloss=False)
    art.rounded(G + "ring_selected.png", 96, 26, "#FFFFFF", "#FFFFFF", "#FF9800", alpha=1.0, gloss=False)
    art.rounded(G + "bar_bg.png", 64, 14, "#0A3D62", "#103E63", None, alpha=0.65, gloss=False)
    art.rounded(G + "bar_fill.png", 64, 14, "#B2FF59", "#43A047", None, gloss=True)
    art.strip(G + "blocks_enough.png", "#43A047")
    art.strip(G + "blocks_extra.png", "#29B6F6")
    art.strip(G + "blocks_missing.png", "#EF5350")
    art.strip(G + "blocks_empty.png", "#B0BEC5")
    art.strip(G + "blocks_cover.png", "#546E7A")
    icons = {"coin": art.draw_coin, "diamond": art.draw_diamond, "level": art.draw_level, "star": art.draw_star,
             "back": art.draw_back, "plus": art.draw_plus, "lock": art.draw_lock,
             "thumbs_up": lambda c, s: art.draw_thumb(c, s, True), "thumbs_down": lambda c, s: art.draw_thumb(c, s, False),
             "tab_character": art.draw_person, "tab_ride": art.draw_tube, "tab_pack": art.draw_gift, "map": art.draw_map,
             "settings": art.draw_gear, "play": art.draw_play, "store": art.draw_cart, "quests": art.draw_scroll,
             "spinner": art.draw_spinner}
    for name, draw in icons.items():
        art.icon(G + "icon_" + name + ".png", draw)
    for i, row in enumerate(data["Characters"]):
        cid = row["identifier"]
        skin = material_colour(cid + "_Skin", "#F2C29B")
        hair = material_colour(cid + "_Hair", "#5B3A1E")
        shirt = material_colour(cid + "_Shirt", "#FF4F79")
        female = row.get("sex") == "female"
        for size, folder in ((176, "Large"), (128, "Small")):
            art.character_portrait("IPSpecific/GUI/Characters/%s/%s.png" % (folder, cid), size, skin, hair, shirt, female,
                                   BACKDROPS[i % len(BACKDROPS)])
    for i, row in enumerate(data["Rides"]):
        rid = row["identifier"]
        a = material_colour(rid + "_A", "#FFCA28")
        b = material_colour(rid + "_B", "#E53935")
        for size, folder in ((176, "Large"), (128, "Small")):
            art.ride_portrait("IPSpecific/GUI/Rides/%s/%s.png" % (folder, rid), size, RIDE_KIND.get(rid, "board"), a, b,
                              BACKDROPS[(i + 5) % len(BACKDROPS)])


# ----------------------------------------------------------------- templates
# Every rounded button clicks audibly: its own action list plays its click sound through the button audio.
BUTTON_AUDIO = [{"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
                {"type": "MGButtonAction", "onClick": [{"mTarget": ".", "mMethodName": "OnClick"}]}]


def make_templates():
    write("Templates/Menus/RoundedButton.template.json", {
        "//": "A rounded, nine-sliced button with a caption; placing files set the colour, size and click.",
        "name": "RoundedButton",
        "components": [rect((0, 0), (240, 90)), img(G + "btn_green", "#FFFFFF", raycast=True), {"type": "Button"}]
        + BUTTON_AUDIO,
        "children": [node("Label", [rect((0, 2), (0, 0), (0, 0), (1, 1)), text("", 30)])]})
    write("Templates/Menus/Sprite.template.json", {
        "//": "One image; placing files set its sprite, drawing type (sliced, filled) and rectangle.",
        "name": "Sprite",
        "components": [rect((0, 0), (100, 100)), img(G + "panel")]})
    write("Templates/Menus/Panel.template.json", {
        "//": "A rounded white panel with a soft blue edge; placing files set its rectangle.",
        "template": "Templates/Menus/Sprite", "name": "Panel",
        "overrides": {".": {"Image": {"sprite": G + "panel", "type": "Sliced"}}}})
    write("Templates/Menus/StatRow.template.json", stat_row_template())
    for kind in ("Character", "Ride", "Pack"):
        write("Templates/Menus/%sCell.template.json" % kind, cell_template(kind))
    write("Templates/Menus/TopBar.template.json", top_bar_template())


def stat_row_template():
    bars = []
    for name, sprite in (("Missing", "missing"), ("Extra", "extra"), ("Enough", "enough")):
        bars.append(node(name + "Stat", [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                         img(G + "blocks_" + sprite, imageType="Filled", fillMethod="Horizontal",
                                             fillOrigin=0, fillAmount=0)]))
    bars.append(node("MaximumStat", [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                     img(G + "blocks_cover", "#FFFFFFCC", imageType="Filled", fillMethod="Horizontal",
                                         fillOrigin=1, fillAmount=0)]))
    numbers = [label("EnoughValue", "0", (205, -6), (60, 40), 26, "#2E7D32"),
               label("ExtraValue", "0", (205, -6), (60, 40), 26, "#0277BD", active=False),
               label("MissingValue", "0", (205, -6), (60, 40), 26, "#C62828", active=False)]
    return {
        "//": "One stat: its name, a bar of 20 blocks (enough above extra and missing, the cover from the far end), "
              "the last block's number and the upgrade price.",
        "name": "StatRow",
        "components": [rect((0, 0), (440, 78)),
                       {"type": "StatBlocksContainer", "textStatName": "StatName", "textEnoughValue": "EnoughValue",
                        "textExtraValue": "ExtraValue", "textMissingValue": "MissingValue",
                        "textUpgradePrice": "Price/Amount", "enoughStat": "Bar/EnoughStat",
                        "extraStat": "Bar/ExtraStat", "missingStat": "Bar/MissingStat",
                        "maximumStatImage": "Bar/MaximumStat", "objectUpgradeNotOwned": "NotOwned",
                        "objectUpgradeOwned": "Owned", "objectUpgradeMax": "Max", "objectUpgradeNotMax": "NotMax",
                        "objectRecommendedAlert": "Alert", "objectGoldPrizeContainer": "Price"}],
        "children": [
            label("StatName", "", (-40, 22), (360, 32), 24, NAVY, "MiddleLeft"),
            node("Bar", [rect((-25, -10), (390, 26)), img(G + "blocks_empty", "#FFFFFF99")], bars),
            *numbers,
            node("Price", [rect((140, 22), (110, 32))],
                 [node("Coin", [rect((-40, 0), (26, 26)), img(G + "icon_coin")]),
                  label("Amount", "0", (14, 0), (80, 32), 22, "#8D5A00", "MiddleLeft")]),
            node("Alert", [rect((-205, 22), (24, 24)), img(G + "icon_thumbs_down")], active=False),
            node("NotOwned", [rect((205, 22), (22, 22)), img(G + "icon_lock")], active=False),
            node("Owned", [rect((205, 22), (22, 22)), img(G + "icon_plus")], active=False),
            node("Max", [rect((205, 22), (24, 24)), img(G + "icon_star")], active=False),
            node("NotMax", [rect((0, 0), (1, 1))]),
        ]}


def cell_template(kind):
    size = (210, 230) if kind != "Pack" else (210, 230)
    children = [
        # The frame takes the cell's taps.
        node("Frame", [full(), img(G + "cell", "#FFFFFF", True, raycast=True, imageType="Sliced")]),
        node("Selected", [rect((0, 0), (0, 0), (0, 0), (1, 1)), img(G + "ring_selected", "#FFFFFF", True, imageType="Sliced")],
             active=False),
        node("Spinner", [rect((0, 10), (60, 60)), img(G + "icon_spinner")]),
        node("Picture", [rect((0, 12), (176, 176)), img(G + "icon_spinner", preserveAspect=True)], active=False),
        node("Highlight", [rect((0, 0), (0, 0), (0, 0), (1, 1)), img(G + "cell_selected", "#FFF59D66", True, imageType="Sliced")],
             active=False),
        node("Exclusive", [rect((0, -90), (190, 34)), img(G + "btn_purple", "#FFFFFF", True, imageType="Sliced")],
             [label("Text", "EXCLUSIVE", (0, 1), (180, 30), 18)], active=False),
        node("Sale", [rect((62, 90), (80, 34)), img(G + "btn_red", "#FFFFFF", True, imageType="Sliced")],
             [label("Text", "SALE", (0, 1), (80, 30), 18)], active=False),
        node("Amount", [rect((-62, 90), (80, 34)), img(G + "btn_teal", "#FFFFFF", True, imageType="Sliced")], active=False),
        node("Lock", [rect((0, 0), (0, 0), (0, 0), (1, 1)), {"type": "CellLockIcons", "textUnlockLevel": "Lock/Level/Badge/Number",
                                                                 "objectLevelContainer": "Lock/Level"}],
             [node("Level", [rect((0, -88), (150, 40)), img(G + "pill", "#FFFFFF", True, imageType="Sliced")],
                   [node("Badge", [rect((-40, 0), (36, 36)), img(G + "icon_lock")],
                         [label("Number", "", (70, 0), (80, 34), 22)]),
                    label("Caption", "LV", (-8, 0), (40, 34), 18, "#FFE082")], active=False)]),
    ]
    return {
        "//": "A %s cell of the selection list: picture, selected ring, exclusive and sale ribbons, level lock." % kind.lower(),
        "name": kind + "Cell",
        "components": [rect((0, 0), size), {"type": "Button"},
                       {"type": "SelectableTableViewCell", "cellIdentifier": "Templates/Menus/%sCell" % kind,
                        "lockIcons": "Lock", "highlightEffectsContainer": "Highlight", "textExclusive": "Exclusive/Text",
                        "mainImage": "Picture", "imageSelectedIndicator": "Selected", "onSaleBanner": "Sale",
                        "imageAmountBanner": "Amount", "loadingspinnerObject": "Spinner"},
                       {"type": "MGButtonAction", "onClick": [{"mTarget": ".", "mMethodName": "OnCellClicked"}]}],
        "children": children}


def top_bar_template():
    def counter(name, icon, x, colour, method):
        return node(name, [rect((x, -46), (220, 62), (0, 1)), img(G + "pill", "#FFFFFF", True, imageType="Sliced")], [
            node("Icon", [rect((-86, 0), (54, 54)), img(G + "icon_" + icon)]),
            label("Amount", "0", (0, 1), (120, 50), 30, "#FFFFFF"),
            button("Add", ".", method, (88, 0), (46, 46), colour, "+", 30)])
    # Inside this template "." is the bar itself, where the scene puts the top bar's controller.
    return {
        "//": "The bar at the top of the menu screens: level and progress, gold, diamonds and the shared back button.",
        "name": "TopBar",
        "components": [rect((0, 0), (0, 0), (0, 0), (1, 1)), {"type": "CanvasGroup"}],
        "children": [
            node("BackButton", [rect((70, -50), (96, 80), (0, 1)), {"type": "CanvasGroup", "blocksRaycasts": False, "alpha": 0}],
                 [button("Button", ".", "OnButtonBackClick", (0, 0), (90, 76), "orange", icon="icon_back")]),
            node("Level", [rect((250, -46), (250, 62), (0, 1)), img(G + "pill", "#FFFFFF", True, imageType="Sliced")], [
                node("Star", [rect((-100, 0), (64, 64)), img(G + "icon_level")],
                     [label("Number", "1", (0, -2), (60, 40), 24)]),
                node("BarBack", [rect((30, 0), (160, 26)), img(G + "bar_bg", "#FFFFFF", True, imageType="Sliced")]),
                node("BarFill", [rect((30, 0), (160, 26)),
                                 img(G + "bar_fill", imageType="Filled", fillMethod="Horizontal", fillOrigin=0,
                                     fillAmount=0.132)])]),
            counter("Gold", "coin", 925, "green", "OnGoldAddButtonClick"),
            counter("Diamonds", "diamond", 1160, "blue", "OnDiamondAddButtonClick"),
        ]}


# ----------------------------------------------------------------- the menu scene
MENU = "MenuCanvas/"


def main_menu_screen():
    mm = MENU + "MainMenu"
    tiles = [("CharacterButton", "OnCharacterSelectButtonClick", "Riders", "pink", "icon_tab_character"),
             ("RideButton", "OnRideSelectButtonClick", "Rides", "orange", "icon_tab_ride"),
             ("MissionsButton", "OnMissionsButtonClick", "Quests", "purple", "icon_quests"),
             ("EditorButton", "OnOpenLevelCreatorButtonClick", "Editor", "teal", "icon_map"),
             ("SettingsButton", "OnSettingsButtonClick", "Settings", "blue", "icon_settings")]
    # 24 pt keeps the longest caption ("Settings") clear of its tile's rounded edge beside the icon.
    row = [button(n, mm, m, (-440 + i * 220, 90), (200, 84), col, cap, 24, ic, amin=(0.5, 0))
           for i, (n, m, cap, col, ic) in enumerate(tiles)]
    comps = [{"type": "MainMenuViewController", "sceneInitializer": "SceneInitializer",
              "menuNavigation": MENU + "MenuNavigation",
              "selectionViewController": MENU + "Selection", "levelSelectionViewController": MENU + "LevelSelection",
              "settingsViewController": MENU + "Settings", "dailyquestViewController": MENU + "DailyQuests",
              "playerStatsViewController": MENU + "TopBar",
              "tutorialCharacterSelectViewController": MENU + "FirstRunScreen", "buttonWatchToEarn": mm + "WatchVideo",
              "textWatchToEarnRewardValue": mm + "/WatchVideo/Amount",
              "objectInputblockOverlay": mm + "/InputBlock", "storeViewController": STORE}]
    comps[0]["buttonWatchToEarn"] = mm + "/WatchVideo"
    comps[0]["timedPackView"] = MENU + "OfferBar"
    comps[0].update(LEVEL_CREATOR_LINKS)
    children = [
        node("Logo", [rect((0, -175), (760, 150), (0.5, 1))], [
            label("Shadow", "SLIDE PARK", (4, -4), (760, 130), 104, "#0A3D6288"),
            label("Title", "SLIDE PARK", (0, 0), (760, 130), 104, "#FFFFFF"),
            label("Tagline", "Race the wildest water slides!", (0, -80), (760, 40), 28, NAVY)]),
        button("WorldMapButton", mm, "OnWorldmapButtonClick", (0, 20), (380, 120), "green", "PLAY", 52, "icon_play"),
        button("DailyRaceButton", mm, "OnPlayButtonClick", (0, -110), (300, 76), "gold", "Daily Race", 30, "icon_star"),
        *row,
        store_button(mm),
        button("WatchVideo", mm, "OnWatchVideoButtonClick", (-130, 260), (220, 72), "blue", "Free", 26, "icon_diamond",
               amin=(1, 0), children=[label("Amount", "", (70, 0), (60, 40), 24)], active=False),
        node("InputBlock", [full(), img(G + "pill", "#00000000", raycast=True)], active=False),
    ]
    return node("MainMenu", [full(), {"type": "CanvasGroup"}] + comps, children)


def stat_rows(prefix):
    # A tap on a stat opens its upgrade popup.
    return [{"template": "Templates/Menus/StatRow", "name": "Stat%d" % i,
             "overrides": {".": {"RectTransform": {"anchoredPosition": [0, 70 - (i - 1) * 72]}}},
             "components": [img(G + "pill", "#FFFFFF00", raycast=True),
                            {"type": "MGButtonAction", "onClick": [{"mTarget": prefix, "mMethodName": "ShowBoostView%d" % i}]}]}
            for i in (1, 2, 3)]


def place_tryout():
    """The selection screen's stat-upgrade and try-out popups (templates by scripts/make-tryout.py)."""
    return [{"template": "Templates/Economy/StatUpgradePopup", "name": "SelectionBoost", "active": False},
            {"template": "Templates/Economy/TryOutOffer", "name": "TryOutOffer", "active": False},
            {"template": "Templates/Economy/TryOutRecommended", "name": "TryOutRecommended", "active": False,
             "overrides": {".": {"TryOutRecommandedRideOrCharacterPopup": {"instantBuyCurrencyPopup": INSTANT_BUY}}}}]


def selection_screen():
    sel = MENU + "Selection"
    tabs = []
    for i, (name, icon, colour) in enumerate((("Riders", "tab_character", "pink"), ("Rides", "tab_ride", "orange"),
                                              ("Packs", "tab_pack", "purple"))):
        tabs.append({"template": "Templates/Menus/RoundedButton", "name": name,
                     "overrides": {".": {"RectTransform": {"anchoredPosition": [-230 + i * 230, 0],
                                                           "sizeDelta": [210, 70]},
                                         "Image": {"sprite": G + "btn_" + colour, "type": "Sliced"}},
                                   "Label": {"Text": {"text": name, "fontSize": 28},
                                             "RectTransform": {"anchoredPosition": [26, 2]}}},
                     "components": [{"type": "TabBarButton", "index": i, "tabBar": sel + "/TabBar"},
                                    {"type": "MGButtonAction",
                                     "onClick": [{"mTarget": sel + "/TabBar/" + name, "mMethodName": "OnClick"}]}],
                     "children": [node("Icon", [rect((-66, 0), (44, 44)), img(G + "icon_" + icon)]),
                                  node("Dim", [full(), img(G + "btn_" + colour, "#0A3D6266", True, imageType="Sliced")])]})
    tab_bar = node("TabBar", [rect((0, -130), (700, 76), (0.5, 1)),
                              {"type": "TabBarMenuHandler",
                               "selectionList": [{"selectedImage": sel + "/TabBar/%s/Dim" % n} for n in ("Riders", "Rides", "Packs")]}],
                   tabs)
    lst = node("List", [rect((0, 60), (1240, 240)), {"type": "RectMask2D"},
                        {"type": "ScrollRect", "content": sel + "/List/Content", "viewport": sel + "/List",
                         "horizontal": True, "vertical": False},
                        {"type": "VirtualList", "scrollDirection": "Horizontal", "spacing": 14, "paddingStart": 16,
                         "paddingEnd": 16},
                        {"type": "SelectableTableViewHandler", "selectionViewController": sel,
                         "characterCellTemplate": "Templates/Menus/CharacterCell",
                         "rideCellTemplate": "Templates/Menus/RideCell", "packCellTemplate": "Templates/Menus/PackCell",
                         "list": sel + "/List", "characterCellViewSize": 210, "rideCellViewSize": 210,
                         "packCellViewSize": 210}],
               [node("Content", [rect((0, 0), (1240, 240), (0, 0.5), pivot=(0, 0.5))])])
    left = panel("LeftPanel", (315, 150), (610, 280), "panel", [
        label("Name", "", (-60, 108), (440, 50), 34, NAVY),
        node("Stats", [rect((0, -22), (600, 230)),
                       {"type": "RecommendedStatBlocksController", "statOneBlocks": sel + "/LeftPanel/Stats/Stat1",
                        "statTwoBlocks": sel + "/LeftPanel/Stats/Stat2", "statThreeBlocks": sel + "/LeftPanel/Stats/Stat3"}],
             stat_rows(sel)),
    ], amin=(0, 0))
    start_face = node("StartView", [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                     {"type": "SelectionStartController", "greenStartButton": sel + "/RightPanel/StartView/Green",
                                      "redStartButton": sel + "/RightPanel/StartView/Red",
                                      "goldStartButton": sel + "/RightPanel/StartView/Gold",
                                      "anteAmountLabel": sel + "/RightPanel/StartView/Gold/Ante/Amount",
                                      "instantBuyCurrencyPopup": INSTANT_BUY,
                                      "selectWorldViewController": MENU + "SelectWorld"}], [
        label("LevelName", "", (0, 108), (560, 48), 32, NAVY),
        marker("CharacterMarker", (-200, -20), sel),
        marker("RideMarker", (-50, -20), sel),
        button("Green", sel + "/RightPanel/StartView", "OnStartLevelButtonNormalClicked", (160, -20), (250, 100), "green",
               "START", 44, "icon_play"),
        button("Red", sel + "/RightPanel/StartView", "OnStartLevelButtonVideoClicked", (160, -20), (250, 100), "red",
               "START", 44, "icon_play", active=False),
        button("Gold", sel + "/RightPanel/StartView", "OnStartDailyChallengeWithGoldButtonClicked", (160, -20), (250, 100),
               "gold", "START", 44, "icon_play", active=False,
               children=[node("Ante", [rect((0, -66), (150, 40)), img(G + "pill", "#FFFFFF", True, imageType="Sliced")],
                              [node("Coin", [rect((-45, 0), (30, 30)), img(G + "icon_coin")]),
                               label("Amount", "0", (15, 0), (90, 36), 24)])]),
    ])
    buy_face = node("ButtonsView", [rect((0, 0), (0, 0), (0, 0), (1, 1))], [
        label("Locked", "LOCKED", (40, 108), (440, 48), 32, "#C62828"),
        node("Lock", [rect((-150, 108), (50, 50)), img(G + "icon_lock")]),
        node("GoldDiamond", [rect((0, -60), (440, 200))], [
            buy_button(sel, "GoldDiamond/Gold", "gold", (-105, 0), (200, 80), "gold", "icon_coin", 130),
            buy_button(sel, "GoldDiamond/Diamonds", "diamonds", (105, 0), (200, 80), "blue", "icon_diamond", 130)],
             active=False),
        node("OnlyDiamond", [rect((0, -60), (440, 200))], [
            buy_button(sel, "OnlyDiamond/Diamonds", "diamonds", (0, 0), (240, 80), "blue", "icon_diamond", 150),
            label("Unlock", "", (0, -70), (420, 40), 22, NAVY)], active=False),
        button("IAP", sel, "OnIAPPurchaseButtonClick", (0, -60), (260, 80), "green", "", 30, active=False,
               children=[label("Price", "", (0, 0), (240, 60), 30)]),
        node("Pack", [rect((0, -60), (440, 200))], [
            label("Title", "", (0, 50), (420, 40), 26, NAVY),
            node("Banner", [rect((0, -20), (300, 90)), img(G + "icon_tab_pack", preserveAspect=True)]),
            node("Sale", [rect((150, 40), (90, 34)), img(G + "btn_red", "#FFFFFF", True, imageType="Sliced")],
                 [label("Text", "SALE", (0, 1), (90, 30), 18)], active=False),
            label("Count", "", (150, -50), (80, 36), 24, NAVY)], active=False),
        label("UnlockLevel", "", (0, -160), (60, 30), 20, NAVY, active=False),
    ], active=False)
    right = panel("RightPanel", (-315, 150), (610, 280), "panel", [start_face, buy_face], amin=(1, 0))
    # The panels start hidden and fade in and out as the screen decides: browsing from the main menu
    # shows no start face, whose markers would otherwise keep their placeholder pictures.
    for p in (left, right):
        p["components"].append({"type": "CanvasGroup", "alpha": 0})

    def fab(name, to):
        # A tween template, kept switched off; each group copies it under the panel it fades.
        tween = {"type": "TweenAlphaCanvasGroup", "from": 1 - to, "to": to, "duration": 0.25, "ignoreTimeScale": True}
        return node(name, [{"type": "MGTweenFab", "tweeners": [{"tween": sel + "/PanelFabs/" + name}]}, tween])

    def fade(name, target, fab_name):
        return node(name, [{"type": "MGEffectsGroup", "tweenTarget": target,
                            "tweens": [{"tweenFab": sel + "/PanelFabs/" + fab_name}]}])
    fabs = node("PanelFabs", [], [fab("FadeIn", 1), fab("FadeOut", 0)], active=False)
    fades = node("PanelFades", [], [fade("LeftIn", sel + "/LeftPanel", "FadeIn"),
                                    fade("LeftOut", sel + "/LeftPanel", "FadeOut"),
                                    fade("RightIn", sel + "/RightPanel", "FadeIn"),
                                    fade("RightOut", sel + "/RightPanel", "FadeOut")])
    comps = [{"type": "SelectionViewController", "tableView": sel + "/List", "tabBarMenuHandler": sel + "/TabBar",
              "panelLeftInEffectGroups": [sel + "/PanelFades/LeftIn"],
              "panelLeftOutEffectGroups": [sel + "/PanelFades/LeftOut"],
              "panelRightInEffectGroups": [sel + "/PanelFades/RightIn"],
              "panelRightOutEffectGroups": [sel + "/PanelFades/RightOut"],
              "selectionBoostView": MENU + "SelectionBoost", "tryOutOfferPopup": MENU + "TryOutOffer",
              "tryOutRecommandedRideOrCharacterPopup": MENU + "TryOutRecommended", "textSelectedName": sel + "/LeftPanel/Name",
              "textSelectedLevelName": sel + "/RightPanel/StartView/LevelName",
              "recommendedStatBlocksController": sel + "/LeftPanel/Stats",
              "objectStartView": sel + "/RightPanel/StartView", "objectButtonsView": sel + "/RightPanel/ButtonsView",
              "selectionCharacterDisplay": sel + "/RightPanel/StartView/CharacterMarker",
              "selectionRideDisplay": sel + "/RightPanel/StartView/RideMarker",
              "selectionStartController": sel + "/RightPanel/StartView",
              "buttonContainerGoldDiamondBuySkin": {
                  "objectContainer": sel + "/RightPanel/ButtonsView/GoldDiamond",
                  "textButtonDiamonds": sel + "/RightPanel/ButtonsView/GoldDiamond/Diamonds/Amount",
                  "textButtonGold": sel + "/RightPanel/ButtonsView/GoldDiamond/Gold/Amount"},
              "buttonContainerOnlyDiamondBuySkin": {
                  "objectContainer": sel + "/RightPanel/ButtonsView/OnlyDiamond",
                  "textButtonDiamonds": sel + "/RightPanel/ButtonsView/OnlyDiamond/Diamonds/Amount"},
              "diamondButtonUnlockText": sel + "/RightPanel/ButtonsView/OnlyDiamond/Unlock",
              "diamondButtonUnlockLevelText": sel + "/RightPanel/ButtonsView/UnlockLevel",
              "textIAPBuySkin": sel + "/RightPanel/ButtonsView/IAP/Price",
              "buttonContainerIAPBuySkin": sel + "/RightPanel/ButtonsView/IAP",
              "buttonContainerPackContent": sel + "/RightPanel/ButtonsView/Pack",
              "textPackTitle": sel + "/RightPanel/ButtonsView/Pack/Title",
              "imageLinkedPack": sel + "/RightPanel/ButtonsView/Pack/Banner",
              "onSaleBadge": sel + "/RightPanel/ButtonsView/Pack/Sale",
              "textAmountBannerValue": sel + "/RightPanel/ButtonsView/Pack/Count"}]
    comps[0].update(selection_buying_links(sel))
    return screen("Selection", comps, [tab_bar, lst, left, right, fabs, fades, store_purchasing_overlay()]
                  + selection_store_shortcuts(sel))


def marker(name, pos, sel):
    path = sel + "/RightPanel/StartView/" + name
    return node(name, [rect(pos, (130, 130)), img(G + "cell", "#FFFFFF", True, imageType="Sliced"),
                       {"type": "SelectionRecommendedDisplay", "selectedImage": path + "/Icon",
                        "objectThumbsUp": path + "/Up", "objectThumbsDown": path + "/Down"}], [
        node("Icon", [rect((0, 2), (110, 110)), img(G + "icon_spinner", preserveAspect=True)], active=True),
        node("Up", [rect((50, -50), (48, 48)), img(G + "icon_thumbs_up")], active=False),
        node("Down", [rect((50, -50), (48, 48)), img(G + "icon_thumbs_down")], active=False)])


def level_selection_screen():
    # The world map's own screen, linked to this scene's selection screen and shortfall popup.
    return {"template": "Templates/WorldMap/LevelSelection", "name": "LevelSelection",
            "overrides": {".": {"LevelSelectionViewController": {
                "selectionViewController": MENU + "Selection", "buyDiamondPopupView": INSTANT_BUY,
                "storeViewController": STORE, "storeIAPPopupView": STORE_OFFER, "packIAPPopupView": MENU + "PackOffer",
                "timedPackView": MENU + "OfferBar"}}}}


# ----------------------------------------------------------------- the store (templates by scripts/make-store.py)
STORE = MENU + "Store"
INSTANT_BUY = MENU + "InstantBuyPopup"
STORE_OFFER = MENU + "StoreOfferPopup"


def place_store():
    return {"template": "Templates/Economy/StoreScreen", "name": "Store", "active": False,
            "overrides": {"List": {"StoreTableViewHandler": {"instantBuyDiamondsPopupView": INSTANT_BUY,
                                                             "storeIAPPopupView": STORE_OFFER}}}}


def place_store_popups():
    # Over every screen and the top bar.
    return [{"template": "Templates/Economy/StoreInstantBuyPopup", "name": "InstantBuyPopup", "active": False},
            {"template": "Templates/Economy/StoreOfferPopup", "name": "StoreOfferPopup", "active": False}]


def store_button(mm):
    # Top left under the level bar, clear of the logo and the menu rider.
    return button("StoreButton", mm, "OnStoreButtonClick", (140, -130), (220, 76), "gold", "Store", 28, "icon_store",
                  amin=(0, 1))


def selection_store_shortcuts(sel):
    """The selection screen's ways into the store's gold and diamond sections, right of the tab bar."""
    return [button("StoreGold", sel, "OnGoToStoreGold", (-215, -130), (130, 66), "gold", "+", 34, "icon_coin",
                   amin=(1, 1)),
            button("StoreDiamonds", sel, "OnGoToStoreDiamonds", (-75, -130), (130, 66), "blue", "+", 34,
                   "icon_diamond", amin=(1, 1))]


def buy_button(sel, path, method, pos, size, colour, icon, amount_width):
    """A buy-face button: its hidden label holds the buy method it passes to the purchase handler."""
    me = sel + "/RightPanel/ButtonsView/" + path
    name = path.split("/")[-1]
    # A blank caption puts the icon at the left, clear of the amount.
    return button(name, sel, "OnPurchaseSkinButtonClick", pos, size, colour, " ", 30, icon,
                  params=[{"obj": me + "/Method", "field": "text"}],
                  children=[label("Amount", "0", (30, 0), (amount_width, 60), 30),
                            label("Method", method, (0, 0), (10, 10), 10, active=False)])


def selection_buying_links(sel):
    return {"storeViewController": STORE, "instantBuyCurrencyPopupView": INSTANT_BUY,
            "storeIAPPopupView": STORE_OFFER, "objectPurchasingOverlay": sel + "/PurchasingOverlay",
            "iapPackView": MENU + "PackOffer"}


def store_purchasing_overlay():
    return node("PurchasingOverlay", [full(), img(G + "pill", "#0A3D62CC", raycast=True)], [
        node("Spinner", [rect((0, 30), (90, 90)), img(G + "icon_spinner")]),
        label("Text", "Purchasing...", (0, -50), (500, 50), 32)], active=False)


def place_offers():
    """The offer bar and the pack offer popup it opens (templates of scripts/make-offers.py)."""
    return [{"template": "Templates/Economy/OffersOfferBar", "name": "OfferBar",
             "overrides": {".": {"LimitedTimeOfferView": {"packItemPopup": MENU + "PackOffer",
                                                         "storeItemPopup": STORE_OFFER}}}},
            {"template": "Templates/Economy/OffersPackView", "name": "PackOffer"}]


def place_daily_challenge(objects):
    """The daily challenge's screens (templates of scripts/make-dc-screens.py): the screen, its prize table and
    replay popups and the promotion in the menu canvas under the top bar, the payout screen in the reward
    engine; the main menu and the reward engine point at them."""
    dc = "Templates/Online/"
    canvas = next(o for o in objects if o.get("name") == MENU[:-1])
    kids = canvas["children"]
    at = next(i for i, k in enumerate(kids) if k.get("name") == "TopBar")
    popup = {".": {"PopupReplayViewController": {"instantBuyCurrencyScreen": INSTANT_BUY}}}
    kids[at:at] = [
        {"template": dc + "DailyChallengeScreen", "name": "DailyChallenge",
         "overrides": {".": {"DailyChallengeViewController": {
             "selectionViewController": MENU + "Selection",
             "dailychallengeRewardViewController": MENU + "DailyChallengeRewards",
             "replayPopupViewController": MENU + "DailyChallengeReplay",
             "nostatsReplayPopupViewController": MENU + "DailyChallengeReplayNoStats"}}}},
        {"template": dc + "DailyChallengeRewards", "name": "DailyChallengeRewards"},
        {"template": dc + "DailyChallengeReplay", "name": "DailyChallengeReplay", "overrides": popup},
        {"template": dc + "DailyChallengeReplayNoStats", "name": "DailyChallengeReplayNoStats", "overrides": popup},
        {"template": dc + "DailyChallengePromo", "name": "DailyChallengePromo",
         "overrides": {".": {"DailyChallengePromoViewController": {"mainmenuViewController": MENU + "MainMenu"}}}},
    ]
    menu = next(k for k in kids if k.get("name") == "MainMenu")
    mm = next(c for c in menu["components"] if c.get("type") == "MainMenuViewController")
    mm["dailyChallengeViewController"] = MENU + "DailyChallenge"
    mm["dailyChallengePromoViewcontroller"] = MENU + "DailyChallengePromo"
    rewards = next(o for o in objects if o.get("name") == "RewardManager")
    rewards.setdefault("children", []).append({"template": dc + "DailyChallengeReward", "name": "DailyChallengeReward"})
    rewards["components"][0]["dailyChallengeViewController"] = "RewardManager/DailyChallengeReward"


# ----------------------------------------------------------------- daily quests (scripts/make-quests.py)
def place_quests():
    """The daily-quests screen and the missions screen its button opens."""
    return [{"template": "Templates/Menus/QuestsDailyQuests", "name": "DailyQuests", "active": False,
             "overrides": {".": {"DailyQuestViewController": {"missionsViewController": MENU + "Missions"}}}},
            {"template": "Templates/Menus/QuestsMissions", "name": "Missions", "active": False}]


def mark_new_quests(objects):
    """The new-quests mark on the main menu's missions button, shown until the day's quests were seen."""
    canvas = next(o for o in objects if o.get("name") == MENU[:-1])
    menu = next(k for k in canvas["children"] if k.get("name") == "MainMenu")
    tile = next(k for k in menu["children"] if k.get("name") == "MissionsButton")
    tile.setdefault("children", []).append(
        node("NewMark", [rect((88, 34), (38, 38)), img(G + "btn_red", imageType="Sliced")],
             [label("Label", "!", (0, 1), (34, 34), 26)], active=False))
    mm = next(c for c in menu["components"] if c.get("type") == "MainMenuViewController")
    mm["objectNewMissions"] = MENU + "MainMenu/MissionsButton/NewMark"


def place_settings_and_promos(objects):
    """The promo chooser and the audio applier at the scene's root, the rate-the-app and the two app-promo
    screens in the reward engine (templates of scripts/make-settings.py); the settings screen is placed
    in the menu canvas above."""
    objects.append(node("PromoScreenShower", [{"type": "PromoScreenShower", "optional": True}]))
    objects.append(node("PlayerAudioSettingApplier", [{"type": "PlayerAudioSettingApplier", "optional": True}]))
    canvas = next(o for o in objects if o.get("name") == MENU[:-1])
    menu = next(k for k in canvas["children"] if k.get("name") == "MainMenu")
    mm = next(c for c in menu["components"] if c.get("type") == "MainMenuViewController")
    mm["promoscreenShower"] = "PromoScreenShower"
    rewards = next(o for o in objects if o.get("name") == "RewardManager")
    rewards.setdefault("children", []).extend([
        {"template": "Templates/Menus/RateAppPromo", "name": "RateAppPromo"},
        {"template": "Templates/Menus/AppPromoKelpie", "name": "AppPromoKelpie"},
        {"template": "Templates/Menus/AppPromoZindara", "name": "AppPromoZindara"}])
    rewards["components"][0].update({"rateAppTeaseViewController": "RewardManager/RateAppPromo",
                                     "kelpieAppTeaseViewController": "RewardManager/AppPromoKelpie",
                                     "zindaraShowAppTeaseViewController": "RewardManager/AppPromoZindara"})


# ----------------------------------------------------------------- the level creator (scripts/make-creator.py)
LC = MENU + "LevelCreator"
LC_TABS = ("TopRated", "New", "Download", "Create")


def place_level_creator():
    """The level creator's four tab screens, their shared tab bar and the world chooser, linked to each
    other and to the selection screen."""
    placed = []
    for kind in LC_TABS:
        typ = "DownloadLevelCreatorViewController" if kind == "Download" else "LevelCreatorViewController"
        links = {"levelCreator%sViewController" % k: LC + k for k in LC_TABS}
        links.update({"selectionViewController": MENU + "Selection", "selectWorldViewController": MENU + "SelectWorld",
                      "tabBarMenuHandler": LC + "TabBar"})
        placed.append({"template": "Templates/LevelCreator/%sScreen" % kind, "name": "LevelCreator" + kind,
                       "overrides": {".": {typ: links}}})
    placed.append({"template": "Templates/LevelCreator/TabBar", "name": "LevelCreatorTabBar"})
    placed.append({"template": "Templates/LevelCreator/SelectWorld", "name": "SelectWorld"})
    return placed


def place_pack_preview(objects):
    """The pack preview screen under the top bar and its 3D stage (templates of scripts/make-pack-preview.py);
    the selection screen opens the screen, whose drag surface moves the stage's camera."""
    canvas = next(o for o in objects if o.get("name") == MENU[:-1])
    kids = canvas["children"]
    at = next(i for i, k in enumerate(kids) if k.get("name") == "TopBar")
    kids.insert(at, {"template": "Templates/Economy/PackPreview", "name": "PackPreview",
                     "overrides": {".": {"PackPreviewViewController": {"playerStatsViewController": MENU + "TopBar"}},
                                   "CameraNav": {"PreviewCameraNav": {
                                       "Camera": "PackPreviewStage/CameraPivot/PreviewCamera"}}}})
    objects.append({"template": "Templates/Economy/PackPreviewStage", "name": "PackPreviewStage"})
    selection = next(k for k in kids if k.get("name") == "Selection")
    comp = next(c for c in selection["components"] if c.get("type") == "SelectionViewController")
    comp["packPreviewView"] = MENU + "PackPreview"
    menu = next(k for k in kids if k.get("name") == "MainMenu")
    mm = next(c for c in menu["components"] if c.get("type") == "MainMenuViewController")
    mm["packPreviewViewController"] = MENU + "PackPreview"
    # The pack face of a locked item opens the preview of its pack from a badge on the pack's picture.
    right = next(k for k in selection["children"] if k.get("name") == "RightPanel")
    face = next(k for k in right["children"] if k.get("name") == "ButtonsView")
    pack = next(k for k in face["children"] if k.get("name") == "Pack")
    pack["children"].append(button("Preview", MENU + "Selection", "OnPackPreviewButtonClick", (0, -48), (170, 44),
                                   "blue", "PREVIEW", 22))


# The main menu pushes the tab screens; the selection screen's start opens the world chooser.
LEVEL_CREATOR_LINKS = {"levelCreator%sViewController" % k: LC + k for k in LC_TABS}


def make_main_menu(data):
    objects = [
        node("SceneInitializer", [{"type": "SceneInitializer", "SceneName": "MainMenu"}]),
        node("PopupSceneLoader", [{"type": "SceneLoader", "sceneInitializer": "SceneInitializer", "Scene": "PopupScene",
                                   "LoadAsync": True, "LoadSceneMode": "Additive"}]),
        {"template": "Templates/WorldMap/LevelSelectionLoader", "name": "LevelSelectionLoader",
         "overrides": {".": {"LevelSelectionLoader": {"sceneInitializer": "SceneInitializer"}}}},
        node("PlayerStatsEnabler", [{"type": "PlayerStatsEnablerFromGUI"}]),
        node("EventSystem", [{"type": "EventSystem"}]),
        node("BackdropCamera", [{"type": "Camera", "depth": -20, "clearFlags": "SolidColor",
                                 "backgroundColor": "#3FA9F5", "cullingMask": 0}]),
        node("Backdrop", [{"type": "Canvas", "sortingOrder": -20, "renderMode": "ScreenSpaceCamera",
                           "worldCamera": "BackdropCamera"},
                          {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                           "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
             [node("Sea", [full(), {"type": "RawImage", "texture": G + "bg_sea", "raycastTarget": False}])],
             **{"//": "Under the menu stage's background camera picture, for a scene opened without it."}),
        node(MENU[:-1], [{"type": "Canvas", "sortingOrder": 10}, {"type": "GraphicRaycaster"},
                         {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                          "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}], [
            main_menu_screen(),
            level_selection_screen(),
            selection_screen(),
            *place_tryout(),
            place_store(),
            {"template": "Templates/Menus/Settings", "name": "Settings"},
            *place_quests(),
            *place_level_creator(),
            {"template": "Templates/Menus/TopBar", "name": "TopBar",
             "components": [{"type": "PlayerStatsViewController", "navController": MENU + "MenuNavigation",
                             "textGoldAmount": MENU + "TopBar/Gold/Amount",
                             "textDiamondAmount": MENU + "TopBar/Diamonds/Amount",
                             "textLevelNumber": MENU + "TopBar/Level/Star/Number",
                             "progressBarFiller": MENU + "TopBar/Level/BarFill",
                             "buttonBack": MENU + "TopBar/BackButton", "storeViewController": STORE,
                             "timedPackView": MENU + "OfferBar"}]},
            *place_offers(),
            {"template": "Templates/Tutorial/FirstRunScreen", "name": "FirstRunScreen", "active": False,
             "//": "A new player's first screen, pushed by the main menu while the tutorial is due."},
            *place_store_popups(),
            node("MenuNavigation", [{"type": "MGNavigationController", "canvas": MENU[:-1]}]),
        ]),
        {"template": "Templates/RewardManager", "name": "RewardManager",
         "//": "The scene's reward engine over the menu's navigation.",
         "components": [{"type": "RewardManager", "optional": True,
                         "MainNavigationController": MENU + "MenuNavigation",
                         "backgroundPanel": "RewardManager/Background",
                         "backgroundInEffects": ["RewardManager/Background/FadeIn"],
                         "backgroundOutEffects": ["RewardManager/Background/FadeOut"],
                         "rewardViewController": "RewardManager/RewardPopup", **reward_screens("RewardManager/"),
                         "levelEditorTeaseViewController": "RewardManager/LevelEditorPromo",
                         **place_free_reward("RewardManager/")}],
         "children": [{"template": "Templates/LevelCreator/LevelEditorPromo", "name": "LevelEditorPromo"}]},
    ]
    place_daily_challenge(objects)
    mark_new_quests(objects)
    place_settings_and_promos(objects)
    place_pack_preview(objects)
    write("Scenes/MainMenu.scene.json", {
        "//": "The menu scene (made by scripts/make-menus.py): the main menu and its navigation, the top bar, the "
              "level selection and the character and ride selection; it brings the popup scene and the menu stage.",
        "objects": objects})


def place_free_reward(root):
    """The free ride's screen (scripts/make-free-reward.py), placed by Templates/RewardManager."""
    return {"freeRewardViewController": root + "FreeReward"}


def reward_screens(root):
    """The reward engine's own screens, placed by Templates/RewardManager, named on its component."""
    return {"levelUpViewController": root + "LevelUp", "chestRewardViewController": root + "Chest",
            "dailyBonusViewController": root + "DailyBonus", "prizeWheelViewController": root + "PrizeWheel"}


# Where the stage camera looks at the menu rider from (position, rotation).
STAGE_VIEW = ([4.2, 1.8, -6.8], [5, -10, 0])


def make_menu_stage():
    root = "CharacterRideInMenu/"
    bg = root + "BackgroundCanvas/"
    configs = {"normalBackgroundConfiguration": {"background": bg + "Normal", "canvasGroup": bg + "Normal",
                                                 "GlobalColor": "#FFFFFF"},
               "world2BackgroundConfiguration": {"background": bg + "World2", "canvasGroup": bg + "World2",
                                                 "GlobalColor": "#FFD8B0"}}
    write("Scenes/CharacterRideInMenu.scene.json", {
        "//": "The menu stage (made by scripts/make-menus.py): the background camera with its two configurations, "
              "the scene lighting, the menu rider and the menu's level manager.",
        "objects": [node(root[:-1], [{"type": "SceneContainerObject", "startingSceneName": root[:-1]}], [
            # One root, so the world map can take turns with the whole stage.
            node("Lighting", [{"type": "LightProbes", "GlobalColor": "#FFFFFF"}]),
            # The rider is lit from the stage camera's side.
            node("Sun Light", [{"type": "Light", "color": "#FFF6E0", "intensity": 1.1}], rotation=[35, -30, 0]),
            # The background camera draws only its picture; the stage camera draws the rider over it.
            node("BackgroundCamera", [{"type": "Camera", "depth": -10, "clearFlags": "SolidColor",
                                       "backgroundColor": "#3FA9F5", "cullingMask": 0},
                                      dict({"type": "MainMenuBackgroundCamera", "parallaxStrength": 0.3,
                                            "lightProbes": root + "Lighting",
                                            "backgrounds": [configs["normalBackgroundConfiguration"],
                                                            configs["world2BackgroundConfiguration"]]}, **configs)],
                 position=[0, 1.2, -6]),
            node("BackgroundCanvas", [{"type": "Canvas", "sortingOrder": -10, "renderMode": "ScreenSpaceCamera",
                                       "worldCamera": root + "BackgroundCamera"},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}], [
                node("Normal", [full(), {"type": "CanvasGroup", "alpha": 1, "blocksRaycasts": False},
                                {"type": "RawImage", "texture": G + "bg_sea", "raycastTarget": False}]),
                node("World2", [full(), {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False},
                                {"type": "RawImage", "texture": G + "bg_sunset", "raycastTarget": False}])]),
            # The stage camera frames the rider left of the menu's buttons, above the first of the bottom row.
            {"template": "Templates/Race/Player", "name": "MenuRider", "position": [0, 0, 0],
             "components": [{"type": "MenuCharacterRideInitialization", "optional": True}],
             "overrides": {"MenuCamera": {"position": STAGE_VIEW[0], "rotation": STAGE_VIEW[1]}}},
            {"name": "MainCameraRig", "tag": "MainCamera", "position": STAGE_VIEW[0], "rotation": STAGE_VIEW[1],
             "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.3, "farClipPlane": 200,
                             "clearFlags": "Depth", "depth": 0},
                            {"type": "MainCamera", "blendTransform": root + "MainCameraRig",
                             "Camera": root + "MainCameraRig"}]},
            node("MenuLevelManager", [{"type": "LevelManager", "TrackNames": ["Menu"]}]),
        ])]})


def main():
    data = sheet()
    make_templates()
    make_main_menu(data)
    make_menu_stage()
    if "--no-art" not in sys.argv:
        make_sprites(data)


if __name__ == "__main__":
    main()
