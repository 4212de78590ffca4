#!/usr/bin/env python3
"""Writes the level creator's content: its four tab screens (Top Rated, New, Download, Create), the
tab bar they share and their list cells, the level editor's promotion screen with its picture
"GUI/level_editor_image", and the world chooser, as templates under Templates/LevelCreator that the
menu scene places; and their icons under GUI/LevelCreator. It borrows the menus' helpers and widget
templates (rounded buttons, panels), so the screens look like the menus around them.
Deterministic; run it again after changing a recipe and commit the output."""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import menus_art as art  # noqa: E402

_spec = importlib.util.spec_from_file_location("make_menus", os.path.join(HERE, "make-menus.py"))
mm = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mm)
node, rect, full, img, label, button, panel, text = mm.node, mm.rect, mm.full, mm.img, mm.label, mm.button, mm.panel, mm.text

T = "Templates/LevelCreator/"
G = mm.G
ART = "GUI/LevelCreator/"
NAVY = mm.NAVY
CELL_SIZE = 100
TABS = (("TopRated", "Top Rated", "gold", "top"), ("New", "New", "pink", "new"),
        ("Download", "Download", "blue", "download"), ("Create", "Create", "green", "pencil"))


# ----------------------------------------------------------------- art
def draw_new(c, s):
    c.paint(art.polygon(art.star_pts(s / 2, s / 2, s * 0.46, s * 0.3, 10)), art.hexc("#FFFFFF"))
    c.paint(art.circle(s / 2, s / 2, s * 0.16), art.hexc("#EC407A"))


def draw_download(c, s):
    c.paint(art.union(art.rrect(s / 2, s * 0.34, s * 0.09, s * 0.22, 3),
                      art.polygon([(s * 0.24, s * 0.5), (s * 0.76, s * 0.5), (s * 0.5, s * 0.76)])), (1, 1, 1, 1))
    c.paint(art.rrect(s / 2, s * 0.86, s * 0.34, s * 0.05, 2), (1, 1, 1, 1))


def draw_pencil(c, s):
    body = art.seg(s * 0.28, s * 0.72, s * 0.74, s * 0.26, s * 0.1)
    c.paint(body, art.hexc("#FFFFFF"))
    c.paint(art.polygon([(s * 0.16, s * 0.84), (s * 0.2, s * 0.66), (s * 0.34, s * 0.8)]), art.hexc("#FFE082"))
    c.paint(art.circle(s * 0.75, s * 0.25, s * 0.1), art.hexc("#FF8A80"))


def draw_shared(c, s):
    # A globe: the level is on the server for everyone.
    c.paint(art.circle(s / 2, s / 2, s * 0.44), art.hexc("#1E88E5"))
    c.paint(art.minus(art.circle(s / 2, s / 2, s * 0.36), art.circle(s / 2, s / 2, s * 0.3)), (1, 1, 1, 0.9))
    c.paint(art.union(art.rrect(s / 2, s / 2, s * 0.36, s * 0.03, 1), art.rrect(s / 2, s / 2, s * 0.03, s * 0.36, 1),
                      art.minus(art.ellipse(s / 2, s / 2, s * 0.18, s * 0.36),
                                art.ellipse(s / 2, s / 2, s * 0.12, s * 0.32))), (1, 1, 1, 0.9))


def draw_not_shared(c, s):
    c.paint(art.circle(s / 2, s / 2, s * 0.44), art.hexc("#FB8C00"))
    draw_pencil_small = art.seg(s * 0.32, s * 0.68, s * 0.68, s * 0.32, s * 0.08)
    c.paint(draw_pencil_small, (1, 1, 1, 1))


def draw_trash(c, s):
    c.paint(art.rrect(s / 2, s * 0.6, s * 0.24, s * 0.26, 4), (1, 1, 1, 1))
    c.paint(art.rrect(s / 2, s * 0.28, s * 0.32, s * 0.05, 2), (1, 1, 1, 1))
    c.paint(art.rrect(s / 2, s * 0.2, s * 0.1, s * 0.05, 2), (1, 1, 1, 1))
    for x in (0.42, 0.58):
        c.paint(art.rrect(s * x, s * 0.6, s * 0.025, s * 0.17, 1), art.hexc("#E53935"))


def draw_offline(c, s):
    for i, r in enumerate((0.42, 0.3, 0.18)):
        arc = art.minus(art.circle(s / 2, s * 0.78, s * r), art.circle(s / 2, s * 0.78, s * (r - 0.07)))
        top = (lambda x, y, a=arc: max(a(x, y), y - s * 0.78))
        c.paint(top, (1, 1, 1, 0.95))
    c.paint(art.circle(s / 2, s * 0.78, s * 0.07), (1, 1, 1, 1))
    c.paint(art.seg(s * 0.18, s * 0.2, s * 0.82, s * 0.86, s * 0.05), art.hexc("#E53935"))


def draw_world(n):
    sand, sea, sky = (("#FFE082", "#29B6F6", "#81D4FA"), ("#FFCC80", "#26C6DA", "#FFAB91"),
                      ("#C5E1A5", "#4DB6AC", "#B39DDB"))[n - 1]

    def draw(c, s):
        c.paint(art.circle(s / 2, s / 2, s * 0.46), lambda x, y: art.mix(art.hexc(sky), art.hexc(sea), y / s))
        c.paint(art.ellipse(s / 2, s * 0.72, s * 0.34, s * 0.12), art.hexc(sand))
        art.palm(c, s * 0.45, s * 0.7, s * 0.42, 6, 0.45)
    return draw


def promo_image(rel, w=640, h=360):
    """The editor's promotion: a bright park with a slide being built from pieces on a grid."""
    c = art.Canvas(w, h)
    horizon = h * 0.55
    sky_t, sky_b, sea_t, sea_b = art.hexc("#36B5FF"), art.hexc("#C9F0FF"), art.hexc("#27C3D8"), art.hexc("#0A7FB8")

    def base(x, y):
        if y < horizon:
            return art.mix(sky_t, sky_b, y / horizon)
        return art.mix(sea_t, sea_b, (y - horizon) / (h - horizon))
    c.fill(base)
    c.paint(art.circle(w * 0.84, h * 0.18, 30), art.hexc("#FFE66D"), art.bbox_circle(w * 0.84, h * 0.18, 32))
    for (cx, cy, sc) in ((w * 0.16, h * 0.14, 1.0), (w * 0.55, h * 0.1, 0.7)):
        cloud = art.union(art.ellipse(cx, cy, 42 * sc, 14 * sc), art.circle(cx - 14 * sc, cy - 8 * sc, 16 * sc),
                          art.circle(cx + 12 * sc, cy - 11 * sc, 19 * sc))
        c.paint(cloud, (1, 1, 1, 0.95), (cx - 50 * sc, cy - 35 * sc, cx + 50 * sc, cy + 20 * sc))
    # The build area's grid on a sandy deck.
    deck_top = h * 0.62
    c.paint(art.rrect(w / 2, (deck_top + h) / 2 + 4, w * 0.46, (h - deck_top) / 2, 18), art.hexc("#F6D98B"),
            (w * 0.03, deck_top - 4, w * 0.97, h))
    for i in range(1, 12):
        x = w * 0.04 + i * w * 0.92 / 12
        c.paint(art.rrect(x, (deck_top + h) / 2 + 6, 1.2, (h - deck_top) / 2 - 10, 1), art.hexc("#E0B860"),
                (x - 3, deck_top, x + 3, h))
    # A slide of pieces: tower, then a blue flume winding down with white rims, joints marked.
    art.palm(c, w * 0.08, h * 0.66, 110, 24)
    art.palm(c, w * 0.94, h * 0.68, 100, -26)
    c.paint(art.rrect(w * 0.2, h * 0.42, 14, 80, 4), art.hexc("#FF7043"), (w * 0.2 - 18, h * 0.42 - 84, w * 0.2 + 18, h * 0.42 + 84))
    pts = []
    for i in range(41):
        t = i / 40
        pts.append((w * 0.2 + t * w * 0.62, h * 0.22 + t * h * 0.55 + math.sin(t * 9.0) * h * 0.07))
    for rim, col in ((15, art.hexc("#FFFFFF")), (11, art.hexc("#1E88E5")), (6, art.hexc("#7FDBFF"))):
        for i in range(len(pts) - 1):
            ax, ay = pts[i]
            bx, by = pts[i + 1]
            c.paint(art.seg(ax, ay, bx, by, rim), col, (min(ax, bx) - rim - 2, min(ay, by) - rim - 2,
                                                         max(ax, bx) + rim + 2, max(ay, by) + rim + 2))
    for i in range(5, 40, 8):
        x, y = pts[i]
        c.paint(art.circle(x, y, 6), art.hexc("#FFD54F"), art.bbox_circle(x, y, 7))
    # The next piece, still being placed: a dashed outline with a plus.
    px, py = w * 0.86, h * 0.8
    c.paint(art.minus(art.rrect(px, py, 34, 22, 8), art.rrect(px, py, 29, 17, 6)), art.hexc("#FFFFFF"),
            (px - 40, py - 28, px + 40, py + 28))
    c.paint(art.union(art.rrect(px, py, 14, 4, 2), art.rrect(px, py, 4, 14, 2)), art.hexc("#43A047"),
            (px - 16, py - 16, px + 16, py + 16))
    c.save(rel)


def make_art():
    icons = {"top": lambda c, s: art.draw_star(c, s), "new": draw_new, "download": draw_download, "pencil": draw_pencil, "shared": draw_shared,
             "not_shared": draw_not_shared, "trash": draw_trash, "offline": draw_offline}
    for n in (1, 2, 3):
        icons["world%d" % n] = draw_world(n)
    for name, draw in icons.items():
        art.icon(ART + "icon_" + name + ".png", draw, 96)
    promo_image("IPSpecific/GUI/level_editor_image.png")


# ----------------------------------------------------------------- shared pieces
def fades(target):
    """A fab pair and the in and out effects groups that fade `target`'s canvas group."""
    def fab(name, to):
        tween = {"type": "TweenAlphaCanvasGroup", "from": 1 - to, "to": to, "duration": 0.25, "ignoreTimeScale": True}
        return node(name, [{"type": "MGTweenFab", "tweeners": [{"tween": "Fabs/" + name}]}, tween])
    return node("Fabs", [], [fab("FadeIn", 1), fab("FadeOut", 0)], active=False)


def group(fab, target):
    return {"type": "MGEffectsGroup", "tweenTarget": target, "tweens": [{"tweenFab": "Fabs/" + fab}]}


def header(title, subtitle):
    return [label("Title", title, (0, 200), (1000, 54), 42, NAVY),
            label("Subtitle", subtitle, (0, 158), (1000, 34), 24, "#1565C0", bold=False)]


def tab_screen_component(kind):
    typ = "DownloadLevelCreatorViewController" if kind == "Download" else "LevelCreatorViewController"
    c = {"type": typ, "levelCreatorType": kind}
    if kind == "Download":
        c["inputField"] = "Card/Code"
    return c


def screen_root(name, comps, children):
    return {"//": "A tab of the level creator; the menu scene links it to the other tabs, the tab bar, the "
                  "selection screen and the world chooser.",
            "name": name, "active": False,
            "components": [full(), {"type": "CanvasGroup"}] + comps, "children": children}


# ----------------------------------------------------------------- templates
def tab_bar_template():
    tabs = []
    for i, (key, caption, colour, icon) in enumerate(TABS):
        tabs.append({"template": "Templates/Menus/RoundedButton", "name": key,
                     "overrides": {".": {"RectTransform": {"anchoredPosition": [-405 + i * 270, 0],
                                                           "sizeDelta": [250, 70]},
                                         "Image": {"sprite": G + "btn_" + colour, "type": "Sliced"}},
                                   "Label": {"Text": {"text": caption, "fontSize": 26},
                                             "RectTransform": {"anchoredPosition": [24, 2]}}},
                     "components": [{"type": "LevelCreatorTabButton", "index": i, "tabBar": "."},
                                    {"type": "MGButtonAction",
                                     "onClick": [{"mTarget": key, "mMethodName": "OnTabButtonClicked"}]}],
                     "children": [node("Icon", [rect((-88, 0), (46, 46)), img(ART + "icon_" + icon)]),
                                  node("Dim", [full(), img(G + "btn_" + colour, "#0A3D6277", True, imageType="Sliced")])]})
    return {"//": "The row of four tabs the level creator's screens share; the selected tab is bright, the others dimmed.",
            "name": "TabBar", "active": False,
            "components": [rect((0, -138), (1100, 76), (0.5, 1)),
                           {"type": "TabBarMenuHandler", "selectionList": [{"selectedImage": k + "/Dim"} for k, *_ in TABS]}],
            "children": tabs}


def rating_cell_template(kind):
    cell_type = "LC%sTableViewCell" % kind
    return {"//": "A shared level of the %s list: its code, its rating with a like or dislike mark, a play button." % kind,
            "name": kind + "Cell",
            "components": [rect((0, 0), (1040, CELL_SIZE - 8)),
                           {"type": cell_type, "cellIdentifier": T + kind + "Cell", "textLevelName": "Name",
                            "textRatingsValue": "Rating/Value", "imageRatingsIcon": "Rating/Icon",
                            "iconLike": G + "icon_thumbs_up", "iconDislike": G + "icon_thumbs_down"}],
            "children": [
                node("Frame", [full(), img(G + "cell", "#FFFFFF", True, imageType="Sliced")]),
                node("Badge", [rect((-470, 0), (64, 64)), img(ART + "icon_shared")]),
                label("Name", "", (-250, 0), (340, 60), 34, NAVY, "MiddleLeft"),
                node("Rating", [rect((120, 0), (220, 64)), img(G + "pill", "#FFFFFF", True, imageType="Sliced")], [
                    node("Icon", [rect((-66, 0), (52, 52)), img(G + "icon_thumbs_up")]),
                    label("Value", "0", (24, 1), (130, 52), 32)]),
                button("Play", ".", "OnPlayButtonClicked", (400, 0), (200, 72), "green", "Play", 30, "icon_play")]}


def create_cell_template():
    return {"//": "One of the ten own-level slots: an empty slot to create a level in, or a level (shared or not) "
                  "with its main button and a delete button.",
            "name": "CreateCell",
            "components": [rect((0, 0), (1040, CELL_SIZE - 8)),
                           {"type": "LCCreateTableViewCell", "cellIdentifier": T + "CreateCell",
                            "newCellContainer": "NewCell", "existingCellContainer": "ExistingCell",
                            "textLevelName": "Name", "iconShared": "ExistingCell/Shared",
                            "iconNotShared": "ExistingCell/NotShared", "textPlay": "Main/Label"}],
            "children": [
                node("Frame", [full(), img(G + "cell", "#FFFFFF", True, imageType="Sliced")]),
                node("NewCell", [full()], [node("Plus", [rect((-470, 0), (64, 64)), img(G + "icon_plus")])]),
                node("ExistingCell", [full()], [
                    node("Shared", [rect((-470, 0), (64, 64)), img(ART + "icon_shared")]),
                    node("NotShared", [rect((-470, 0), (64, 64)), img(ART + "icon_not_shared")]),
                    button("Delete", ".", "OnDeleteButtonClicked", (190, 0), (84, 72), "red",
                           children=[node("Bin", [rect((0, 0), (50, 50)), img(ART + "icon_trash")])])]),
                label("Name", "", (-230, 0), (400, 60), 34, NAVY, "MiddleLeft"),
                button("Main", ".", "OnCreateButtonClicked", (380, 0), (240, 72), "green", "", 26)]}


def list_node(handler):
    return node("List", [rect((0, -40), (1060, 330)), {"type": "RectMask2D"},
                         {"type": "ScrollRect", "content": "Card/List/Content", "viewport": "Card/List",
                          "horizontal": False, "vertical": True},
                         {"type": "VirtualList", "scrollDirection": "Vertical", "spacing": 0, "paddingStart": 4,
                          "paddingEnd": 4}],
                [node("Content", [rect((0, 0), (1060, 330), (0.5, 1), pivot=(0.5, 1))])])


def server_list_template(kind, title, subtitle):
    handler = {"type": "LC%sTableViewHandler" % kind, "levelCreatorViewController": ".",
               "cellTemplate": T + kind + "Cell", "list": "Card/List", "cellViewSize": CELL_SIZE,
               "noInternetInEffect": "Card/Offline", "noInternetOutEffect": "Card/Offline/FadeOut",
               "loadingSpinner": "Card/Spinner"}
    offline = node("Offline", [rect((0, -40), (700, 220)), img(G + "panel_navy", "#FFFFFF", True, imageType="Sliced"),
                               {"type": "CanvasGroup", "alpha": 0}, group("FadeIn", "Card/Offline")], [
        node("Icon", [rect((-250, 0), (110, 110)), img(ART + "icon_offline")]),
        label("Message", "No internet connection", (60, 24), (480, 50), 32),
        label("Hint", "Connect and open this tab again", (60, -28), (480, 40), 24, "#BDE9FF", bold=False),
        node("FadeOut", [group("FadeOut", "Card/Offline")])], active=False)
    card = panel("Card", (0, -70), (1120, 520), "panel", header(title, subtitle) + [
        list_node(handler),
        node("Spinner", [rect((0, -40), (96, 96)), img(G + "icon_spinner", "#1E88E5")], active=False),
        offline])
    return screen_root(kind + "Screen", [tab_screen_component(kind), handler], [card, fades("Card/Offline")])


def create_screen_template():
    handler = {"type": "LCCreateTableViewHandler", "levelCreatorViewController": ".",
               "cellTemplate": T + "CreateCell", "list": "Card/List", "cellViewSize": CELL_SIZE}
    card = panel("Card", (0, -70), (1120, 520), "panel",
                 header("My Levels", "Build a new slide or play and edit your own") + [list_node(handler)])
    return screen_root("CreateScreen", [tab_screen_component("Create"), handler], [card])


def download_screen_template():
    field = node("Code", [rect((-120, -10), (520, 96)), img(G + "cell", "#FFFFFF", True, raycast=True, imageType="Sliced"),
                          {"type": "InputField", "textComponent": "Card/Code/Text", "placeholder": "Card/Code/Placeholder",
                           "contentType": "Alphanumeric", "characterLimit": 8}], [
        label("Placeholder", "Level code", (0, 0), (480, 80), 38, "#90A4AE", bold=False),
        label("Text", "", (0, 0), (480, 80), 44, NAVY)])
    card = panel("Card", (0, -70), (1120, 520), "panel",
                 header("Download a Level", "Type the 8-letter code a friend shared") + [
                     node("Badge", [rect((0, 90), (110, 110)), img(ART + "icon_download", "#1E88E5")]),
                     field,
                     button("Download", ".", "Download_RequestDownloadLevel", (300, -10), (260, 96), "blue", "Download",
                            30),
                     label("Hint", "Codes are letters and digits, like A1B2C3D4", (0, -150), (900, 40), 24,
                           "#1565C0", bold=False)])
    return screen_root("DownloadScreen", [tab_screen_component("Download")], [card])


def promo_template():
    me = "."
    return {"//": "The level editor's promotion: the editor's picture, Play opens the editor on a new level.",
            "name": "LevelEditorPromo", "active": False,
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "LevelEditorPromoViewController", "imageLevelEditorPromo": "Card/Picture"}],
            "children": [
                node("Dim", [full(), img(G + "pill", "#0A3D62AA", raycast=True)]),
                panel("Card", (0, 0), (900, 600), "panel", [
                    label("Title", "Build Your Own Slides!", (0, 250), (840, 60), 46, NAVY),
                    node("Picture", [rect((0, 30), (800, 360)), {"type": "RawImage", "raycastTarget": False}]),
                    label("Tagline", "Bend pieces into a level, race it and share its code", (0, -180), (840, 40), 26,
                          "#1565C0", bold=False),
                    button("NoThanks", me, "OnNoThanksClicked", (-200, -245), (280, 84), "orange", "No Thanks", 30),
                    button("Play", me, "OnPlayClicked", (200, -245), (280, 84), "green", "Play", 34, "icon_play")])]}


def select_world_template():
    worlds = []
    for n, (name, colour) in enumerate((("Sunny Bay", "blue"), ("Sunset Lagoon", "orange"), ("Jungle Falls", "teal")), 1):
        b = button("World%d" % n, "World%d" % n, "OnWorldButtonClicked", (-360 + (n - 1) * 360, -30), (320, 300),
                   colour, children=[node("Picture", [rect((0, 30), (200, 200)), img(ART + "icon_world%d" % n)]),
                                     label("Name", name, (0, -110), (300, 50), 32)])
        b["components"].insert(0, {"type": "SelectWorldButton", "worldIndex": n, "selectWorldViewController": "."})
        worlds.append(b)
    return {"//": "The world chooser: one button per world; in the level editor it has its own back button and "
                  "shows the switch panel while the background changes.",
            "name": "SelectWorld", "active": False,
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "SelectWorldViewController", "backButton": "Back", "switchPanel": "SwitchPanel"}],
            "children": [
                label("Shadow", "Choose a World", (3, 217), (1000, 70), 54, "#0A3D6288"),
                label("Title", "Choose a World", (0, 220), (1000, 70), 54),
                *worlds,
                button("Back", ".", "OnExternalBackButtonClick", (-520, 280), (120, 84), "orange", icon="icon_back",
                       active=False),
                node("SwitchPanel", [full(), img(G + "pill", "#0A3D62CC", raycast=True)], [
                    node("Spinner", [rect((0, 20), (120, 120)), img(G + "icon_spinner")]),
                    label("Text", "Changing the world...", (0, -80), (800, 60), 36)], active=False)]}


def make_templates():
    mm.write(T + "TabBar.template.json", tab_bar_template())
    for kind in ("TopRated", "New"):
        mm.write(T + kind + "Cell.template.json", rating_cell_template(kind))
    mm.write(T + "CreateCell.template.json", create_cell_template())
    mm.write(T + "TopRatedScreen.template.json", server_list_template("TopRated", "Top Rated Levels",
                                                                         "The slides players like best"))
    mm.write(T + "NewScreen.template.json", server_list_template("New", "New Levels", "Fresh slides from other players"))
    mm.write(T + "CreateScreen.template.json", create_screen_template())
    mm.write(T + "DownloadScreen.template.json", download_screen_template())
    mm.write(T + "LevelEditorPromo.template.json", promo_template())
    mm.write(T + "SelectWorld.template.json", select_world_template())


def main():
    make_templates()
    if "--no-art" not in sys.argv:
        make_art()


if __name__ == "__main__":
    main()
