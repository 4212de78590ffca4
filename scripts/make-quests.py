#!/usr/bin/env python3
"""Draws the pictures of the daily-quests and missions screens and writes their templates.

Writes, under resources/ (the output is committed; running it again gives the same files):
  GUI/Menus/Quests/                               quest cards, reward badges, tickets, marks, mission rows
  Templates/Menus/QuestsDailyQuests.template.json  the daily-quests screen: three quest panels, the ticket
                                                   row and the grand-prize chest
  Templates/Menus/QuestsMissions.template.json     the missions screen and its list
  Templates/Menus/QuestsMissionCell.template.json  one row of the missions list
scripts/make-menus.py places both screens in "MainMenu"; scripts/make-race-screens.py places the
daily-quests screen in the race interface scenes, where it runs after the daily challenge's results.
Uses the menus' widget helpers (scripts/make-menus.py) and drawing (scripts/menus_art.py).
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import menus_art as art  # noqa: E402

_spec = importlib.util.spec_from_file_location("make_menus", os.path.join(HERE, "make-menus.py"))
mm = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mm)
rect, full, node, img, label, button, write = mm.rect, mm.full, mm.node, mm.img, mm.label, mm.button, mm.write
G, NAVY = mm.G, mm.NAVY

Q = "GUI/Menus/Quests/"
T = "Templates/Menus/"
CHESTS = "CommonResources/GUI/Rewards/chest_%s_closed"
PANELS = 3          # the quest manager keeps three quests
TICKETS = 5         # the sheet's "amount_of_clues_required_for_grand_prize"
PANEL_SIZE = (360, 310)
TICKET_SIZE = (112, 118)


# ----------------------------------------------------------------- pictures
def ticket(rel, body, edge, star):
    """A fun-park ride ticket: notched ends, a dashed tear line and a star."""
    w, h = 128, 88
    c = art.Canvas(w, h)
    shape = art.minus(art.rrect(w / 2, h / 2, w / 2 - 3, h / 2 - 6, 12),
                      art.union(art.circle(2, h / 2, 12), art.circle(w - 2, h / 2, 12)))
    c.paint(lambda x, y: shape(x, y) - 3, art.hexc(edge))
    c.paint(shape, lambda x, y: art.mix(art.hexc(body), art.shade(art.hexc(body), -0.18), y / h))
    for i in range(5):
        c.paint(art.rrect(w * 0.7, 16 + i * 14, 2, 4, 1), (1, 1, 1, 0.8))
    c.paint(art.polygon(art.star_pts(w * 0.38, h / 2 + 1, 24, 10)), art.hexc(edge))
    c.paint(art.polygon(art.star_pts(w * 0.38, h / 2, 20, 8.5)), art.hexc(star))
    c.save(rel)


def slot(rel):
    """An empty ticket place: a soft rounded well."""
    s = 96
    c = art.Canvas(s, s)
    c.paint(art.rrect(s / 2, s / 2, s / 2 - 3, s / 2 - 3, 20), (1, 1, 1, 0.55))
    c.paint(art.rrect(s / 2, s / 2, s / 2 - 9, s / 2 - 9, 15), art.hexc("#D6F6FF", 0.9))
    c.save(rel)
    art.write_border(rel, 24, 24, 24, 24)


def glow(rel):
    """Today's place: a warm ring of light."""
    s = 128
    c = art.Canvas(s, s)
    c.paint(art.rrect(s / 2, s / 2, s / 2 - 2, s / 2 - 2, 26), art.hexc("#FFD23F"))
    c.paint(art.rrect(s / 2, s / 2, s / 2 - 10, s / 2 - 10, 20), art.hexc("#FFF6C8"))
    c.save(rel)
    art.write_border(rel, 30, 30, 30, 30)


def check(rel, colour="#43A047"):
    s = 64
    c = art.Canvas(s, s)
    c.paint(art.circle(s / 2, s / 2, s * 0.46), art.hexc("#FFFFFF"))
    c.paint(art.circle(s / 2, s / 2, s * 0.4), art.hexc(colour))
    c.paint(art.union(art.seg(s * 0.28, s * 0.52, s * 0.44, s * 0.68, 5), art.seg(s * 0.44, s * 0.68, s * 0.74, s * 0.34, 5)),
            (1, 1, 1, 1))
    c.save(rel)


def pictures():
    # Quest cards: purple while running, orange once the reward waits.
    art.rounded(Q + "card_purple.png", 96, 26, "#B98BFF", "#7A3FE0", edge="#FFFFFF")
    art.rounded(Q + "card_orange.png", 96, 26, "#FFD36B", "#FF8A1F", edge="#FFFFFF")
    art.rounded(Q + "badge_purple.png", 64, 18, "#5B2DB5", "#3F1D8C", gloss=False)
    art.rounded(Q + "badge_orange.png", 64, 18, "#FFF3C4", "#FFC75A", edge="#C65A00", gloss=False)
    art.rounded(Q + "frame.png", 96, 30, "#9BEBFF", "#38B6F0", edge="#FFFFFF")
    art.rounded(Q + "strip.png", 96, 28, "#FFFFFF", "#E3F8FF", edge="#7FD6F5", alpha=0.92, gloss=False)
    art.rounded(Q + "row_even.png", 64, 18, "#FFFFFF", "#EAF9FF", edge="#8FDDF8", gloss=False)
    art.rounded(Q + "row_odd.png", 64, 18, "#FFF6D8", "#FFE9A8", edge="#F5C451", gloss=False)
    ticket(Q + "ticket.png", "#FF5C8A", "#B0204F", "#FFD23F")
    slot(Q + "slot.png")
    glow(Q + "today.png")
    check(Q + "check.png")
    check(Q + "done.png", "#2E86FF")


# ----------------------------------------------------------------- the daily-quests screen
def outlined(name, t, pos, size, fs, colour="#FFFFFF", outline=NAVY, active=True, align="MiddleCenter", bold=True):
    n = label(name, t, pos, size, fs, colour, align, bold, active=active)
    n["components"].append({"type": "NicestOutline", "Outlines": [{"Color": outline, "Resolution": 12,
                                                                     "Thickness": 3}]})
    return n


def fab(name, tween):
    # Targets rest as laid out until an effect is reset or played: a quest seen before keeps its panel.
    tween = dict(tween, enabled=False, ignoreTimeScale=True)
    return node(name, [{"type": "MGTweenFab", "tweeners": [{"tween": "FabTemplates/" + name}], "resetOnInit": False},
                       tween])


def fx(name, target, fabs):
    return node(name, [{"type": "MGEffectsGroup", "groupName": name, "tweenTarget": target,
                        "tweens": [{"tweenFab": "FabTemplates/" + f} for f in fabs]}])


def fab_templates():
    return node("FabTemplates", [], [
        fab("PopIn", {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.35, "method": "BounceOut"}),
        fab("Squash", {"type": "TweenScale", "from": [1, 1, 1], "to": [0.9, 0.9, 1], "duration": 0.2,
                       "method": "EaseOut"}),
        fab("Stamp", {"type": "TweenScale", "from": [2.2, 2.2, 1], "to": [1, 1, 1], "duration": 0.25,
                      "method": "EaseOut"}),
        fab("Wiggle", {"type": "TweenRotation", "from": [0, 0, -9], "to": [0, 0, 9], "duration": 0.15,
                       "style": "PingPong"}),
    ], active=False)


def quest_panel(i):
    me = "Panels/Quest%d/" % i
    x = (i - 1) * 395
    content = node("Content", [full()], [
        outlined("Title", "Quest", (0, 112), (320, 50), 32),
        label("Description", "", (0, 64), (320, 56), 22, NAVY, bold=False),
        node("RewardBackground", [rect((0, 10), (170, 62)), img(Q + "badge_purple", sliced=True, imageType="Sliced")], [
            node("RewardImage", [rect((-50, 0), (50, 50)), img(G + "icon_coin", preserveAspect=True)]),
            outlined("Reward", "0", (24, 1), (100, 50), 32, align="MiddleLeft")]),
        node("BarBack", [rect((0, -42), (290, 34)), img(G + "bar_bg", sliced=True, imageType="Sliced")], [
            node("Bar", [rect((0, 0), (-8, -8), (0, 0), (1, 1)),
                         img(G + "bar_fill", imageType="Filled", fillMethod="Horizontal", fillOrigin=0,
                             fillAmount=0.0)]),
            outlined("ProgressText", "0/1", (0, 1), (280, 34), 24)]),
        button("Claim", ".", "OnClickedClaimQuestReward", (0, -90), (220, 62), "green", "Claim!", 30,
               params=[{"obj": me + "Slot", "field": "text"}], active=False),
        button("Replace", ".", "OnClickedReplaceQuest", (0, -90), (220, 62), "blue", "Replace", 26,
               params=[{"obj": me + "Slot", "field": "text"}], active=False),
    ])
    kids = [
        node("MainBackground", [full(), img(Q + "card_purple", imageType="Sliced")]),
        content,
        # Shown for an empty slot and beside the claim button of a finished quest.
        outlined("ComeBack", "New quest tomorrow!", (0, -134), (330, 28), 20, "#FFF6C8", active=False),
        # The slot index the panel's buttons pass.
        label("Slot", str(i), (0, 0), (10, 10), 10, active=False),
        fx("InEffect", me + "Content", ["PopIn"]),
        fx("ReplaceEffect", "Panels/Quest%d" % i, ["Squash"]),
    ]
    record = {"questPanelParentObj": me + "Content", "title": me + "Content/Title",
              "description": me + "Content/Description", "reward": me + "Content/RewardBackground/Reward",
              "progressText": me + "Content/BarBack/ProgressText", "comebackTomorrowText": me + "ComeBack",
              "rewardImage": me + "Content/RewardBackground/RewardImage", "progressbar": me + "Content/BarBack/Bar",
              "mainBackground": me + "MainBackground", "rewardBackground": me + "Content/RewardBackground",
              "inEffect": me + "InEffect", "replaceEffect": me + "ReplaceEffect",
              "claimButton": me + "Content/Claim", "replaceButton": me + "Content/Replace"}
    return node("Quest%d" % i, [rect((x, 22), PANEL_SIZE)], kids), record


def ticket_item(i):
    me = "Tickets/Ticket%d/" % i
    x = (i - (TICKETS - 1) / 2) * 124
    kids = [
        node("CurrentDay", [rect((0, 0), (TICKET_SIZE[0] + 10, TICKET_SIZE[1] + 8)),
                            img(Q + "today", imageType="Sliced")], active=False),
        node("Slot", [rect((0, 8), (96, 82)), img(Q + "slot", imageType="Sliced")]),
        node("Ticket", [rect((0, 10), (100, 69)), img(Q + "ticket", preserveAspect=True)], active=False),
        node("Status", [rect((34, 34), (40, 40)), img(Q + "check", preserveAspect=True)], active=False),
        outlined("Date", "", (0, -44), (122, 28), 16, active=False),
        outlined("Today", "Today", (0, -44), (118, 28), 20, "#FFD23F", active=False),
        fx("TicketEffect", me + "Ticket", ["PopIn"]),
        fx("EarnedEffect", me + "Ticket", ["PopIn"]),
        fx("StatusPop", me + "Status", ["Stamp"]),
        node("StatusEffects", [{"type": "MGEffectsGroupCollection", "effectGroups": [me + "StatusPop"]}]),
    ]
    record = {"ticketEffect": me + "TicketEffect", "earnedEffect": me + "EarnedEffect",
              "statusEffects": me + "StatusEffects", "ticketImage": me + "Ticket", "currentDayImage": me + "CurrentDay",
              "statusImage": me + "Status", "dateText": me + "Date", "todayText": me + "Today"}
    return node("Ticket%d" % i, [rect((x, 0), TICKET_SIZE)], kids), record


def daily_quests_template():
    panels, panel_records = zip(*(quest_panel(i) for i in range(PANELS)))
    tickets, ticket_records = zip(*(ticket_item(i) for i in range(TICKETS)))
    controller = {
        "type": "DailyQuestViewController",
        "ticketSprite": Q + "ticket", "checkSprite": Q + "check", "thumbsSprite": G + "icon_thumbs_up",
        "purpleMainBackground": Q + "card_purple", "purpleRewardBackground": Q + "badge_purple",
        "orangeMainBackground": Q + "card_orange", "orangeRewardBackground": Q + "badge_orange",
        "goldRewardSprite": G + "icon_coin", "diamondRewardSprite": G + "icon_diamond",
        "xpRewardSprite": G + "icon_level",
        "bronzeChestSprite": CHESTS % "bronze", "silverChestSprite": CHESTS % "silver",
        "goldChestSprite": CHESTS % "gold", "platinumChestSprite": CHESTS % "platinum",
        "chestImage": "Chest/Image", "grandprizeButton": "Chest/Open", "grandPrizeEffect": "Chest/Wiggle",
        "mainMenuButtonParentObj": "NextGroup",
        # Eases out: the bar rushes ahead and settles on the new value ([time, value, in, out]).
        "progressbarCurve": [[0, 0, 0, 2], [1, 1, 0, 0]],
        "ticketItems": list(ticket_records), "questPanels": list(panel_records),
    }
    kids = [
        fab_templates(),
        node("Frame", [rect((0, -38), (1240, 600)), img(Q + "frame", imageType="Sliced")]),
        node("Title", [rect((0, 228), (600, 70)), mm.text("Daily Quests", 46),
                       {"type": "NicestOutline", "Outlines": [{"Color": NAVY, "Resolution": 12, "Thickness": 4}]},
                       {"type": "MGLabelLocalization", "key": "daily_quest_title"}]),
        # Nothing else leads to the missions: the menu's quest screen opens them.
        button("MissionsButton", ".", "OnClickedMissionsButton", (490, 228), (210, 66), "purple", "Missions", 26,
               "icon_star"),
        node("NextGroup", [rect((490, 228), (210, 66))], [
            button("Next", ".", "OnClickedNextButton", (0, 0), (210, 66), "green", "Next", 30, "icon_play")],
            active=False),
        node("Panels", [full()], list(panels)),
        node("Tickets", [rect((-110, -250), (660, 136)), img(Q + "strip", imageType="Sliced")], list(tickets)),
        node("Chest", [rect((460, -222), (220, 200))], [
            outlined("Caption", "Grand Prize", (0, 96), (220, 34), 24, "#FFD23F"),
            node("Image", [rect((0, 12), (160, 136)), img(CHESTS % "bronze", preserveAspect=True)]),
            button("Open", ".", "OnClickedGrandPrizeButton", (0, -72), (190, 62), "gold", "Open!", 28, active=False),
            fx("Wiggle", "Chest/Image", ["Wiggle"]),
        ]),
    ]
    return {"//": "The daily-quests screen (made by scripts/make-quests.py): three quest panels, the ticket row "
                  "and the grand-prize chest; its next button shows only after a race, its missions button "
                  "only in the menu.",
            "name": "DailyQuests", "components": [full(), {"type": "CanvasGroup"}, controller], "children": kids}


# ----------------------------------------------------------------- the missions screen
def mission_cell_template():
    return {"//": "One mission of the missions list (made by scripts/make-quests.py).",
            "name": "MissionCell",
            "components": [rect((0, 0), (940, 100)),
                           {"type": "MissionsTableViewCell", "cellIdentifier": T + "QuestsMissionCell",
                            "textProductTitle": "Title", "textProductDescription": "Description",
                            "textDiamondRewardValue": "Reward/Value", "objectCheckmark": "Check",
                            "objectReceived": "Received", "objectReward": "Reward",
                            "imageBackgroundEven": "Even", "imageBackgroundOdd": "Odd"}],
            "children": [
                node("Even", [rect((0, 0), (0, -10), (0, 0), (1, 1)), img(Q + "row_even", imageType="Sliced")]),
                node("Odd", [rect((0, 0), (0, -10), (0, 0), (1, 1)), img(Q + "row_odd", imageType="Sliced")],
                     active=False),
                node("Icon", [rect((60, 0), (62, 62), (0, 0.5)), img(G + "icon_star", preserveAspect=True)]),
                label("Title", "", (390, 16), (560, 40), 28, NAVY, "MiddleLeft", amin=(0, 0.5), amax=(0, 0.5)),
                label("Description", "", (390, -18), (560, 32), 22, "#3A6D93", "MiddleLeft", False,
                      amin=(0, 0.5), amax=(0, 0.5)),
                node("Reward", [rect((-110, 0), (170, 60), (1, 0.5)), img(Q + "badge_purple", imageType="Sliced")], [
                    node("Icon", [rect((-50, 0), (46, 46)), img(G + "icon_diamond", preserveAspect=True)]),
                    label("Value", "0", (22, 1), (100, 50), 30, "#FFFFFF", "MiddleLeft")]),
                node("Check", [rect((-180, 0), (56, 56), (1, 0.5)), img(Q + "done", preserveAspect=True)],
                     active=False),
                node("Received", [rect((-80, 0), (130, 52), (1, 0.5)), img(G + "btn_green", imageType="Sliced")],
                     [label("Label", "Done!", (0, 1), (120, 44), 26)], active=False),
            ]}


def missions_template():
    lst = node("List", [rect((0, -60), (960, 470)), {"type": "RectMask2D"},
                        {"type": "ScrollRect", "content": "List/Content", "viewport": "List",
                         "horizontal": False, "vertical": True},
                        {"type": "VirtualList", "scrollDirection": "Vertical", "spacing": 6, "paddingStart": 6,
                         "paddingEnd": 6},
                        {"type": "MissionsTableViewHandler", "list": "List", "cellViewSize": 100,
                         "missionCellTemplate": T + "QuestsMissionCell"}],
               [node("Content", [rect((0, 0), (0, 470), (0, 1), (1, 1), pivot=(0.5, 1))])])
    return {"//": "The missions screen (made by scripts/make-quests.py): the achievements as missions, with their "
                  "diamond rewards and done marks; the top bar's back button pops it.",
            "name": "Missions",
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "MissionsViewController", "tableViewHandler": "List"}],
            "children": [
                node("Frame", [rect((0, -38), (1040, 600)), img(Q + "frame", imageType="Sliced")]),
                node("Title", [rect((0, 228), (600, 70)), mm.text("Missions", 46),
                               {"type": "NicestOutline", "Outlines": [{"Color": NAVY, "Resolution": 12, "Thickness": 4}]}]),
                lst]}


def main():
    if "--no-art" not in sys.argv:
        pictures()
    write(T + "QuestsDailyQuests.template.json", daily_quests_template())
    write(T + "QuestsMissions.template.json", missions_template())
    write(T + "QuestsMissionCell.template.json", mission_cell_template())


if __name__ == "__main__":
    main()
