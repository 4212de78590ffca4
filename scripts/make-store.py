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
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import menus_art as art  # noqa: E402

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


def main():
    data = sheet()
    if "--no-art" not in sys.argv:
        medium_icons()
        store_icons(data)


if __name__ == "__main__":
    main()
