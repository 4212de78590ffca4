#!/usr/bin/env python3
"""Builds the selection screen's small popups: the stat upgrade, the offer to keep an item after a
try-out race, and the recommended try-out before a race.

Writes, under resources/ (the output is committed; running it again gives the same files):
  Templates/Economy/StatUpgradePopup.template.json   one stat: its level now and next, the gold price
  Templates/Economy/TryOutOffer.template.json        keep the tried item: diamonds at a discount or the store
  Templates/Economy/TryOutRecommended.template.json  one race with the recommended item
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

# The menus' scene helpers and widget templates (rounded buttons, panels, labels).
_spec = importlib.util.spec_from_file_location("make_menus", os.path.join(HERE, "make-menus.py"))
mm = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mm)
rect, full, node, img, label, button, panel, write = (mm.rect, mm.full, mm.node, mm.img, mm.label, mm.button, mm.panel,
                                                      mm.write)
G, NAVY = mm.G, mm.NAVY
T = "Templates/Economy/"
GREEN = "#2E7D32"
ORANGE = "#FF8F00"


# ----------------------------------------------------------------- shared pieces
def fabs():
    """The tweens the popups' effects groups copy: the dim fades, the card pops in."""
    def fab(name, tween):
        return node(name, [{"type": "MGTweenFab", "tweeners": [{"tween": "Fabs/" + name}]}, tween])
    return node("Fabs", [], [
        fab("FadeIn", {"type": "TweenAlphaCanvasGroup", "from": 0, "to": 1, "duration": 0.2, "ignoreTimeScale": True}),
        fab("FadeOut", {"type": "TweenAlphaCanvasGroup", "from": 1, "to": 0, "duration": 0.2, "ignoreTimeScale": True}),
        fab("CardPop", {"type": "TweenScale", "from": [0.85, 0.85, 1], "to": [1, 1, 1], "duration": 0.25,
                        "method": "BounceOut", "ignoreTimeScale": True}),
    ], active=False)


def effects(disable_after_out=True):
    out = {"type": "MGEffectsGroup", "tweenTarget": ".", "tweens": [{"tweenFab": "Fabs/FadeOut"}]}
    if disable_after_out:
        out["whenFinished"] = "DisableAfterForward"
    return [node("In", [{"type": "MGEffectsGroup", "tweenTarget": ".", "tweens": [{"tweenFab": "Fabs/FadeIn"}]}]),
            node("CardIn", [{"type": "MGEffectsGroup", "tweenTarget": "Card", "tweens": [{"tweenFab": "Fabs/CardPop"}]}]),
            node("Out", [out])]


def root(name, comment, component, children):
    comps = [full(), {"type": "CanvasGroup", "alpha": 0}, img(G + "pill", "#0A3D6299", raycast=True), component]
    return {"//": comment + " (made by scripts/make-tryout.py)", "name": name, "active": False,
            "components": comps, "children": [fabs()] + children + effects(component.get("type") != "TryOutOfferPopup")}


def attribute(path, name, y, title="", width=480, icon=None, tint="#FFFFFF"):
    """One row of a stat: its name, the value now and, in green, what the next step adds."""
    kids = []
    x0 = -width / 2
    left = x0 + (50 if icon else 16)
    if icon:
        kids.append(node("Icon", [rect((x0 + 24, 0), (34, 34)), img(G + icon, tint)]))
    title_width = width / 2 - 150 - left
    kids += [label("Title", title, (left + title_width / 2, 0), (title_width, 40), 22, NAVY, "MiddleLeft", bold=False),
             label("Value", "", (width / 2 - 110, 0), (80, 40), 26, NAVY, "MiddleRight"),
             label("Added", "", (width / 2 - 38, 0), (70, 40), 26, GREEN, "MiddleLeft")]
    row = node(name, [rect((0, y), (width, 46)), img(G + "cell", "#FFFFFF", imageType="Sliced")], kids)
    fields = {"container": path + name, "textTitle": path + name + "/Title",
              "textCurrentValue": path + name + "/Value", "textAddedValue": path + name + "/Added"}
    return row, fields


# ----------------------------------------------------------------- the stat upgrade
def stat_upgrade_popup():
    card = "Card/"
    one, one_fields = attribute(card, "AttributeOne", -20)
    two, two_fields = attribute(card, "AttributeTwo", -66)
    component = {"type": "SelectionBoostView", "inEffects": ["In", "CardIn"], "outEffects": ["Out"],
                 "textTitle": card + "Title", "textMessage": card + "Message", "imageSelected": card + "Picture",
                 "containerStatNumbers": card + "Levels", "containerStatNumberMax": card + "Max",
                 "containerPurchaseButton": card + "Purchase", "textLevelOld": card + "Levels/Old",
                 "textLevelNew": card + "Levels/New", "statUpgradeOne": one_fields, "statUpgradeTwo": two_fields,
                 "textGoldPriceOne": card + "Purchase/Buy/Amount"}
    children = [
        panel("Card", (0, -20), (640, 460), "panel", [
            node("Ribbon", [rect((0, 180), (560, 64)), img(G + "btn_blue", "#FFFFFF", imageType="Sliced")]),
            label("Title", "", (40, 182), (440, 50), 36),
            node("Picture", [rect((-250, 176), (96, 96)), img(G + "icon_spinner", preserveAspect=True)]),
            label("Message", "", (0, 108), (580, 64), 24, NAVY, bold=False),
            node("Levels", [rect((0, 40), (300, 60))], [
                label("Old", "0", (-90, 0), (90, 56), 44, NAVY),
                label("Arrow", "\u2192", (0, 0), (70, 56), 44, ORANGE),
                label("New", "0", (90, 0), (90, 56), 44, GREEN)]),
            node("Max", [rect((0, 40), (320, 60))], [
                node("Star", [rect((-120, 0), (48, 48)), img(G + "icon_star")]),
                label("Text", "MAX LEVEL", (30, 0), (250, 56), 36, ORANGE)], active=False),
            one, two,
            node("Purchase", [rect((-110, -160), (240, 90))], [
                button("Buy", ".", "OnPurchaseGoldButtonClick", (0, 0), (240, 86), "gold", " ", 30, "icon_coin",
                       children=[label("Amount", "0", (24, 0), (150, 60), 32)])]),
            button("Close", ".", "OnCloseRequest", (140, -160), (200, 86), "orange", "Close", 28),
        ]),
    ]
    return root("StatUpgradePopup", "The stat-upgrade popup over the selection screen: the stat, its level now "
                "and next, what the step adds and the gold price of the next level", component, children)


# ----------------------------------------------------------------- the offer after a try-out race
def try_out_offer():
    card = "Card/"
    diamonds = card + "Diamonds/"
    component = {"type": "TryOutOfferPopup", "inEffects": ["In", "CardIn"], "outEffects": ["Out"],
                 "onsaleBannerParentObj": card + "Sale",
                 "buttonContainerGoldDiamondBuySkin": {"objectContainer": card + "Diamonds",
                                                       "textButtonDiamonds": diamonds + "Buy/Amount",
                                                       "textButtonDiamondsCrossedOut": diamonds + "Full/Value"},
                 "buyIAPParentObj": card + "Store", "iapPriceText": card + "Store/Price",
                 "messageText": card + "Message", "characterImage": card + "Stage/Character",
                 "rideImage": card + "Stage/Ride"}
    children = [
        panel("Card", (0, -10), (660, 470), "panel", [
            node("Ribbon", [rect((0, 190), (580, 66)), img(G + "btn_pink", "#FFFFFF", imageType="Sliced")]),
            label("Heading", "Keep it!", (0, 192), (540, 56), 40),
            node("Stage", [rect((-170, 40), (220, 220)), img(G + "cell", "#FFFFFF", imageType="Sliced")], [
                node("Character", [rect((0, 0), (200, 200)), img(G + "icon_spinner", preserveAspect=True)],
                     active=False),
                node("Ride", [rect((0, 0), (200, 200)), img(G + "icon_spinner", preserveAspect=True)],
                     active=False)]),
            node("Sale", [rect((-90, 140), (120, 48)), img(G + "btn_red", "#FFFFFF", True, imageType="Sliced")],
                 [label("Text", "SALE", (0, 1), (110, 40), 26)], active=False),
            label("Message", "", (130, 75), (340, 110), 28, NAVY),
            node("Diamonds", [rect((130, -90), (340, 150))], [
                node("Full", [rect((0, 45), (160, 44))], [
                    node("Gem", [rect((-45, 0), (32, 32)), img(G + "icon_diamond")]),
                    label("Value", "0", (12, 0), (70, 40), 28, "#8A8A8A"),
                    node("Strike", [rect((12, 0), (56, 4)), img(G + "pill", "#C62828")])]),
                button("Buy", ".", "OnPurchaseWithDiamondsClick", (0, -25), (240, 86), "blue", " ", 30,
                       "icon_diamond", children=[label("Amount", "0", (24, 0), (150, 60), 36)])], active=False),
            button("Store", ".", "OnPurchaseIAPClick", (130, -100), (260, 86), "green", "", 30, active=False,
                   children=[label("Price", "", (0, 0), (240, 60), 32)]),
            button("Close", ".", "Hide", (-170, -170), (200, 76), "orange", "Close", 28),
        ]),
    ]
    return root("TryOutOffer", "The offer after a try-out race: keep the tried character or ride for diamonds at a "
                "discount or, for a store item, by store purchase", component, children)


# ----------------------------------------------------------------- the recommended try-out before a race
# The white glyphs are tinted to stand out on the white rows.
RIDE_STATS = (("Acceleration", "icon_tab_ride", "#1E88E5"), ("Speed", "icon_play", "#43A047"),
              ("Strength", "icon_star", "#FFFFFF"))
CHARACTER_STATS = (("Balance", "icon_tab_character", "#1E88E5"), ("Boost", "icon_play", "#43A047"),
                   ("Special", "icon_star", "#FFFFFF"))


def recommended_panel(name, stats):
    path = "Card/" + name + "/"
    rows, fields = [], []
    for i, (title, icon, tint) in enumerate(stats):
        r, f = attribute(path, "Stat%d" % (i + 1), 50 - i * 54, title, 400, icon, tint)
        rows.append(r)
        fields.append(f)
    picture = node("Picture", [rect((-200, 0), (200, 200)), img(G + "icon_spinner", preserveAspect=True)],
                   active=False)
    frame = node("Frame", [rect((-200, 0), (220, 220)), img(G + "cell", "#FFFFFF", imageType="Sliced")])
    kids = [frame, picture]
    for r in rows:
        r["components"][0]["anchoredPosition"][0] = 120
    return node(name, [rect((0, 40), (680, 240))], kids + rows, active=False), fields


def try_out_recommended():
    card = "Card/"
    ride, ride_fields = recommended_panel("Ride", RIDE_STATS)
    character, character_fields = recommended_panel("Character", CHARACTER_STATS)
    component = {"type": "TryOutRecommandedRideOrCharacterPopup", "inEffects": ["In", "CardIn"],
                 "outEffects": ["Out"], "subTitleText": card + "Subtitle", "diamondsCostText": card + "Diamonds/Amount",
                 "buyUsingDiamondsButton": card + "Diamonds", "buyUsingVideoAdButton": card + "Video",
                 "buyForFreeButton": card + "Free", "rideImage": card + "Ride/Picture",
                 "rideParentObject": card + "Ride", "characterImage": card + "Character/Picture",
                 "characterParentObject": card + "Character",
                 "statOneRide": ride_fields[0], "statTwoRide": ride_fields[1], "statThreeRide": ride_fields[2],
                 "statOneCharacter": character_fields[0], "statTwoCharacter": character_fields[1],
                 "statThreeCharacter": character_fields[2]}
    children = [
        panel("Card", (0, -10), (740, 500), "panel", [
            node("Ribbon", [rect((0, 205), (640, 66)), img(G + "btn_green", "#FFFFFF", imageType="Sliced")]),
            label("Heading", "Try it for one race!", (0, 207), (600, 56), 38),
            label("Subtitle", "", (120, 140), (400, 44), 30, "#1565C0"),
            ride, character,
            button("Diamonds", ".", "OnTryOutWithDiamondsClicked", (-90, -170), (260, 90), "blue", " ", 30,
                   "icon_diamond", active=False, children=[label("Amount", "0", (24, 0), (160, 60), 36)]),
            button("Video", ".", "OnTryOutWithAdClicked", (-90, -170), (260, 90), "pink", "Watch", 30, "icon_play",
                   active=False),
            button("Free", ".", "OnTryOutButtonClicked", (-90, -170), (260, 90), "green", "Free!", 34, "icon_play",
                   active=False),
            button("Close", ".", "OnClosedButtonClicked", (170, -170), (200, 90), "orange", "No thanks", 26),
        ]),
    ]
    return root("TryOutRecommended", "The recommended try-out before a race: the recommended character or ride, "
                "what it adds to the player's stats, and one race with it for diamonds, a video or free",
                component, children)


def main():
    write(T + "StatUpgradePopup.template.json", stat_upgrade_popup())
    write(T + "TryOutOffer.template.json", try_out_offer())
    write(T + "TryOutRecommended.template.json", try_out_recommended())


if __name__ == "__main__":
    main()
