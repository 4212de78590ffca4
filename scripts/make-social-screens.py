#!/usr/bin/env python3
"""Writes the social screens' content: the rankings screen (the level's top five, the score-group
tabs and the Facebook connect panel) as the template "Templates/Online/RankingsDisplay", placed in
the in-race interface scenes, and its art under GUI/Online (the "no picture" avatar, the row plate
and the Facebook badge). It borrows the race screens' frame and button art (GUI/Ingame), so the
screen looks like the screens around it. Run again after changing a recipe; the output is committed.
"""
import math

from content_common import write_png, write_template

ART = "GUI/Online/"
INGAME = "GUI/Ingame/"
NAVY = "#0A3D62"
SKY = "#2E86FF"
AQUA = "#00CEC9"
SUN = "#FFD23F"
PINK = "#FF4F79"
GREEN = "#5BE37D"
FACEBOOK = "#3B5BDB"
WHITE = "#FFFFFF"
ROWS = 5


# ------------------------------------------------------------------ art
def smooth(d, edge=1.5):
    """Coverage of a signed distance (inside negative), antialiased over `edge` pixels."""
    return max(0.0, min(1.0, 0.5 - d / edge))


def write_art():
    size = 128
    c = size / 2

    def avatar(x, y):
        # A round light-blue badge with a white rider silhouette: no picture is known yet.
        dx, dy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(dx, dy)
        disc = smooth(r - (c - 2))
        head = smooth(math.hypot(dx, dy + 16) - 22)
        body = smooth(math.hypot(dx / 1.35, dy - 42) - 30) * (1.0 if dy > 14 else 0.0)
        figure = max(head, body) * disc
        ring = smooth(abs(r - (c - 6)) - 3) * disc
        base = (120, 200, 255)
        rgb = [base[i] * (1 - figure) + 255 * figure for i in range(3)]
        rgb = [rgb[i] * (1 - ring) + (10, 61, 98)[i] * ring for i in range(3)]
        return rgb + [255 * disc]

    write_png(ART + "avatar_none.png", size, size, avatar)

    w, h, rad = 256, 48, 20

    def plate(x, y):
        # A rounded white plate: rows are tinted by their Image colour.
        qx = max(abs(x + 0.5 - w / 2) - (w / 2 - rad), 0)
        qy = max(abs(y + 0.5 - h / 2) - (h / 2 - rad), 0)
        a = smooth(math.hypot(qx, qy) - (rad - 1))
        return [255, 255, 255, 255 * a]

    write_png(ART + "row.png", w, h, plate)

    def badge(x, y):
        # A white "f" on a rounded blue square.
        s = 96
        qx = max(abs(x + 0.5 - s / 2) - (s / 2 - 18), 0)
        qy = max(abs(y + 0.5 - s / 2) - (s / 2 - 18), 0)
        a = smooth(math.hypot(qx, qy) - 17)
        stem = 46 <= x <= 60 and 24 <= y <= 86
        bar = 34 <= x <= 70 and 44 <= y <= 56
        hook = 46 <= x <= 74 and 18 <= y <= 30 and math.hypot(x - 66, y - 30) > 6
        f = 1.0 if (stem or bar or hook) else 0.0
        rgb = [59 * (1 - f) + 255 * f, 91 * (1 - f) + 255 * f, 219 * (1 - f) + 255 * f]
        return rgb + [255 * a]

    write_png(ART + "facebook.png", 96, 96, badge)


# ------------------------------------------------------------------ the screen
def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def centre(pos, size):
    return rect((0.5, 0.5), (0.5, 0.5), pos, size)


def text(value, size, colour=WHITE, align="MiddleCenter", outline=NAVY):
    comps = [{"type": "Text", "text": value, "fontSize": size, "fontName": "DejaVuSans-Bold", "alignment": align,
              "color": colour, "raycastTarget": False}]
    if outline:
        comps.append({"type": "NicestOutline", "Outlines": [{"Color": outline, "Resolution": 12, "Thickness": 3}]})
    return comps


def image(sprite, colour=WHITE, raycast=False):
    return {"type": "Image", "sprite": sprite, "color": colour, "raycastTarget": raycast}


def ui(name, rect_component, components=(), children=(), active=None):
    o = {"name": name, "components": [rect_component] + list(components)}
    if children:
        o["children"] = list(children)
    if active is not None:
        o["active"] = active
    return o


def button(name, target, method, caption, pos, size, colour, icon=None):
    kids = []
    if icon:
        kids.append(ui("Icon", rect((0, 0.5), (0, 0.5), (46, 0), (56, 56)), [image(icon)]))
        kids.append(ui("Label", rect((0, 0), (1, 1), (30, 0), (-70, 0)), text(caption, 32)))
    else:
        kids.append(ui("Label", rect((0, 0), (1, 1), (0, 0), (-24, 0)), text(caption, 32)))
    return ui(name, centre(pos, size),
              [image(INGAME + "button_wide.png", colour, raycast=True), {"type": "Button"},
               {"type": "MGButtonAction", "onClick": [{"mTarget": target, "mMethodName": method}]}], kids)


def tab(name, caption, x, selected):
    # A tab is a toggle of the score-group radio group; its highlight shows while it is on.
    return ui(name, centre((x, 0), (230, 64)),
              [image(INGAME + "button_wide.png", NAVY, raycast=True),
               {"type": "Toggle", "isOn": selected, "graphic": "Rankings/Tabs/" + name + "/On"},
               {"type": "MGRadioButton", "toggle": "Rankings/Tabs/" + name, "buttonGroup": "Rankings/Tabs"}],
              [ui("On", rect((0, 0), (1, 1)), [image(INGAME + "button_wide.png", AQUA)]),
               ui("Label", rect((0, 0), (1, 1)), text(caption, 28))])


def row(i):
    y = 130 - i * 62
    tint = "#FFFFFF33" if i % 2 == 0 else "#FFFFFF1F"
    return ui("Row%d" % (i + 1), centre((0, y), (760, 54)), [image(ART + "row.png", tint)], [
        ui("Rank", rect((0, 0), (0.14, 1)), text("-", 30, SUN)),
        ui("Name", rect((0.14, 0), (0.68, 1), (10, 0)), text("", 28, WHITE, "MiddleLeft")),
        ui("Score", rect((0.68, 0), (1, 1), (-16, 0)), text("00:00.00", 28, WHITE, "MiddleRight")),
    ])


def rankings_screen():
    me = "Rankings"
    rows_path = me + "/Rows"
    rows = ui("Rows", centre((0, -40), (800, 330)), [
        {"type": "VisualRankingGroup", "ranksInGroup": [
            {"rankText": "%s/Row%d/Rank" % (rows_path, i + 1), "nameText": "%s/Row%d/Name" % (rows_path, i + 1),
             "scoreText": "%s/Row%d/Score" % (rows_path, i + 1)} for i in range(ROWS)]}],
        [ui("Header", centre((0, 180), (760, 40)), [], [
            ui("Rank", rect((0, 0), (0.14, 1)), text("#", 24, "#9BE7FF")),
            ui("Name", rect((0.14, 0), (0.68, 1), (10, 0)), text("RIDER", 24, "#9BE7FF", "MiddleLeft")),
            ui("Score", rect((0.68, 0), (1, 1), (-16, 0)), text("TIME", 24, "#9BE7FF", "MiddleRight"))])]
        + [row(i) for i in range(ROWS)])
    connect = ui("Connect", centre((0, -40), (800, 330)), [image(INGAME + "panel.png", "#0A3D62EE", raycast=True)], [
        ui("Avatar", centre((-250, 40), (150, 150)), [image(ART + "avatar_none.png")]),
        ui("Badge", centre((-190, -20), (56, 56)), [image(ART + "facebook.png")]),
        ui("Message", centre((90, 60), (480, 150)),
           text("Connect with Facebook and see how fast you slide against other riders!", 30)),
        button("ConnectButton", me, "OnConnectWithFacebookButtonClick", "CONNECT", (90, -90), (360, 90), FACEBOOK,
               ART + "facebook.png"),
    ])
    tabs = ui("Tabs", centre((0, 205), (520, 70)),
              [{"type": "MGRadioButtonGroup", "radioButtons": [me + "/Tabs/World", me + "/Tabs/Friends"]}],
              [tab("World", "WORLD", -125, True), tab("Friends", "FRIENDS", 125, False)])
    close = button("Close", me, "OnClosebuttonClicked", "CLOSE", (0, -275), (300, 84), PINK)
    return ui(me, rect((0, 0), (1, 1)), [
        {"type": "CanvasGroup"},
        {"type": "RankingsDisplayViewController", "playFallbackTransitionUnscaled": True,
         "rankingGroup": rows_path, "buttonGroupScoreSelection": me + "/Tabs",
         "objectRankingsContainer": rows_path, "objectFacebookInFrontOfRankingsContainer": me + "/Connect"}], [
        ui("Dim", rect((0, 0), (1, 1)), [image(INGAME + "panel.png", "#0A3D6299", raycast=True)]),
        ui("Frame", centre((0, -10), (940, 640)), [image(INGAME + "frame.png", SKY)]),
        ui("Header", centre((0, 290), (620, 96)), [image(INGAME + "button_wide.png", GREEN)]),
        ui("Title", centre((0, 290), (620, 96)), text("LEADERBOARD", 50)),
        tabs, rows, connect, close,
    ], active=False)


def write_template_file():
    write_template("Templates/Online/RankingsDisplay.template.json", {
        "//": "The rankings screen of a level, in its own navigation controller that the results screen pushes: "
              "the top five rows, the score-group tabs, and the Facebook connect panel over the rows for a "
              "player who is not connected.",
        "name": "RankingsDisplay",
        "components": [rect((0, 0), (1, 1)), {"type": "MGNavigationController", "rootViewController": "Rankings"}],
        "children": [rankings_screen()],
    })


def main():
    write_art()
    write_template_file()


if __name__ == "__main__":
    main()
