#!/usr/bin/env python3
"""Writes the offers around play: the powerup screen before a race (with its powerup pictures and their
sprite collection), the special offer after a race with its three gift panels, the pack offer popup and
the limited-time offer bar of the main menu, and the social-connect rewards popup of the popup scene.

Each screen is a template under Templates/Economy/ (Offers*), placed by the scene scripts; the pictures
go to GUI/Offers/. The popup scene's "FacebookConnectRewardPreview" is replaced by its template here.
Run again after changing a recipe; the output is committed. Needs the race interface art
(scripts/make-race-screens.py) for the shared frame and button pictures.
"""
import json
import math
import os

from content_common import ROOT, write_json, write_png

ART = "GUI/Offers/"
INGAME = "GUI/Ingame/"

NAVY = "#0A3D62"
SKY = "#2E86FF"
AQUA = "#00CEC9"
SUN = "#FFD23F"
ORANGE = "#FF9F1C"
PINK = "#FF4F79"
GREEN = "#5BE37D"
PURPLE = "#9B5DE5"
WHITE = "#FFFFFF"

POWERUPS = [  # identifier, caption, picture recipe
    ("PU_SuperTurbo", "turbo"),
    ("PU_Shield", "shield"),
    ("PU_CoinDoubler", "doubler"),
    ("PU_Parachute", "parachute"),
    ("PU_HotAirBalloon", "balloon"),
]
# The slots of the powerup screen, in screen order. The tutorial's step 14 points at the first slot's
# buy button where it has always been (its cut-out is drawn around that place).
SLOTS = ["PU_SuperTurbo", "PU_Shield"]


# ------------------------------------------------------------------ pictures
def circle(cx, cy, r):
    return lambda u, v: math.hypot(u - cx, v - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    def f(u, v):
        qx, qy = abs(u - cx) - hw + r, abs(v - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def polygon(pts):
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


def union(*fs):
    return lambda u, v: min(f(u, v) for f in fs)


def layered(size, layers, height=None):
    """A picture of coloured shapes, later layers on top, each with a soft edge. The shapes are given
    over [-w/h, w/h] x [-1, 1] (the unit square for a square picture)."""
    height = height or size
    aspect = size / height

    def pixel(x, y):
        u = ((x + 0.5) / size * 2 - 1) * aspect
        v = 1 - (y + 0.5) / height * 2
        out = [0.0, 0.0, 0.0, 0.0]
        for shape, colour in layers:
            a = max(0.0, min(1.0, 0.5 - shape(u, v) / (2.5 / height)))
            if a <= 0:
                continue
            for k in range(3):
                out[k] = out[k] * (1 - a) + colour[k] * a
            out[3] = out[3] + a * (1 - out[3])
        return (out[0], out[1], out[2], 255 * out[3])
    return pixel


def rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def powerup_layers(kind):
    disc = [(circle(0, 0, 0.96), rgb(NAVY)), (circle(0, 0, 0.86), rgb(AQUA)), (circle(0, 0.05, 0.72), rgb("#7FE9FF"))]
    if kind == "turbo":
        bolt = polygon([(-0.1, 0.75), (0.45, 0.1), (0.08, 0.1), (0.2, -0.75), (-0.45, -0.05), (-0.08, -0.05)])
        return disc + [(lambda u, v: bolt(u, v) - 0.06, rgb(NAVY)), (bolt, rgb(SUN))]
    if kind == "shield":
        body = polygon([(-0.55, 0.55), (0.55, 0.55), (0.5, -0.1), (0.0, -0.72), (-0.5, -0.1)])
        inner = polygon([(-0.35, 0.4), (0.35, 0.4), (0.32, -0.05), (0.0, -0.48), (-0.32, -0.05)])
        return disc + [(lambda u, v: body(u, v) - 0.06, rgb(NAVY)), (body, rgb(PINK)), (inner, rgb("#FF9FB5"))]
    if kind == "doubler":
        return disc + [(circle(-0.2, 0.12, 0.42), rgb(NAVY)), (circle(-0.2, 0.12, 0.35), rgb(SUN)),
                       (circle(0.22, -0.12, 0.42), rgb(NAVY)), (circle(0.22, -0.12, 0.35), rgb(SUN)),
                       (box(0.22, -0.12, 0.05, 0.2), rgb(ORANGE)), (box(0.22, -0.12, 0.2, 0.05), rgb(ORANGE))]
    if kind == "parachute":
        canopy = lambda u, v: max(math.hypot(u, v - 0.05) - 0.62, -(v - 0.05))
        lines = union(box(-0.35, -0.2, 0.03, 0.25), box(0.35, -0.2, 0.03, 0.25), box(0, -0.2, 0.03, 0.25))
        return disc + [(lambda u, v: canopy(u, v) - 0.06, rgb(NAVY)), (canopy, rgb(ORANGE)), (lines, rgb(NAVY)),
                       (box(0, -0.5, 0.14, 0.1, 0.03), rgb(PINK))]
    balloon = lambda u, v: math.hypot(u / 0.8, (v - 0.15) / 1.0) - 0.55
    return disc + [(lambda u, v: balloon(u, v) - 0.06, rgb(NAVY)), (balloon, rgb(PINK)),
                   (box(0, 0.15, 0.08, 0.5), rgb(SUN)), (box(0, -0.6, 0.16, 0.1, 0.03), rgb("#A0522D"))]


def write_art():
    for ident, kind in POWERUPS:
        for size, suffix in ((128, "large"), (64, "small")):
            write_png(ART + "%s_%s.png" % (ident, suffix), size, size, layered(size, powerup_layers(kind)))
    write_json(ART + "PowerupSprites.sprites.json", {
        "//": "The powerup pictures by powerup identifier (the powerup screen takes the large one).",
        "SpriteCollection": [{"identifier": ident, "small": ART + ident + "_small.png",
                              "medium": ART + ident + "_large.png", "large": ART + ident + "_large.png"}
                             for ident, _ in POWERUPS]})
    gift = [(box(0, -0.25, 0.8, 0.55, 0.08), rgb(NAVY)), (box(0, -0.25, 0.72, 0.47, 0.06), rgb(PINK)),
            (box(0, 0.4, 0.9, 0.18, 0.06), rgb(NAVY)), (box(0, 0.4, 0.82, 0.12, 0.04), rgb("#FF9FB5")),
            (box(0, 0.0, 0.12, 0.8), rgb(SUN)), (circle(-0.22, 0.68, 0.18), rgb(SUN)), (circle(0.22, 0.68, 0.18), rgb(SUN))]
    write_png(ART + "gift.png", 96, 96, layered(96, gift))
    ribbon = [(box(0, 0, 1.96, 0.96, 0.4), rgb(NAVY)), (box(0, 0, 1.86, 0.84, 0.34), rgb(PINK))]
    write_png(ART + "ribbon.png", 96, 48, layered(96, ribbon, 48))
    clock = [(circle(0, 0, 0.95), rgb(NAVY)), (circle(0, 0, 0.8), rgb(WHITE)), (box(0, 0.25, 0.07, 0.35), rgb(NAVY)),
             (box(0.2, 0, 0.3, 0.07), rgb(NAVY))]
    write_png(ART + "clock.png", 64, 64, layered(64, clock))
    glow = lambda u, v: math.hypot(u, v) - 0.95
    write_png(ART + "glow.png", 128, 128, lambda x, y: (
        255, 230, 120, 200 * max(0.0, 1 - math.hypot((x + 0.5) / 64 - 1, (y + 0.5) / 64 - 1)) ** 1.5
        if glow((x + 0.5) / 64 - 1, (y + 0.5) / 64 - 1) < 0 else 0))
    strike = [(box(0, 0, 3.9, 0.8, 0.6), rgb("#FFE0E8"))]
    write_png(ART + "strike.png", 64, 16, layered(64, strike, 16))


# ------------------------------------------------------------------ widgets
def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), amax=None, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(amax or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def node(name, comps, children=None, active=None):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def image(sprite, colour=WHITE, raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "color": colour, "raycastTarget": raycast}
    c.update(extra)
    return c


def text(value, size, colour=WHITE, align="MiddleCenter", outline=NAVY, bold=True):
    comps = [{"type": "Text", "text": value, "fontSize": size, "fontName": "DejaVuSans-Bold" if bold else "DejaVuSans",
              "alignment": align, "color": colour, "raycastTarget": False}]
    if outline:
        comps.append({"type": "NicestOutline", "Outlines": [{"Color": outline, "Resolution": 12, "Thickness": 3}]})
    return comps


def label(name, value, pos, size, fs, colour=WHITE, anchor=(0.5, 0.5), outline=NAVY, active=None):
    return node(name, [rect(anchor, pos, size)] + text(value, fs, colour, outline=outline), active=active)


def pic(name, sprite, pos, size, colour=WHITE, anchor=(0.5, 0.5), active=None, **extra):
    return node(name, [rect(anchor, pos, size), image(sprite, colour, preserveAspect=True, **extra)], active=active)


def button(name, path, target, method, caption, pos, size, colour=ORANGE, fs=32, icon=None, anchor=(0.5, 0.5),
           active=None, children=None):
    """The pill button of the race screens, with its click sound first."""
    kids = []
    if icon:
        kids.append(pic("Icon", icon, (size[1] * 0.55, 0), (size[1] * 0.6, size[1] * 0.6), anchor=(0, 0.5)))
        kids.append(node("Label", [rect((0, 0), (size[1] * 0.3, 0), (-size[1] * 0.7, 0), (1, 1))] + text(caption, fs)))
    elif caption is not None:
        kids.append(node("Label", [rect((0, 0), (0, 0), (-24, 0), (1, 1))] + text(caption, fs)))
    kids += children or []
    return node(name, [rect(anchor, pos, size), image(INGAME + "button_wide.png", colour, raycast=True),
                       {"type": "Button"}, {"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
                       {"type": "MGButtonAction", "onClick": [{"mTarget": path, "mMethodName": "OnClick"},
                                                              {"mTarget": target, "mMethodName": method}]}],
                kids, active=active)


def frame(title, size, colour=SKY, header=ORANGE, title_size=50):
    return [
        node("Frame", [rect((0.5, 0.5), (0, -10), size), image(INGAME + "frame.png", colour)]),
        node("Header", [rect((0.5, 0.5), (0, size[1] / 2 - 20), (size[0] * 0.7, 96)),
                        image(INGAME + "button_wide.png", header)]),
        label("Title", title, (0, size[1] / 2 - 20), (size[0] * 0.7, 96), title_size),
    ]


def dim(alpha="AA"):
    return node("Dim", [full(), image(INGAME + "panel.png", NAVY + alpha, raycast=True)])


def mark_optional(n):
    """The menu scene's rule: components above the lowest layers are optional, so test programs that
    link only those load the scenes placing these templates without them."""
    import importlib.util
    found = importlib.util.spec_from_file_location("make_menus", os.path.join(os.path.dirname(__file__), "make-menus.py"))
    menus = importlib.util.module_from_spec(found)
    found.loader.exec_module(menus)
    menus.mark_optional(n)


def template(rel, root, comment):
    root = dict(root)
    root["//"] = comment
    mark_optional(root)
    write_json("Templates/Economy/" + rel + ".template.json", root)


# ------------------------------------------------------------------ powerup screen
def powerup_template(sheet):
    costs = {p["identifier"]: p["diamondCost"] for p in sheet["Powerups"]}
    kids = [dim()] + frame("POWER UP!", (960, 600), header=ORANGE)
    containers = []
    for i, pid in enumerate(SLOTS):
        path = "Slot%d" % i
        cost = costs.get(pid, 2)
        cost = 2 if cost == -1 else cost
        buy = button("Buy", path + "/Buy", ".", "OnBuyDiamondsButtonClicked%d" % i, str(cost), (0, 60), (220, 80),
                     SKY, 34, INGAME + "diamond.png", anchor=(0.5, 0))
        video = button("Video", path + "/Video", ".", "OnWatchVideoButtonClicked%d" % i, "FREE", (0, 150), (220, 70),
                       GREEN, 30, INGAME + "video.png", anchor=(0.5, 0), active=False)
        containers.append({"powerupIdentifier": pid, "root": path, "titleText": path + "/Title",
                           "diamondCostText": path + "/Buy/Label", "buttonWatchVideo": path + "/Video",
                           "mainImage": path + "/Picture", "buttonContainer": path + "/Buy",
                           "readyTextContainer": path + "/Ready"})
        # The buy button's centre stays at (-200, -85) for the first slot: the slot's bottom at -145.
        kids.append(node(path, [rect((0.5, 0.5), ((i - 0.5) * 400, 40), (340, 370)), image(INGAME + "frame.png", NAVY)], [
            label("Title", pid, (0, -40), (300, 50), 30, SUN, anchor=(0.5, 1)),
            pic("Picture", ART + pid + "_large.png", (0, 66), (128, 128)),
            buy, video,
            label("Ready", "READY!", (0, 100), (240, 70), 38, GREEN, anchor=(0.5, 0), active=False),
        ]))
    start = button("Start", "Start", ".", "OnStartLevelButtonClicked", "GO!", (170, -240), (300, 92), GREEN, 42,
                   INGAME + "play.png")
    best = node("BestTime", [rect((0.5, 0.5), (-200, -240), (380, 80)), image(INGAME + "panel.png", NAVY + "CC")], [
        pic("Clock", ART + "clock.png", (40, 0), (50, 50), anchor=(0, 0.5)),
        label("Caption", "BEST", (112, 0), (90, 50), 28, SUN, anchor=(0, 0.5)),
        label("Value", "00:00.00", (-110, 0), (200, 56), 32, WHITE, anchor=(1, 0.5))])
    wallet = node("Wallet", [rect((1, 1), (-40, -40), (220, 70), pivot=(1, 1)), image(INGAME + "panel.png", NAVY)], [
        pic("Diamond", INGAME + "diamond.png", (40, 0), (46, 46), anchor=(0, 0.5)),
        node("Amount", [rect((0, 0), (30, 0), (-80, 0), (1, 1))] + text("0", 38, "#9BE7FF"))])
    overlay = node("InputBlock", [full(), image(INGAME + "panel.png", "#000000AA", raycast=True)], [
        label("Wait", "Playing video...", (0, 0), (600, 80), 40)], active=False)
    kids += [start, best, wallet, overlay]
    vc = {"type": "PowerupViewController", "playFallbackTransitionUnscaled": True, "powerupContainers": containers,
          "textPlayerDiamondsValue": "Wallet/Amount", "textHighscore": "BestTime/Value",
          "highscoreRootObj": "BestTime", "inputblockingBlackOverlay": "InputBlock",
          "spriteCollectionSO": ART + "PowerupSprites"}
    template("OffersPowerups", node("Powerups", [full(), {"type": "CanvasGroup"}, vc], kids, active=False),
             "The powerup screen before a race: two powerups for diamonds, one free for a video, the best time "
             "and the start button. The placing scene sets its two purchase popups.")


# ------------------------------------------------------------------ special offer
def special_offer_template():
    kids = [dim()] + frame("SPECIAL OFFER", (1120, 620), header=PINK)
    panels = []
    for i, (tier, title, colour) in enumerate((("Tier1", "GIFT", ORANGE), ("Tier2", "NEW RIDER", PURPLE),
                                               ("Tier3", "NEW RIDE", AQUA))):
        path = "Gift%d" % i
        buy = button("Buy", path + "/Buy", ".", "OnClickedBuy%d" % i, None, (0, 56), (220, 80), SKY, anchor=(0.5, 0),
                     children=[pic("CostIcon", INGAME + "diamond.png", (44, 0), (48, 48), anchor=(0, 0.5)),
                               node("Cost", [rect((0, 0), (30, 0), (-76, 0), (1, 1))] + text("0", 34))])
        video = button("Video", path + "/Video", ".", "OnClickedWatchAd%d" % i, "FREE", (0, 146), (220, 72), GREEN, 30,
                       INGAME + "video.png", anchor=(0.5, 0), active=False)
        panels.append({"ParentObj": path, "GiftTierType": tier, "RewardImg": path + "/Picture",
                       "AmountText": path + "/Amount", "CostImg": path + "/Buy/CostIcon",
                       "CostText": path + "/Buy/Cost", "WatchAdsButton": path + "/Video"})
        kids.append(node(path, [rect((0.5, 0.5), ((i - 1) * 340, 20), (310, 420)), image(INGAME + "frame.png", colour)], [
            label("Title", title, (0, -40), (290, 54), 32, WHITE, anchor=(0.5, 1)),
            pic("Picture", ART + "gift.png", (0, 80), (130, 130)),
            label("Amount", "", (0, -8), (200, 40), 32, SUN),
            buy, video]))
    nxt = button("Next", "Next", ".", "OnClickedNextButton", "NEXT", (0, -262), (300, 88), GREEN, 40)
    balances = node("Balances", [rect((0.5, 0.5), (-345, -262), (360, 70)), image(INGAME + "panel.png", NAVY)], [
        pic("Coin", INGAME + "coin.png", (32, 0), (40, 40), anchor=(0, 0.5)),
        label("Gold", "0", (112, 0), (120, 56), 30, SUN, anchor=(0, 0.5)),
        pic("Diamond", INGAME + "diamond.png", (206, 0), (40, 40), anchor=(0, 0.5)),
        label("Diamonds", "0", (286, 0), (120, 56), 30, "#9BE7FF", anchor=(0, 0.5))])
    kids += [nxt, balances]
    vc = {"type": "ResultsSpecialOfferViewController", "playFallbackTransitionUnscaled": True,
          "diamondIconSprite": INGAME + "diamond.png", "goldIconSprite": INGAME + "coin.png",
          "goldText": "Balances/Gold", "diamondsText": "Balances/Diamonds", "giftPanels": panels}
    template("OffersResultsOffer", node("SpecialOffer", [full(), {"type": "CanvasGroup"}, vc], kids, active=False),
             "The special offer after a race: a gift, the next locked rider and the next locked ride, each for "
             "its price or a video; Next leaves for the menu. The placing scene sets its instant-buy popup.")


# ------------------------------------------------------------------ pack offer popup and offer bar
def price_buttons(prefix, method_target, size, fs):
    normal = button("Buy", prefix + "Buy", method_target, "OnPurchaseButtonClick", "", (0, 0), size, GREEN, fs,
                    anchor=(0.5, 0.5))
    sale = button("BuySale", prefix + "BuySale", method_target, "OnPurchaseButtonClick", None, (0, 0), size, PINK,
                  anchor=(0.5, 0.5), active=False, children=[
                      node("Old", [rect((0, 0), (0, 0), (-8, 0), (0.42, 1))] + text("", round(fs * 0.7), "#FFE0E8")),
                      node("Strike", [rect((0.21, 0.5), (0, 0), (size[0] * 0.3, 5)),
                                      image(ART + "strike.png")]),
                      node("Label", [rect((0.42, 0), (0, 0), (-12, 0), (1, 1))] + text("", fs))])
    rec = lambda p, sale_face: {"button": p, "currentPrice": p + "/Label", "oldPrice": p + "/Old" if sale_face else None}
    return [normal, sale], rec(prefix + "Buy", False), rec(prefix + "BuySale", True)


def pack_view_template():
    panel = "Panel/"
    (normal, sale), rn, rs = price_buttons(panel + "Buttons/", ".", (300, 92), 36)
    for r in (rn, rs):
        if r["oldPrice"] is None:
            del r["oldPrice"]
    preview = button("Preview", panel + "Buttons/Preview", ".", "OnPreviewPackButtonClick", "PREVIEW", (0, 0),
                     (300, 92), SKY, 34, active=False)
    kids = [node("Panel", [rect((0, 0), (0, 0), (0, 0), (1, 1)), {"type": "CanvasGroup"}], [
        dim(),
        node("Frame", [rect((0.5, 0.5), (0, -10), (960, 600)), image(INGAME + "frame.png", PURPLE)]),
        node("Highlight", [rect((0.5, 0.5), (0, 40), (620, 340)), image(ART + "glow.png")]),
        node("Picture", [rect((0.5, 0.5), (0, 40), (520, 260)), image("IPSpecific/GUI/PackIcons/pack1_banner.png",
                                                                        preserveAspect=True)]),
        node("Header", [rect((0.5, 0.5), (0, 270), (680, 96)), image(INGAME + "button_wide.png", ORANGE)]),
        label("Title", "PACK", (0, 270), (660, 90), 44),
        node("Ribbon", [rect((0.5, 0.5), (340, 215), (230, 64)), image(ART + "ribbon.png")], [
            node("Text", [rect((0, 0), (0, 0), (-16, 0), (1, 1))] + text("", 26))]),
        node("Banner", [rect((0.5, 0.5), (-340, 215), (150, 70)), image(INGAME + "button_wide.png", SUN)], [
            node("Value", [rect((0, 0), (0, 0), (-12, 0), (1, 1))] + text("", 36, WHITE))]),
        node("Flavor", [rect((0.5, 0.5), (0, -120), (820, 80))], [
            node("Text", [rect((0, 0), (0, 0), (0, 0), (1, 1))] + text("", 28, WHITE, bold=False))]),
        node("Discount", [rect((0.5, 0.5), (-300, -215), (150, 60)), image(INGAME + "button_wide.png", PINK)], [
            node("Text", [rect((0, 0), (0, 0), (-10, 0), (1, 1))] + text("SALE!", 28))]),
        node("Timer", [rect((0.5, 0.5), (300, -215), (200, 60)), image(INGAME + "panel.png", NAVY + "DD")], [
            pic("Clock", ART + "clock.png", (30, 0), (40, 40), anchor=(0, 0.5)),
            node("Value", [rect((0, 0), (26, 0), (-60, 0), (1, 1))] + text("", 28))], active=False),
        node("Buttons", [rect((0.5, 0.5), (0, -215), (300, 92))], [normal, sale, preview]),
        label("NoAds", "Also removes ads!", (0, -290), (500, 40), 24, SUN),
        button("Close", panel + "Close", ".", "OnCloseRequest", "X", (440, 270), (90, 90), PINK, 40),
        node("Purchasing", [full(), image(INGAME + "panel.png", "#000000AA", raycast=True)], [
            label("Wait", "Purchasing...", (0, 0), (600, 80), 40)], active=False),
    ])]
    # The out effects put the panel away, not the view: a group that switches off its own object
    # would do it again when the view next shows. The in effects bring the panel back. The offer's
    # decoration goes also when the panel has gone first.
    kids += [node("In", [{"type": "MGEffectsGroup", "tweenTarget": "Panel", "ifTargetDisabledOnPlay": "EnableThenPlay"}]),
             node("Out", [{"type": "MGEffectsGroup", "tweenTarget": "Panel", "whenFinished": "DisableAfterForward"}]),
             node("OfferIn", [{"type": "MGEffectsGroup", "tweenTarget": panel + "Timer",
                               "ifTargetDisabledOnPlay": "EnableThenPlay"}]),
             node("OfferOut", [{"type": "MGEffectsGroup", "tweenTarget": panel + "Timer",
                                "whenFinished": "DisableAfterForward", "ifTargetDisabledOnPlay": "PlayAnyway"}])]
    view = {"type": "IAPPackView", "inEffects": ["In"], "outEffects": ["Out"],
            "imagePack": panel + "Picture", "textPackTitle": panel + "Title", "objectDiscount": panel + "Discount",
            "purchaseButtonNormal": rn, "purchaseButtonSale": rs, "buttonPreview": panel + "Buttons/Preview",
            "objectPurchasingOverlay": panel + "Purchasing", "imageAmountBanner": panel + "Banner",
            "textAmountBannerValue": panel + "Banner/Value", "limitedOfferInEffect": "OfferIn",
            "limitedOfferOutEffect": "OfferOut", "textLimitedOfferTimeValue": panel + "Timer/Value",
            "objectHighlightEffectsContainer": panel + "Highlight", "objectRibbonContainer": panel + "Ribbon",
            "textRibbon": panel + "Ribbon/Text", "objectFlavorText": panel + "Flavor",
            "textPackFlavorPartOne": panel + "Flavor/Text", "objectAlsoRemovesAds": panel + "NoAds"}
    template("OffersPackView", node("PackOffer", [full(), view], kids, active=False),
             "The pack offer popup: the pack's banner, title, contents count, ribbon and flavour text, and either "
             "its buy buttons (price, or sale price against the old one, with the offer's countdown) or its "
             "preview button.")


def bar_button(name, method):
    """A pack button of the offer bar: the pack's thumbnail, its price and the offer's countdown."""
    # The whole face opens the popup; the price faces only show the price.
    _, rn, rs = price_buttons("Prices/", ".", (164, 48), 22)
    for r in (rn, rs):
        if r["oldPrice"] is None:
            del r["oldPrice"]
    face = name + "/Face/"
    view = {"type": "IAPPackView", "disableWhenTimerIsOver": True, "useThumbnailImages": True,
            "inEffects": [name + "/In"], "outEffects": [name + "/Out"], "imagePack": face + "Picture",
            "objectDiscount": face + "Discount",
            "purchaseButtonNormal": {k: face + v for k, v in rn.items()},
            "purchaseButtonSale": {k: face + v for k, v in rs.items()},
            "objectHighlightEffectsContainer": face + "Highlight", "limitedOfferInEffect": name + "/OfferIn",
            "limitedOfferOutEffect": name + "/OfferOut", "textLimitedOfferTimeValue": face + "Timer/Value"}
    return node(name, [rect((0.5, 0.5), (0, 0), (176, 176)), view], [
        node("Face", [rect((0, 0), (0, 0), (0, 0), (1, 1)), image(INGAME + "frame.png", PURPLE, raycast=True),
                      {"type": "Button"}, {"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
                      {"type": "MGButtonAction", "onClick": [{"mTarget": name + "/Face", "mMethodName": "OnClick"},
                                                             {"mTarget": ".", "mMethodName": method}]}],
             bar_face(name)),
        node("In", [{"type": "MGEffectsGroup", "tweenTarget": name + "/Face", "ifTargetDisabledOnPlay": "EnableThenPlay"}]),
        node("Out", [{"type": "MGEffectsGroup", "tweenTarget": name + "/Face", "whenFinished": "DisableAfterForward"}]),
        node("OfferIn", [{"type": "MGEffectsGroup", "tweenTarget": face + "Timer",
                          "ifTargetDisabledOnPlay": "EnableThenPlay"}]),
        node("OfferOut", [{"type": "MGEffectsGroup", "tweenTarget": face + "Timer",
                           "whenFinished": "DisableAfterForward", "ifTargetDisabledOnPlay": "PlayAnyway"}]),
    ], active=False)


def bar_face(name):
    (normal, sale), _, _ = price_buttons("Prices/", ".", (164, 48), 22)
    for b in (normal, sale):
        b["components"] = [c for c in b["components"] if c["type"] not in ("Button", "MGButtonAction", "MGButtonAudio")]
        b["components"][1]["raycastTarget"] = False
    return [
        node("Highlight", [rect((0.5, 0.5), (0, 12), (176, 176)), image(ART + "glow.png")]),
        node("Picture", [rect((0.5, 0.5), (0, 12), (130, 110)), image("IPSpecific/GUI/PackIcons/pack1_thumb.png",
                                                                        preserveAspect=True)]),
        node("Discount", [rect((1, 1), (-34, -24), (70, 30)), image(INGAME + "button_wide.png", PINK)], [
            node("Text", [rect((0, 0), (0, 0), (-6, 0), (1, 1))] + text("SALE", 17))]),
        node("Timer", [rect((0.5, 1), (0, 14), (150, 36)), image(INGAME + "panel.png", NAVY + "EE")], [
            node("Value", [rect((0, 0), (0, 0), (-8, 0), (1, 1))] + text("", 22))], active=False),
        node("Prices", [rect((0.5, 0), (0, 30), (164, 48))], [normal, sale]),
    ]


def offer_bar_template():
    # The fallback shows only while no offer runs: it takes the first offer's place.
    buttons = []
    for name, method, x in (("Pack1", "OnOpenPack1PopupClicked", -92), ("Pack2", "OnOpenPack2PopupClicked", 92),
                            ("Fallback", "OnOpenFallbackPackPopupClicked", -92)):
        b = bar_button(name, method)
        b["components"][0]["anchoredPosition"] = [x, 0]
        buttons.append(b)
    store = node("Diamonds", [rect((0.5, 0.5), (92, 180), (176, 176)), {"type": "IAPStoreView"}], active=False)
    bar = {"type": "LimitedTimeOfferView", "packButtonView1": "Pack1", "packButtonView2": "Pack2",
           "storeButtonView": "Diamonds", "fallbackPackbuttonView": "Fallback"}
    # Bottom right, above the menu's tiles and the free-diamonds button, clear of the play buttons in the
    # middle and of the menu rider on the left.
    template("OffersOfferBar", node("OfferBar", [rect((1, 0), (-200, 375), (360, 180)), bar], buttons + [store],
                                    active=False),
             "The bar of limited-time offers at the bottom of a menu screen: two pack offers, the diamond offer "
             "and the fallback pack. The placing scene sets the pack popup and the store item popup it opens.")


# ------------------------------------------------------------------ social-connect rewards popup
def social_template():
    me = "."
    kids = [node("Frame", [rect((0.5, 0.5), (0, -10), (900, 560)), image(INGAME + "frame.png", SKY)]),
            node("Header", [rect((0.5, 0.5), (0, 260), (640, 96)), image(INGAME + "button_wide.png", SKY)]),
            label("Title", "CONNECT & WIN", (0, 260), (640, 96), 46),
            label("Message", "Connect with Facebook and get:", (0, 150), (800, 60), 32)]
    containers = [{"mainContainer": "Rewards/Item%d" % i, "icon": "Rewards/Item%d/Icon" % i,
                   "amount": "Rewards/Item%d/Amount" % i} for i in range(3)]
    items = [node("Item%d" % i, [rect((0.5, 0.5), ((i - 1) * 250, 0), (220, 180)), image(INGAME + "frame.png", NAVY)], [
        node("Icon", [rect((0.5, 0.5), (0, 20), (96, 96)), image(INGAME + "coin.png", preserveAspect=True)]),
        label("Amount", "", (0, 28), (200, 50), 36, SUN, anchor=(0.5, 0))]) for i in range(3)]
    kids.append(node("Rewards", [rect((0.5, 0.5), (0, 10), (780, 180))], items))
    yes = button("Yes", "Yes", me, "OnYes", "Connect", (-170, -190), (300, 90), GREEN, 34)
    no = button("No", "No", me, "OnNo", "Later", (170, -190), (300, 90), PINK, 34)
    kids += [yes, no]
    popup = {"type": "FacebookConnectRewardsPopupController",
             "popupData": {"identifier": "FacebookConnectRewardPreview", "title": "CONNECT & WIN",
                           "message": "Connect with Facebook and get:", "yesMessage": "Connect", "noMessage": "Later"},
             "titleText": "Title", "messageText": "Message", "yesText": "Yes/Label", "noText": "No/Label",
             "rewardContainers": containers}
    template("OffersSocialRewards", node("FacebookConnectRewardPreview",
                                         [rect((0.5, 0.5), (0, 0), (900, 560)), {"type": "CanvasGroup"}, popup], kids,
                                         active=False),
             "The popup that shows what connecting the social account gives: the Rewards row "
             "\"facebook_connected\", one item per container.")


def place_social_popup():
    """Puts the social-connect rewards popup into the popup scene, in the scene's own layout."""
    import importlib.util
    found = importlib.util.spec_from_file_location("race_screens", os.path.join(os.path.dirname(__file__),
                                                                               "make-race-screens.py"))
    race = importlib.util.module_from_spec(found)
    found.loader.exec_module(race)
    path = os.path.join(ROOT, "Scenes", "PopupScene.scene.json")
    scene = json.load(open(path, encoding="utf-8"))
    screens = next(c for c in scene["objects"][0]["children"] if c["name"] == "Screens")
    for i, n in enumerate(screens["children"]):
        if n.get("name") == "FacebookConnectRewardPreview":
            screens["children"][i] = {"template": "Templates/Economy/OffersSocialRewards",
                                      "name": "FacebookConnectRewardPreview"}
    with open(path, "w", encoding="utf-8") as f:
        f.write(race.scene_text(scene) + "\n")


def main():
    sheet = json.load(open(os.path.join(ROOT, "IPSpecific", "datasheet_initial.json"), encoding="utf-8"))
    write_art()
    powerup_template(sheet)
    special_offer_template()
    pack_view_template()
    offer_bar_template()
    social_template()
    place_social_popup()


if __name__ == "__main__":
    main()
