#!/usr/bin/env python3
"""Builds the store's content: the medium currency icons, one store picture per store item of the
data sheet with the icon table that lists them, and the store's templates (the store screen with its
list, cells, tab bar and purchasing overlay, the single-offer popup and the instant-buy popup).

Writes, under resources/ (the output is committed; running it again gives the same files):
  CommonResources/GUI/General/Medium/   gold, diamond
  IPSpecific/GUI/StoreIcons/            item<id> for each store item
  IPSpecific/GUI/StoreIcons.storeicons.json   the icon table: item id n at index n - 1
  Templates/Economy/Store*.template.json      the store screen, its cells and the two popups
"""
import importlib.util
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import menus_art as art  # noqa: E402

# The menus' scene helpers and widget templates (rounded buttons, panels, labels).
_spec = importlib.util.spec_from_file_location("make_menus", os.path.join(HERE, "make-menus.py"))
mm = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mm)
rect, full, node, img, label, button, panel, write = (mm.rect, mm.full, mm.node, mm.img, mm.label, mm.button, mm.panel,
                                                      mm.write)
G, NAVY = mm.G, mm.NAVY
T = "Templates/Economy/"
DIAMOND = "CommonResources/GUI/General/Medium/diamond"
GOLD = "CommonResources/GUI/General/Medium/gold"
STORE_ICONS = "IPSpecific/GUI/StoreIcons"

ROOT = art.ROOT
SHEET = os.path.join(ROOT, "IPSpecific", "datasheet_initial.json")
MEDIUM = "CommonResources/GUI/General/Medium/"
ICONS = "IPSpecific/GUI/StoreIcons/"


def sheet():
    with open(SHEET, encoding="utf-8") as f:
        return json.load(f)


# ----------------------------------------------------------------- pictures
def coin(c, cx, cy, r):
    c.paint(art.circle(cx, cy + r * 0.12, r), art.hexc("#C17900"), art.bbox_circle(cx, cy + r * 0.12, r))
    c.paint(art.circle(cx, cy, r), art.hexc("#E09A00"), art.bbox_circle(cx, cy, r))
    c.paint(art.circle(cx, cy - r * 0.06, r * 0.82),
            lambda x, y: art.mix(art.hexc("#FFF176"), art.hexc("#FFB300"), (y - cy + r) / (2 * r)),
            art.bbox_circle(cx, cy, r))
    c.paint(art.rrect(cx, cy - r * 0.06, r * 0.16, r * 0.45, r * 0.08), art.hexc("#E09A00"),
            art.bbox_circle(cx, cy, r))
    c.paint(art.ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.22, r * 0.12), (1, 1, 1, 0.55), art.bbox_circle(cx, cy, r))


def gem(c, cx, cy, r, top="#9CF3FF", bottom="#1565C0"):
    pts = [(cx, cy + r), (cx - r * 0.95, cy - r * 0.2), (cx - r * 0.55, cy - r * 0.7), (cx + r * 0.55, cy - r * 0.7),
           (cx + r * 0.95, cy - r * 0.2)]
    box = (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2)
    c.paint(art.polygon(pts), art.hexc("#0D47A1"), box, soft=1.6)
    inner = [(cx, cy + r * 0.86), (cx - r * 0.8, cy - r * 0.16), (cx - r * 0.47, cy - r * 0.6),
             (cx + r * 0.47, cy - r * 0.6), (cx + r * 0.8, cy - r * 0.16)]
    c.paint(art.polygon(inner), lambda x, y: art.mix(art.hexc(top), art.hexc(bottom), (y - cy + r) / (2 * r)), box)
    c.paint(art.polygon([(cx - r * 0.47, cy - r * 0.6), (cx + r * 0.47, cy - r * 0.6), (cx + r * 0.3, cy - r * 0.16),
                         (cx - r * 0.3, cy - r * 0.16)]), (1, 1, 1, 0.5), box)
    c.paint(art.polygon([(cx - r * 0.3, cy - r * 0.16), (cx + r * 0.3, cy - r * 0.16), (cx, cy + r * 0.86)]),
            (1, 1, 1, 0.18), box)


def medium_icons():
    c = art.Canvas(96, 96)
    coin(c, 48, 46, 40)
    c.save(MEDIUM + "gold.png")
    c = art.Canvas(96, 96)
    gem(c, 48, 50, 42)
    c.save(MEDIUM + "diamond.png")


def backdrop(c, s, top, bottom):
    c.paint(art.rrect(s / 2, s / 2, s / 2 - 2, s / 2 - 2, 26),
            lambda x, y: art.mix(art.hexc(top), art.hexc(bottom), y / s))
    # Rays of sunshine behind the goods.
    for i in range(12):
        a = i * math.pi / 6
        p = [(s / 2, s / 2), (s / 2 + math.cos(a - 0.12) * s, s / 2 + math.sin(a - 0.12) * s),
             (s / 2 + math.cos(a + 0.12) * s, s / 2 + math.sin(a + 0.12) * s)]
        c.paint(lambda x, y, p=p: max(art.polygon(p)(x, y), art.rrect(s / 2, s / 2, s / 2 - 4, s / 2 - 4, 24)(x, y)),
                (1, 1, 1, 0.16))


def pile_layout(n, s):
    """Where n pieces sit in a pile, back row first."""
    spots = [(0.5, 0.55), (0.32, 0.62), (0.68, 0.62), (0.5, 0.36), (0.22, 0.44), (0.78, 0.44), (0.36, 0.76),
             (0.64, 0.76), (0.5, 0.78)]
    chosen = spots[:n]
    return sorted(((x * s, y * s) for x, y in chosen), key=lambda p: p[1])


def store_item_picture(item, rank, s=160):
    c = art.Canvas(s, s)
    cat = item["category"]
    if cat == "gold":
        backdrop(c, s, "#FFF3B0", "#FFB74D")
        for (x, y) in pile_layout(2 + rank * 2, s):
            coin(c, x, y, s * 0.17)
    elif cat == "diamonds":
        backdrop(c, s, "#B3ECFF", "#29B6F6")
        for (x, y) in pile_layout(1 + rank * 2 if rank < 4 else 9, s):
            gem(c, x, y, s * 0.16)
    else:
        # Packs of everything: a gift box in the park's colours.
        top, bottom, ribbon = ("#F8BBD0", "#EC407A", "#FFD54F") if cat == "vip" else ("#D1C4E9", "#7E57C2", "#4DD0E1")
        backdrop(c, s, top, bottom)
        c.paint(art.rrect(s / 2, s * 0.6, s * 0.3, s * 0.22, 8), art.hexc("#FFFFFF"))
        c.paint(art.rrect(s / 2, s * 0.36, s * 0.35, s * 0.07, 6), art.hexc("#FFFFFF"))
        c.paint(art.rrect(s / 2, s * 0.56, s * 0.06, s * 0.28, 2), art.hexc(ribbon))
        c.paint(art.circle(s * 0.42, s * 0.24, s * 0.08), art.hexc(ribbon))
        c.paint(art.circle(s * 0.58, s * 0.24, s * 0.08), art.hexc(ribbon))
        if cat == "vip":
            c.paint(art.polygon(art.star_pts(s * 0.78, s * 0.22, s * 0.13, s * 0.06)), art.hexc("#FFEB3B"))
    c.save(ICONS + "item%d.png" % item["id"])


def store_icons(data):
    items = data["StoreItems"]
    ranks = {}
    for item in items:
        ranks.setdefault(item["category"], 0)
        store_item_picture(item, ranks[item["category"]])
        ranks[item["category"]] += 1
    # The table lists the pictures by item id: id n at index n - 1, gaps left empty.
    top = max(i["id"] for i in items)
    by_id = {i["id"]: i for i in items}
    sprites = [ICONS + "item%d" % n if n in by_id else None for n in range(1, top + 1)]
    path = os.path.join(ROOT, "IPSpecific", "GUI", "StoreIcons.storeicons.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"//": "The store pictures (made by scripts/make-store.py): store item id n shows Sprites[n - 1].",
                   "Sprites": sprites, "NoadsSprite": ICONS + "item%d" % items[-1]["id"]}, f, indent=1)
        f.write("\n")


# ----------------------------------------------------------------- templates
def out_effect(name, target):
    # Ends the hide at once: the view's object goes inactive, as its DeactivateView does.
    return node(name, [{"type": "MGEffectsGroup", "tweenTarget": target, "whenFinished": "DisableAfterForward"}])


def overlay(name, caption):
    """The full-screen cover while a money purchase runs."""
    return node(name, [full(), img(G + "pill", "#0A3D62CC", raycast=True)], [
        node("Spinner", [rect((0, 30), (90, 90)), img(G + "icon_spinner")]),
        label("Text", caption, (0, -50), (500, 50), 32)], active=False)


def price_button(name, target, method, pos, size, colour, sale, active=True):
    """A price button: the current price, and on a sale button the old price crossed out above it."""
    kids = [label("Price", "", (0, -10 if sale else 0), (size[0] - 20, 44), 28)]
    if sale:
        kids.append(label("OldPrice", "", (0, 24), (size[0] - 40, 28), 20, "#6D2A00"))
        kids.append(node("Strike", [rect((0, 24), (size[0] * 0.4, 3)), img(G + "pill", "#C62828")]))
    return button(name, target, method, pos, size, colour, "", 28, children=kids, active=active)


def purchase_button_fields(path, sale):
    f = {"button": path, "textCurrentPrice": path + "/Price"}
    if sale:
        f["textOldPrice"] = path + "/OldPrice"
    return f


def store_cell(pack):
    name = "StorePackCell" if pack else "StoreItemCell"
    children = [
        node("Frame", [full(), img(G + "cell", "#FFFFFF", True, imageType="Sliced")]),
        node("Highlight", [full(), img(G + "cell_selected", "#FFF59D88", True, imageType="Sliced")], active=False),
        node("Picture", [rect((-400, 0), (96, 96)), img(G + "icon_spinner", preserveAspect=True)]),
        node("Currency", [rect((-300, 0), (56, 56)), img(DIAMOND, preserveAspect=True)]),
        label("Title", "", (-90, 0 if not pack else 14), (340, 56), 40 if not pack else 30, NAVY, "MiddleLeft"),
        node("Discount", [rect((120, 30), (110, 40)), img(G + "btn_red", "#FFFFFF", True, imageType="Sliced")],
             [label("Text", "", (0, 1), (100, 34), 22)], active=False),
        node("NoAds", [rect((120, -28), (130, 34)), img(G + "btn_purple", "#FFFFFF", True, imageType="Sliced")],
             [label("Text", "NO ADS", (0, 1), (120, 30), 18)], active=False),
        # Packs keep the lower place for the ads marker; a store item's sale has no marker there.
        node("TimeLeft", [rect((120, 30) if pack else (120, -28), (150, 32)),
                          img(G + "pill", "#FFFFFF", True, imageType="Sliced")],
             [label("Value", "00:00:00", (0, 0), (140, 30), 20, "#FFE082")], active=False),
        price_button("BuyNormal", ".", "OnPurchaseClicked", (350, 0), (210, 80), "green", False),
        price_button("BuySale", ".", "OnPurchaseClicked", (350, 0), (210, 80), "orange", True, active=False),
        node("PayWith", [rect((276, 0), (40, 40)), img(DIAMOND, preserveAspect=True)], active=False),
    ]
    if pack:
        children += [
            node("Banner", [rect((-330, -34), (80, 30)), img(G + "btn_teal", "#FFFFFF", True, imageType="Sliced")],
                 [label("Value", "", (0, 1), (76, 28), 20)], active=False),
            node("Description", [rect((-90, -30), (340, 30))],
                 [label("Text", "All in one pack!", (0, 0), (340, 30), 20, "#7E57C2", "MiddleLeft", bold=False)],
                 active=False)]
    fields = {"type": "StoreTableViewCell", "cellIdentifier": T + name, "textProductTitle": "Title",
              "textDiscount": "Discount/Text", "textPackLimitedTimeValue": "TimeLeft/Value",
              "imageProductType": "Currency", "imageProduct": "Picture", "imagePurchaseWith": "PayWith",
              "objectPackTimeLeft": "TimeLeft", "buttonDiscount": "Discount", "objectDisablesAds": "NoAds",
              "specialHighlightObjects": ["Highlight"],
              "purchaseButtonNormal": purchase_button_fields("BuyNormal", False),
              "purchaseButtonSale": purchase_button_fields("BuySale", True)}
    if pack:
        fields.update({"textAmountBannerValue": "Banner/Value", "imageAmountBanner": "Banner",
                       "objectDescriptionContainer": "Description"})
    return {"//": "A %s row of the store list (made by scripts/make-store.py)." % ("pack" if pack else "store item"),
            "name": name, "components": [rect((0, 0), (940, 110)), fields], "children": children}


def store_screen():
    """The store screen; the placing scene links the list to its two popups."""
    tabs = []
    for i, (name, index, icon, colour) in enumerate((("Diamonds", 0, "diamond", "blue"), ("Gold", 1, "coin", "gold"),
                                                     ("Packs", 3, "tab_pack", "purple"))):
        tabs.append({"template": "Templates/Menus/RoundedButton", "name": name,
                     "overrides": {".": {"RectTransform": {"anchoredPosition": [-230 + i * 230, 0],
                                                           "sizeDelta": [210, 70]},
                                         "Image": {"sprite": G + "btn_" + colour, "type": "Sliced"}},
                                   "Label": {"Text": {"text": name, "fontSize": 26},
                                             "RectTransform": {"anchoredPosition": [26, 2]}}},
                     # The bar's Select takes the tab's own index.
                     "components": [{"type": "TabBarButton", "index": index, "tabBar": "TabBar"},
                                    {"type": "MGButtonAction", "onClick": [{
                                        "mTarget": "TabBar", "mMethodName": "Select",
                                        "mParameters": [{"obj": "TabBar/" + name, "field": "index"}]}]}],
                     "children": [node("Icon", [rect((-66, 0), (44, 44)), img(G + "icon_" + icon)])]})
    # The tab index is the category number (packs are 3); the tabs are jump buttons and mark no selection.
    tab_bar = node("TabBar", [rect((0, -130), (700, 76), (0.5, 1)),
                              {"type": "TabBarMenuHandler", "alwaysRaiseEvent": True, "selectionList": []}],
                   tabs, active=False)
    lst = node("List", [rect((0, -70), (960, 480)), {"type": "RectMask2D"},
                        {"type": "ScrollRect", "content": "List/Content", "viewport": "List",
                         "horizontal": False, "vertical": True},
                        {"type": "VirtualList", "scrollDirection": "Vertical", "spacing": 10, "paddingStart": 8,
                         "paddingEnd": 8},
                        {"type": "StoreTableViewHandler", "storeViewController": ".", "list": "List",
                         "cellViewSize": 110, "storeIcons": STORE_ICONS,
                         "storeItemCellTemplate": T + "StoreItemCell", "packCellTemplate": T + "StorePackCell"}],
               [node("Content", [rect((0, 0), (0, 480), (0, 1), (1, 1), pivot=(0.5, 1))])])
    return {"//": "The currency store (made by scripts/make-store.py): diamonds for money, gold for diamonds and "
                  "the packs on offer in one list, a tab bar for the categories and the purchasing overlay.",
            "name": "Store",
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "StoreViewController", "tableViewHandler": "List", "storeTabBar": "TabBar",
                            "imagePurchasingOverlay": "PurchasingOverlay"}],
            "children": [node("Frame", [rect((0, -70), (1000, 510)), img(G + "panel_navy", "#FFFFFF", True,
                                                                        imageType="Sliced")]),
                         tab_bar, lst, overlay("PurchasingOverlay", "Purchasing...")]}


def instant_buy_popup():
    card = "Card/"
    money, diamonds = card + "BuyWithMoney/", card + "BuyWithDiamonds/"
    comps = [full(), {"type": "CanvasGroup"}, img(G + "pill", "#0A3D6299", raycast=True),
             {"type": "IAPInstantBuyCurrencyPopupView", "outEffects": ["Out"], "titleText": card + "Title",
              "descriptionText": card + "Message", "containerBuyWithMoney": card + "BuyWithMoney",
              "buttonBuyWithMoney": purchase_button_fields(money + "Buy", False),
              "buttonBuyWithDiscount": purchase_button_fields(money + "BuySale", True),
              "diamondAmountSubText": money + "Amount/Value", "containerBuyWithDiamonds": card + "BuyWithDiamonds",
              "goldAmountSubText": diamonds + "Amount/Value", "diamondAmountInButtonText": diamonds + "Buy/Amount",
              "buyWithAdsButton": diamonds + "Video", "objectPurchasingOverlay": "PurchasingOverlay",
              "mainImage": card + "Picture", "goldSprite": ICONS + "item3", "storeIcons": STORE_ICONS}]
    children = [
        panel("Card", (0, -10), (640, 440), "panel", [
            label("Title", "", (0, 170), (580, 56), 40, NAVY),
            label("Message", "", (0, 118), (580, 40), 26, NAVY, bold=False),
            node("Picture", [rect((-170, 10), (150, 150)), img(G + "icon_spinner", preserveAspect=True)]),
            node("BuyWithDiamonds", [rect((0, 0), (640, 440))], [
                node("Amount", [rect((90, 10), (300, 70))], [
                    node("Coin", [rect((-110, 0), (60, 60)), img(GOLD, preserveAspect=True)]),
                    label("Value", "0", (30, 0), (220, 64), 48, "#8D5A00", "MiddleLeft")]),
                # A blank caption puts the icon at the left, clear of the amount.
                button("Buy", ".", "OnPurchaseGoldButtonClick", (-110, -140), (240, 86), "blue", " ", 30, "icon_diamond",
                       children=[label("Amount", "0", (30, 0), (150, 60), 34)]),
                button("Video", ".", "OnWatchAdForGold", (130, -140), (200, 86), "pink", "Free", 28, "icon_play",
                       active=False)], active=False),
            node("BuyWithMoney", [rect((0, 0), (640, 440))], [
                node("Amount", [rect((90, 10), (300, 70))], [
                    node("Gem", [rect((-110, 0), (60, 60)), img(DIAMOND, preserveAspect=True)]),
                    label("Value", "0", (30, 0), (220, 64), 48, "#1565C0", "MiddleLeft")]),
                price_button("Buy", ".", "OnPurchaseDiamondsButtonClick", (-90, -140), (260, 86), "green", False),
                price_button("BuySale", ".", "OnPurchaseDiamondsButtonClick", (-90, -140), (260, 86), "orange", True,
                             active=False)], active=False),
            button("Close", ".", "Hide", (190, -140), (150, 86), "red", "Close", 26),
        ]),
        overlay("PurchasingOverlay", "Purchasing..."),
        out_effect("Out", "."),
    ]
    return {"//": "The not-enough-currency popup (made by scripts/make-store.py): gold for diamonds or a video, "
                  "or the smallest covering diamond pack for money.",
            "name": "InstantBuyPopup", "active": False, "components": comps, "children": children}


def offer_popup():
    card = "Card/"
    comps = [full(), {"type": "CanvasGroup"}, img(G + "pill", "#0A3D6299", raycast=True),
             {"type": "IAPStoreView", "outEffects": ["Out"], "discountObject": card + "Sale",
              "purchaseButtonNormal": purchase_button_fields(card + "Buy", False),
              "purchaseButtonSale": purchase_button_fields(card + "BuySale", True),
              "limitedOfferInEffect": "TimerIn", "limitedOfferOutEffect": "TimerOut",
              "textLimitedOfferTimeValue": card + "Timer/Value", "mainImage": card + "Picture",
              "titleText": card + "Amount/Value", "objectPurchasingOverlay": "PurchasingOverlay",
              "storeIcons": STORE_ICONS}]
    children = [
        panel("Card", (0, -10), (600, 440), "panel", [
            label("Heading", "Special offer!", (0, 170), (540, 56), 40, "#E65100"),
            node("Picture", [rect((-140, 30), (170, 170)), img(G + "icon_spinner", preserveAspect=True)]),
            node("Amount", [rect((110, 40), (260, 80))], [
                node("Gem", [rect((-100, 0), (64, 64)), img(DIAMOND, preserveAspect=True)]),
                label("Value", "", (40, 0), (190, 70), 54, "#1565C0", "MiddleLeft")]),
            node("Sale", [rect((200, 120), (110, 44)), img(G + "btn_red", "#FFFFFF", True, imageType="Sliced")],
                 [label("Text", "SALE", (0, 1), (100, 38), 24)], active=False),
            node("Timer", [rect((110, -20), (200, 40)), img(G + "pill", "#FFFFFF", True, imageType="Sliced")],
                 [label("Value", "00:00", (0, 0), (190, 36), 24, "#FFE082")], active=False),
            price_button("Buy", ".", "OnPurchaseButtonClick", (-80, -140), (260, 90), "green", False),
            price_button("BuySale", ".", "OnPurchaseButtonClick", (-80, -140), (260, 90), "orange", True,
                         active=False),
            button("Close", ".", "OnCloseRequest", (170, -140), (160, 90), "red", "Close", 26),
        ]),
        overlay("PurchasingOverlay", "Purchasing..."),
        out_effect("Out", "."),
        node("TimerIn", [{"type": "MGEffectsGroup", "tweenTarget": card + "Timer",
                          "ifTargetDisabledOnPlay": "EnableThenPlay"}]),
        node("TimerOut", [{"type": "MGEffectsGroup", "tweenTarget": card + "Timer",
                           "whenFinished": "DisableAfterForward"}]),
    ]
    return {"//": "The single store offer (made by scripts/make-store.py): one diamond pack for money, its sale price "
                  "and the offer's countdown.",
            "name": "StoreOfferPopup", "active": False, "components": comps, "children": children}


def make_templates():
    write(T + "StoreScreen.template.json", store_screen())
    write(T + "StoreItemCell.template.json", store_cell(False))
    write(T + "StorePackCell.template.json", store_cell(True))
    write(T + "StoreInstantBuyPopup.template.json", instant_buy_popup())
    write(T + "StoreOfferPopup.template.json", offer_popup())


def main():
    data = sheet()
    make_templates()
    if "--no-art" not in sys.argv:
        medium_icons()
        store_icons(data)


if __name__ == "__main__":
    main()
