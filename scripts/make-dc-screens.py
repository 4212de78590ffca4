#!/usr/bin/env python3
"""Writes the daily challenge's menu content: the daily-challenge screen with its ranking row, the
prize table with its row, the race-or-watch popups (with and without the player's stats), the
promotion screen, the payout screen, the rewatch screen and the coin flight, as templates under
Templates/Online/DailyChallenge*, and their pictures under GUI/Online/DailyChallenge (league
badges and headers, podium rows, rank arrows, the "no picture" and "target" avatars). It borrows
the menus' buttons and panels, so the screens sit among the menus' look. Deterministic; run it
again after changing a recipe and commit the output."""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import menus_art as art  # noqa: E402
from menus_art import Canvas, circle, hexc, mix, polygon, rrect, shade, star_pts  # noqa: E402

_spec = importlib.util.spec_from_file_location("make_menus", os.path.join(HERE, "make-menus.py"))
menus = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(menus)
node, rect, full, img, label, button, panel, write = (menus.node, menus.rect, menus.full, menus.img, menus.label,
                                                       menus.button, menus.panel, menus.write)

ART = "GUI/Online/DailyChallenge/"
G = menus.G
T = "Templates/Online/"
NAVY = "#0A3D62"
SUN = "#FFD23F"
LEAGUES = {"Bronze": ("#E0A060", "#A0522D"), "Silver": ("#F4F8FF", "#8FA3BF"), "Gold": ("#FFE066", "#F5A300"),
           "Diamond": ("#B3F5FF", "#2EA8E6"), "Expert": ("#FF9EC4", "#C2185B")}


# ------------------------------------------------------------------ pictures
def badge(league):
    top, bottom = hexc(LEAGUES[league][0]), hexc(LEAGUES[league][1])
    s = 128
    c = Canvas(s, s)
    shield = polygon([(14, 16), (114, 16), (114, 62), (64, 120), (14, 62)])
    c.paint(shield, hexc(NAVY))
    c.paint(polygon([(22, 24), (106, 24), (106, 60), (64, 108), (22, 60)]), lambda x, y: mix(top, bottom, y / s))
    c.paint(polygon(star_pts(64, 60, 30, 13)), (1, 1, 1, 0.92))
    c.save(ART + "badge_%s.png" % league.lower())
    lb = Canvas(160, 48)
    lb.paint(rrect(80, 24, 78, 22, 20), lambda x, y: mix(shade(top, 0.1), bottom, y / 48))
    lb.save(ART + "label_%s.png" % league.lower())


def header(league):
    top, bottom = hexc(LEAGUES[league][0]), hexc(LEAGUES[league][1])
    w, h = 512, 112
    c = Canvas(w, h)
    c.paint(rrect(w / 2, h / 2, w / 2 - 2, h / 2 - 4, 40), hexc(NAVY))
    c.paint(rrect(w / 2, h / 2 - 2, w / 2 - 8, h / 2 - 10, 34), lambda x, y: mix(top, bottom, y / h))
    c.paint(rrect(w / 2, h * 0.3, w / 2 - 30, h * 0.12, 16), (1, 1, 1, 0.3))
    for cx in (44, w - 44):
        c.paint(polygon(star_pts(cx, h / 2, 22, 9)), (1, 1, 1, 0.85))
    c.save(ART + "header_%s.png" % league.lower())


def podium_row(name, colour):
    w, h = 256, 64
    col = hexc(colour)
    c = Canvas(w, h)
    c.paint(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 22), lambda x, y: mix(shade(col, 0.35), col, y / h))
    c.paint(rrect(w / 2, h * 0.28, w / 2 - 14, h * 0.1, 8), (1, 1, 1, 0.25))
    c.save(ART + "row_%s.png" % name)
    art.write_border(ART + "row_%s.png" % name, 24, 24, 24, 24)


def level_badge(name, colour):
    s = 64
    col = hexc(colour)
    c = Canvas(s, s)
    c.paint(circle(s / 2, s / 2, 30), hexc(NAVY))
    c.paint(circle(s / 2, s / 2 - 1, 26), lambda x, y: mix(shade(col, 0.3), col, y / s))
    c.save(ART + "level_%s.png" % name)


def arrows():
    s = 48
    up = Canvas(s, s)
    up.paint(polygon([(24, 6), (44, 30), (32, 30), (32, 42), (16, 42), (16, 30), (4, 30)]), hexc("#2ECC71"))
    up.save(ART + "rank_up.png")
    down = Canvas(s, s)
    down.paint(polygon([(24, 42), (44, 18), (32, 18), (32, 6), (16, 6), (16, 18), (4, 18)]), hexc("#FF4F79"))
    down.save(ART + "rank_down.png")
    same = Canvas(s, s)
    same.paint(rrect(24, 24, 16, 6, 5), hexc("#7FB3D5"))
    same.save(ART + "rank_same.png")


def avatars():
    s = 128
    none = Canvas(s, s)
    none.paint(circle(64, 64, 62), hexc("#78C8FF"))
    none.paint(circle(64, 46, 22), (1, 1, 1, 1))
    none.paint(lambda x, y: max(math.hypot((x - 64) / 1.35, y - 106) - 30, 66 - y), (1, 1, 1, 1))
    none.paint(lambda x, y: abs(math.hypot(x - 64, y - 64) - 58) - 3, hexc(NAVY))
    none.save(ART + "avatar_none.png")
    target = Canvas(s, s)
    for r, col in ((62, "#FFFFFF"), (52, "#FF4F79"), (40, "#FFFFFF"), (28, "#FF4F79"), (15, "#FFFFFF"), (7, "#FF4F79")):
        target.paint(circle(64, 64, r), hexc(col))
    target.save(ART + "avatar_target.png")


def write_art():
    for league in LEAGUES:
        badge(league)
    for league in ("Bronze", "Silver", "Gold"):
        header(league)
    for name, colour in (("gold", "#FFC83D"), ("silver", "#C9D6E8"), ("bronze", "#E09055"), ("plain", "#FFFFFF")):
        podium_row(name, colour)
    for name, colour in (("gold", "#FFC83D"), ("silver", "#B8C6DB"), ("bronze", "#D98A4E")):
        level_badge(name, colour)
    arrows()
    avatars()


# ------------------------------------------------------------------ widgets
def sprite(name):
    return ART + name


def prize(name, pos, rank, medal):
    """A prize of ranks 1 to 3: the medal, the diamonds and the character or ride picture."""
    return node(name, [rect(pos, (150, 170)), img(G + "cell", "#FFFFFF", imageType="Sliced")], [
        node("Medal", [rect((0, 62), (52, 52)), img(sprite("level_" + medal))], [label("Rank", str(rank), (0, 1), (50, 44), 26)]),
        # A chest of diamonds behind a character or ride picture, so a prize without one still shows a prize.
        node("Chest", [rect((0, 6), (80, 80)), img(G + "icon_diamond", "#FFFFFF88")]),
        node("Character", [rect((0, 4), (96, 96)), img(G + "icon_spinner", preserveAspect=True)], active=False),
        node("Ride", [rect((0, 4), (96, 96)), img(G + "icon_spinner", preserveAspect=True)], active=False),
        node("Diamonds", [rect((-22, -62), (36, 36)), img(G + "icon_diamond")]),
        label("Amount", "0", (22, -62), (80, 36), 26, NAVY, "MiddleLeft"),
    ])


def prize_refs(prefix):
    return {"prizeText": prefix + "/Amount", "prizeImageCharacter": prefix + "/Character", "prizeImageRide": prefix + "/Ride"}


def vlist(path, pos, size, handler, padding=8):
    """A vertical list; `path` is its place from the template's root, which its references need."""
    name = path.split("/")[-1]
    return node(name, [rect(pos, size), {"type": "RectMask2D"},
                       {"type": "ScrollRect", "content": path + "/Content", "viewport": path, "horizontal": False,
                        "vertical": True},
                       {"type": "VirtualList", "scrollDirection": "Vertical", "spacing": 6, "paddingStart": padding,
                        "paddingEnd": padding}] + ([handler] if handler else []),
                [node("Content", [rect((0, 0), (size[0], size[1]), (0.5, 1), pivot=(0.5, 1))])])


def league_tab(league, x):
    return node(league, [rect((x, 0), (180, 64))], [
        button("Inactive", ".", "OnClicked%sLeague" % league, (0, 0), (180, 64), "blue", league.upper(), 24),
        node("Active", [rect((0, 0), (190, 70)), img(G + "btn_gold", "#FFFFFF", imageType="Sliced")], [
            node("Badge", [rect((-62, 0), (44, 44)), img(sprite("badge_" + league.lower()))]),
            label("Caption", league.upper(), (18, 1), (130, 50), 26, NAVY)], active=False),
    ])


def ranking_row_template():
    return {
        "//": "A row of the daily challenge's ranking list: rank and its change, level badge, character and ride "
              "pictures, name, distance and the race-ghost button.",
        "name": "DailyChallengeRow",
        "components": [rect((0, 0), (660, 64)), img(sprite("row_plain"), "#FFFFFF", imageType="Sliced"),
                       {"type": "DailyChallengeTableViewCell", "cellIdentifier": T + "DailyChallengeRow",
                        "backgroundImage": ".", "evenBackgroundColor": "#E3F4FF", "oddBackgroundColor": "#FFFFFF",
                        "playerBackgroundColor": "#FFF3B0",
                        "backgroundGoldSprite": sprite("row_gold"), "backgroundSilverSprite": sprite("row_silver"),
                        "backgroundBronzeSprite": sprite("row_bronze"),
                        "levelBackgroundGoldSprite": sprite("level_gold"),
                        "levelBackgroundSilverSprite": sprite("level_silver"),
                        "levelBackgroundBronzeSprite": sprite("level_bronze"),
                        "playerLevelParentObj": "Level", "raceGhostButtonParentObj": "Race",
                        "characterImage": "Character", "rideImage": "Ride", "levelBackgroundImage": "Level",
                        "playerlevel": "Level/Number", "playername": "Name", "distance": "Distance", "rank": "Rank",
                        "deltaRankText": "Delta", "updownRankImage": "Arrow", "normalRankSprite": sprite("rank_same"),
                        "positiveRankSprite": sprite("rank_up"), "negativeRankSprite": sprite("rank_down")}],
        "children": [
            label("Rank", "1", (-295, 0), (60, 50), 30, NAVY),
            node("Arrow", [rect((-250, 8), (24, 24)), img(sprite("rank_same"))]),
            label("Delta", "", (-250, -16), (40, 22), 16, NAVY),
            node("Level", [rect((-205, 0), (46, 46)), img(sprite("level_bronze"))],
                 [label("Number", "1", (0, 1), (44, 40), 20)]),
            node("Character", [rect((-150, 0), (54, 54)), img(sprite("avatar_none"), preserveAspect=True)]),
            node("Ride", [rect((-96, 0), (54, 54)), img(sprite("avatar_none"), preserveAspect=True)]),
            label("Name", "Rider", (40, 0), (200, 50), 26, NAVY, "MiddleLeft"),
            label("Distance", "0m", (180, 0), (130, 50), 28, "#0B6E99", "MiddleRight"),
            button("Race", ".", "OnClickedDownloadGhostDataButton", (290, 0), (64, 52), "pink", "", 20, "icon_play"),
        ],
    }


def yesterday_entry(i, y):
    medal = ("gold", "silver", "bronze")[i]
    return node("Winner%d" % (i + 1), [rect((0, y), (300, 50))], [
        node("Medal", [rect((-124, 0), (40, 40)), img(sprite("level_" + medal))],
             [label("Rank", str(i + 1), (0, 1), (40, 36), 20)]),
        label("Name", "", (0, 0), (190, 44), 22, NAVY, "MiddleLeft", amin=(0.5, 0.5)),
        node("Level", [rect((118, 0), (56, 36)), img(G + "pill", "#8E24AA", imageType="Sliced")],
             [label("Number", "", (0, 1), (56, 32), 18)]),
    ], active=False)


def dc_screen_template():
    prizes = node("Prizes", [rect((-400, 0), (470, 230)), img(G + "panel", "#FFFFFF", imageType="Sliced")], [
        label("Title", "TOP PRIZES", (-60, 90), (300, 40), 28, NAVY),
        button("PrizesInfo", ".", "OnClickedPrizesInfoButton", (150, 90), (140, 46), "gold", "All", 22, "icon_star"),
        prize("First", (-150, -25), 1, "gold"), prize("Second", (0, -25), 2, "silver"),
        prize("Third", (150, -25), 3, "bronze")])
    winners = node("Winners", [rect((-400, -222), (470, 180)), img(G + "panel", "#FFFFFF", imageType="Sliced")],
                   [label("Title", "YESTERDAY'S BEST", (0, 66), (440, 36), 24, NAVY)] +
                   [yesterday_entry(i, 22 - i * 46) for i in range(3)], active=False)
    lst = vlist("Ranking/List", (0, 25), (660, 330), None)
    # The list's handler sits on the panel, so that opening and closing the list shows and hides all of it.
    handler = {"type": "DailyChallengeTableViewHandler", "playerCell": "Ranking/Player", "loadingDataText": "Ranking/Loading",
               "blackOverlayObject": "Ranking/Overlay", "cellTemplate": T + "DailyChallengeRow", "list": "Ranking/List",
               "cellViewSize": 64}
    # The player's own row when ranked outside the rows returned, pinned below the list.
    player = {"template": T + "DailyChallengeRow", "name": "Player", "active": False,
              "overrides": {".": {"RectTransform": {"anchoredPosition": [0, -175]}}}}
    ranking = node("Ranking", [rect((250, -25), (700, 430)), img(G + "panel", "#FFFFFF", imageType="Sliced"), handler], [
        lst, player,
        node("Overlay", [rect((0, 25), (660, 330)), img(G + "pill", "#0A3D6299", imageType="Sliced")], active=False),
        label("Loading", "Loading...", (0, 25), (400, 50), 30, "#FFFFFF", active=False),
    ], active=False)
    notification = node("Notification", [rect((250, -300), (700, 100)), img(G + "pill", "#0A3D62EE", imageType="Sliced")], [
        node("Icons", [rect((-280, 0), (120, 90))], [
            node(lg, [rect((0, 0), (90, 90))], [
                node("On", [full(), img(sprite("badge_" + lg.lower()))]),
                node("Off", [full(), img(sprite("badge_" + lg.lower()), "#FFFFFF55")], active=False)])
            for lg in ("Bronze", "Silver", "Gold")]),
        label("Lower", "", (40, 18), (480, 44), 24),
        label("Required", "", (40, 18), (480, 44), 24, active=False),
        node("Level", [rect((40, -26), (120, 40)), img(G + "pill", "#8E24AA", imageType="Sliced")],
             [label("Caption", "LV", (-30, 1), (40, 36), 18, "#FFE082"), label("Number", "1", (16, 1), (60, 36), 22)]),
    ], active=False)
    race = node("RaceButtons", [rect((250, -300), (700, 100))], [
        button("Race", ".", "OnClickedRaceButton", (90, 0), (360, 92), "green", "RACE!", 46, "icon_play"),
    ])
    loading = button("Loading", ".", "OnClickedRaceButton", (-50, -300), (190, 64), "teal", "Loading", 22,
                     "icon_spinner", active=False)
    tabs = node("Tabs", [rect((250, 222), (600, 70))],
                [league_tab(lg, -200 + i * 200) for i, lg in enumerate(("Bronze", "Silver", "Gold"))])
    head = node("Header", [rect((-400, 205), (470, 90)), img(sprite("header_bronze"))], [
        label("Title", "Bronze League", (0, 2), (400, 70), 34, NAVY)])
    timer = node("Timer", [rect((-400, 140), (300, 40)), img(G + "pill", "#0A3D62CC", imageType="Sliced")], [
        label("Caption", "ENDS IN", (-80, 1), (120, 40), 20, "#FFE082"),
        label("Time", "00:00:00", (50, 1), (160, 40), 26)], active=False)
    comps = [full(), {"type": "CanvasGroup"},
             {"type": "DailyChallengeViewController", "dailychallengeTableviewHandler": "Ranking",
              "titleText": "Header/Title", "timeleftText": "Timer/Time", "timeleftParentObject": "Timer",
              "firstprize": prize_refs("Prizes/First"), "secondprize": prize_refs("Prizes/Second"),
              "thirdprize": prize_refs("Prizes/Third"),
              "leagueIsLowerText": "Notification/Lower", "requiredLevelForLeagueText": "Notification/Required",
              "notificationPlayerLevelText": "Notification/Level/Number", "headerImageObject": "Header",
              "bronzeHeaderSprite": sprite("header_bronze"), "silverHeaderSprite": sprite("header_silver"),
              "goldHeaderSprite": sprite("header_gold"), "loadingButton": "Loading",
              "raceButtonParentObject": "RaceButtons", "notificationContainerObject": "Notification",
              "previousWinnersParentObj": "Winners", "tabsParentObj": "Tabs",
              "leagueTabs": [{"ActiveTab": "Tabs/%s/Active" % lg, "InactiveTab": "Tabs/%s/Inactive" % lg, "League": lg}
                             for lg in ("Bronze", "Silver", "Gold")],
              "leagueIcons": [{"ActiveTab": "Notification/Icons/%s/On" % lg, "InactiveTab": "Notification/Icons/%s/Off" % lg,
                               "League": lg} for lg in ("Bronze", "Silver", "Gold")],
              "yesterdayTopPlayers": [{"parentObj": "Winners/Winner%d" % i, "playerlevelParentObj": "Winners/Winner%d/Level" % i,
                                       "playerName": "Winners/Winner%d/Name" % i,
                                       "playerLevel": "Winners/Winner%d/Level/Number" % i} for i in (1, 2, 3)]}]
    return {"//": "The daily challenge's screen of the main menu: league header, title, timer, tabs, the three top prizes, "
                  "yesterday's winners, the ranking list with the player's pinned row, the race button and the "
                  "overlay of a league the player cannot race in. The menu scene sets the selection screen and the "
                  "popups it opens.",
            "name": "DailyChallenge", "components": comps, "active": False,
            "children": [head, timer, tabs, prizes, winners, ranking, notification, race, loading]}


def reward_row_template():
    def container(name, x, icon):
        return node(name, [rect((x, 0), (120, 50))], [
            node("Icon", [rect((-36, 0), (40, 40)), img(icon)]),
            label("Value", "", (18, 0), (76, 44), 24, NAVY, "MiddleLeft")], active=False)
    return {
        "//": "A row of the prize table: a rank range and its diamonds, gold, experience and other prize.",
        "name": "DailyChallengeRewardRow",
        "components": [rect((0, 0), (620, 60)), img(sprite("row_plain"), "#FFFFFF", imageType="Sliced"),
                       {"type": "DailyChallengeRewardTableViewCell", "cellIdentifier": T + "DailyChallengeRewardRow",
                        "backgroundImage": ".", "evenBackgroundColor": "#FFFFFF", "oddBackgroundColor": "#E3F4FF",
                        "rankText": "Rank",
                        "diamondPrize": {"ParentObject": "Diamonds", "MainImage": "Diamonds/Icon", "ValueText": "Diamonds/Value"},
                        "goldPrize": {"ParentObject": "Gold", "MainImage": "Gold/Icon", "ValueText": "Gold/Value"},
                        "xpPrize": {"ParentObject": "XP", "MainImage": "XP/Icon", "ValueText": "XP/Value"},
                        "otherPrize": {"ParentObject": "Other", "MainImage": "Other/Picture"}}],
        "children": [
            label("Rank", "", (-230, 0), (140, 50), 28, NAVY),
            container("Diamonds", -80, G + "icon_diamond"), container("Gold", 50, G + "icon_coin"),
            container("XP", 180, G + "icon_level"),
            node("Other", [rect((272, 0), (54, 54))], [node("Picture", [full(), img(sprite("avatar_none"), preserveAspect=True)])],
                 active=False),
        ],
    }


def popup_frame(title, width, height, children, colour="#FFFFFF"):
    return [node("Dim", [full(), img(G + "pill", "#0A3D6299", raycast=True, imageType="Sliced")]),
            node("Card", [rect((0, -20), (width, height)), img(G + "panel", colour, imageType="Sliced")],
                 [node("Ribbon", [rect((0, height / 2 - 4), (420, 80)), img(G + "btn_blue", "#FFFFFF", imageType="Sliced")],
                       [label("Title", title, (0, 2), (400, 64), 34)])] + children)]


def rewards_popup_template():
    lst = vlist("Card/List", (0, -140), (640, 190),
                {"type": "DailyChallengeRewardTableViewHandler", "cellTemplate": T + "DailyChallengeRewardRow",
                 "list": "Card/List", "cellViewSize": 60})
    kids = [node("Header", [rect((0, 185), (470, 76)), img(sprite("header_bronze"))],
                 [label("Caption", "TOP 3", (0, 2), (300, 60), 30, NAVY)]),
            prize("First", (-170, 45), 1, "gold"), prize("Second", (0, 45), 2, "silver"),
            prize("Third", (170, 45), 3, "bronze"), lst,
            button("Close", ".", "OnClickedBackButton", (0, -275), (220, 64), "orange", "Close", 28)]
    return {"//": "The prize table of the current league: ranks 1 to 3 on top, every further rank range in the list.",
            "name": "DailyChallengeRewards", "active": False,
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "DailyChallengeRewardsPopupViewController",
                            "dailychallengerewardTableviewHandler": "Card/List",
                            "firstprize": prize_refs("Card/First"), "secondprize": prize_refs("Card/Second"),
                            "thirdprize": prize_refs("Card/Third"), "headerImageObject": "Card/Header",
                            "bronzeHeaderSprite": sprite("header_bronze"), "silverHeaderSprite": sprite("header_silver"),
                            "goldHeaderSprite": sprite("header_gold")}],
            "children": popup_frame("PRIZES", 760, 620, kids)}


def stat_row_template():
    """The menus' stat row without its upgrade parts: the popup shows another rider's stats, not a purchase."""
    import json
    with open(os.path.join(art.ROOT, "Templates/Menus/StatRow.template.json"), encoding="utf-8") as f:
        row = json.load(f)
    dropped = {"Price", "Alert", "NotOwned", "Owned", "Max", "NotMax"}
    row["children"] = [c for c in row["children"] if c["name"] not in dropped]
    stats = next(c for c in row["components"] if c.get("type") == "StatBlocksContainer")
    for field in ("textUpgradePrice", "objectUpgradeNotOwned", "objectUpgradeOwned", "objectUpgradeMax",
                  "objectUpgradeNotMax", "objectRecommendedAlert", "objectGoldPrizeContainer"):
        stats.pop(field, None)
    row["//"] = "A rider's stat in the ghost popup: its name and the bar of 20 blocks, without the upgrade parts."
    row["name"] = "DailyChallengeStatRow"
    return row


def replay_popup_template(with_stats):
    name = "DailyChallengeReplay" if with_stats else "DailyChallengeReplayNoStats"
    kids = [label("Name", "", (0, 190), (600, 50), 36, NAVY)]
    pictures = [node("CharacterAndRide", [rect((-230 if with_stats else 0, 60), (300, 160))], [
        node("Character", [rect((-75, 0), (150, 150)), img(sprite("avatar_none"), preserveAspect=True)]),
        node("Ride", [rect((75, 0), (150, 150)), img(sprite("avatar_none"), preserveAspect=True)])]),
        node("CharacterOnly", [rect((-230 if with_stats else 0, 60), (300, 160))], [
            node("Character", [rect((0, 0), (160, 160)), img(sprite("avatar_none"), preserveAspect=True)])],
            active=False)]
    kids += pictures
    comps = {"type": "PopupReplayViewController", "playerNameText": "Card/Name",
             "characterAndRideParentObj": "Card/CharacterAndRide", "characterOnlyParentObj": "Card/CharacterOnly",
             "characterImages": ["Card/CharacterAndRide/Character", "Card/CharacterOnly/Character"],
             "rideImage": "Card/CharacterAndRide/Ride",
             "raceWithDiamondsButtonObj": "Card/Race/Diamonds", "raceWithAdsButtonObj": "Card/Race/Video",
             "raceFreeButtonObj": "Card/Race/Free", "observeWithDiamondsButtonObj": "Card/Watch/Diamonds",
             "observeWithAdsButtonObj": "Card/Watch/Video", "observeFreeButtonObj": "Card/Watch/Free",
             "raceDiamondsCostText": "Card/Race/Diamonds/Price", "observeDiamondsCostText": "Card/Watch/Diamonds/Price"}
    if with_stats:
        stats = []
        keys = (("balanceStats", "Balance"), ("boostStats", "Boost"), ("specialStats", "Special"),
                ("accelerationStats", "Acceleration"), ("speedStats", "Speed"), ("strengthStats", "Strength"))
        for i, (field, stat) in enumerate(keys):
            stats.append({"template": T + "DailyChallengeStatRow", "name": stat, "scale": [0.8, 0.8, 1],
                          "overrides": {".": {"RectTransform": {"anchoredPosition": [185, 145 - i * 48]}}}})
            comps[field] = ["Card/Stats/" + stat]
        kids.append(node("Stats", [rect((0, 0), (10, 10))], stats))

    def choice(group, caption, race, y):
        verb = "Race" if race else "Observe"
        return node(group, [rect((0, y), (640, 84))], [
            label("Caption", caption, (-200, 0), (160, 60), 30, NAVY),
            button("Free", ".", "OnClicked%sForFree" % verb, (40, 0), (240, 72), "green", "Free", 28),
            button("Diamonds", ".", "OnClicked%sForDiamonds" % verb, (40, 0), (240, 72), "blue", "", 28,
                   "icon_diamond", children=[label("Price", "5", (20, 1), (120, 60), 30)]),
            button("Video", ".", "OnClicked%sForAd" % verb, (40, 0), (240, 72), "purple", "Video", 28, "icon_play",
                   active=False),
        ])
    kids += [choice("Race", "RACE", True, -170), choice("Watch", "WATCH", False, -255),
             button("Close", ".", "Back", (320, -255), (130, 56), "orange", "Close", 22)]
    comps["instantBuyCurrencyScreen"] = None
    return {"//": "The race-or-watch popup of a listed player's row%s: free, diamond and video buttons for each "
                  "choice." % (" with the player's character and ride stats" if with_stats else ", without stats"),
            "name": name, "active": False,
            "components": [full(), {"type": "CanvasGroup"}, comps],
            "children": popup_frame("GHOST RACE", 860, 640, kids)}


def promo_template():
    kids = [label("Tagline", "Race a real rider's ghost every day!", (40, 150), (560, 50), 24, NAVY),
            prize("First", (-170, 20), 1, "gold"), prize("Second", (0, 20), 2, "silver"),
            prize("Third", (170, 20), 3, "bronze"),
            node("Badge", [rect((-300, 150), (90, 90)), img(sprite("badge_bronze")),
                           {"type": "DailyChallengeLeagueSpriteChanger", "image": "Card/Badge",
                            "textBackground": "Card/Badge/Label",
                            "dailyChallengeLeagueSprites": [
                                {"League": lg, "sprite": sprite("badge_" + lg.lower()),
                                 "labelBackground": sprite("label_" + lg.lower())} for lg in LEAGUES]}],
                 [node("Label", [rect((0, -50), (110, 30)), img(sprite("label_bronze"))],
                       [label("Caption", "LEAGUE", (0, 1), (110, 28), 16, NAVY)])]),
            node("FirstPrize", [rect((300, 150), (90, 90)),
                                {"type": "DailyChallengePrizeShowController", "characterImage": "Card/FirstPrize/Character",
                                 "rideImage": "Card/FirstPrize/Ride"}],
                 [node("Character", [full(), img(sprite("avatar_none"), preserveAspect=True)], active=False),
                  node("Ride", [full(), img(sprite("avatar_none"), preserveAspect=True)], active=False)]),
            button("Race", ".", "OnClickedRaceButton", (0, -150), (340, 90), "green", "RACE NOW", 36, "icon_play"),
            button("Close", ".", "Back", (250, -220), (160, 60), "orange", "Later", 24)]
    return {"//": "The main menu's promotion of the daily challenge: the league's three top prizes and a race button.",
            "name": "DailyChallengePromo", "active": False,
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "DailyChallengePromoViewController", "firstprize": prize_refs("Card/First"),
                            "secondprize": prize_refs("Card/Second"), "thirdprize": prize_refs("Card/Third")}],
            "children": popup_frame("DAILY CHALLENGE", 760, 520, kids)}


def reward_screen_template():
    kids = [node("Badge", [rect((0, 70), (140, 140)), img(sprite("badge_gold"))]),
            label("Rank", "", (0, -30), (600, 50), 32, NAVY),
            label("Tagline", "Your prize is on its way to your wallet!", (0, -80), (600, 40), 24, NAVY, bold=False),
            button("Ok", ".", "Back", (0, -160), (240, 80), "green", "Collect", 32)]
    return {"//": "The payout screen of yesterday's daily-challenge rank, shown by the reward queue.",
            "name": "DailyChallengeReward", "active": False,
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "DailyChallengeRewardViewController", "yourRankText": "Card/Rank"}],
            "children": popup_frame("DAILY CHALLENGE", 700, 460, kids)}


def rewatch_template():
    kids = [node("Target", [rect((-200, 60), (130, 130)), img(sprite("avatar_target"))]),
            label("Message", "The ghost's run is over!", (70, 80), (440, 60), 28, NAVY),
            node("Wallet", [rect((70, 20), (200, 50)), img(G + "pill", "#0A3D62", imageType="Sliced")],
                 [node("Icon", [rect((-64, 0), (40, 40)), img(G + "icon_diamond")]), label("Amount", "0", (20, 1), (120, 44), 26)]),
            button("Next", ".", "OnClickedNextButton", (-220, -130), (200, 80), "orange", "Menu", 28),
            button("Watch", ".", "OnClickedWatchButton", (0, -130), (200, 80), "blue", "Watch", 28, "icon_play"),
            button("Race", ".", "OnClickedRaceButton", (220, -130), (200, 80), "green", "Race", 28, "icon_star")]
    return {"//": "After a watched ghost's race: on to the menu, watch again, or race the same daily challenge.",
            "name": "DailyChallengeRewatch", "active": False,
            "components": [full(), {"type": "CanvasGroup"},
                           {"type": "RewatchDailyChallengeViewController", "diamondAmountText": "Card/Wallet/Amount"}],
            "children": popup_frame("REWATCH", 760, 420, kids)}


def coin_flight_template():
    """The jackpot's coins on the interface, flying on real time to the gold counter."""
    return {"//": "The daily challenge's coin flight: a burst of gold coins that fly to a counter.",
            "name": "DailyChallengeCoinFlight", "layer": "UI",
            "components": [
                {"type": "ParticleSystem",
                 "main": {"duration": 1.0, "loop": False, "startLifetime": {"min": 1.4, "max": 1.4},
                          "startSpeed": {"min": 0.0, "max": 0.0}, "startSize": {"min": 30, "max": 44},
                          "startRotation": {"min": 0.0, "max": 0.0}, "startColor": "#FFC83DFF",
                          "gravityModifier": 0.0, "simulationSpace": "World", "playOnAwake": False,
                          "useUnscaledTime": True, "maxParticles": 40},
                 "emission": {"enabled": False, "rateOverTime": 0.0},
                 "shape": {"enabled": True, "shapeType": "Circle", "radius": 60.0, "angle": 0.0},
                 "colorOverLifetime": {"enabled": False}, "randomSeed": 32},
                {"type": "ParticleToTargetEmitter", "pSystem": ".", "totalEmitCount": 20, "emitPerFrame": 2,
                 "travelDuration": 0.8, "updateTargetPositionEveryFrame": False, "curve": [[0, 0], [0.5, 0.65], [1, 1]],
                 "timeUntilParticleMoveMin": 0.05, "timeUntilParticleMoveMax": 0.35},
                {"type": "ParticleDestruction"}]}


def write_templates():
    write(T + "DailyChallengeRow.template.json", ranking_row_template())
    write(T + "DailyChallengeScreen.template.json", dc_screen_template())
    write(T + "DailyChallengeRewardRow.template.json", reward_row_template())
    write(T + "DailyChallengeRewards.template.json", rewards_popup_template())
    write(T + "DailyChallengeStatRow.template.json", stat_row_template())
    write(T + "DailyChallengeReplay.template.json", replay_popup_template(True))
    write(T + "DailyChallengeReplayNoStats.template.json", replay_popup_template(False))
    write(T + "DailyChallengePromo.template.json", promo_template())
    write(T + "DailyChallengeReward.template.json", reward_screen_template())
    write(T + "DailyChallengeRewatch.template.json", rewatch_template())
    write(T + "DailyChallengeCoinFlight.template.json", coin_flight_template())


def main():
    write_templates()
    if "--no-art" not in sys.argv:
        write_art()


if __name__ == "__main__":
    main()
