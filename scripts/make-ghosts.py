#!/usr/bin/env python3
"""Writes the ghost rider's template (Templates/Race/GhostPlayer) and records the campaign ghosts
("IPSpecific/Track Data/Recordings/Level_{w}_{l}.bytes"): for every level of the data sheet the game
runs that level headless with its own recorder switched on (SLIDEPARK_RECORD_GHOST), and the rider's
run becomes the level's ghost (to the finish, the game over, or where the rider stopped getting on). The headless clock is virtual, so the same build gives the same bytes.

    scripts/make-ghosts.py                        # the template only
    scripts/make-ghosts.py --record build/slidepark

Run again after changing a recipe or the race; the output is committed.
"""
import glob
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile

from content_common import ROOT, write_template

RECORDINGS = os.path.join(ROOT, "IPSpecific", "Track Data", "Recordings")

# The race screens' own look: their rect, label, image and button helpers and colours.
_spec = importlib.util.spec_from_file_location(
    "race_screens", os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-race-screens.py"))
rs = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(rs)
rect, ui, image, label, button, frame = rs.rect, rs.ui, rs.image, rs.label, rs.button, rs.frame
NAVY, SKY, AQUA, SUN, ORANGE, PINK, GREEN, WHITE = rs.NAVY, rs.SKY, rs.AQUA, rs.SUN, rs.ORANGE, rs.PINK, rs.GREEN, rs.WHITE


def curve(*keys):
    return [list(k) for k in keys]


def write_ghost_template():
    """The ghost: a kinematic body the recording moves, its two model containers, the finish trigger
    (off until the recording ends) and the sphere destructibles meet while the ghost is watched."""
    write_template("Templates/Race/GhostPlayer.template.json", {
        "name": "GhostPlayer",
        "layer": "Ghost",
        "components": [
            {"type": "Rigidbody", "mass": 1.0, "isKinematic": True},
            {"type": "SphereCollider", "enabled": False, "center": [0, 0.3, 0], "radius": 0.45},
            {"type": "GhostPlayer", "characterContainer": "CharacterContainer", "rideContainer": "RideContainer",
             "Rigidbody": ".", "SpringDynamics": "SpringBody", "ghostShader": "Custom/Ghost",
             "destructibleCollider": ".", "ghostPlayerTrigger": "GhostTrigger",
             # The end slide eases on by four units.
             "ghostBreakCurve": curve((0, 0, 0, 8), (0.5, 3.2, 2.4, 2.4), (1, 4, 0, 0)),
             "ghostDeathCurves": [
                 # Bumped up and forward, falling away below the track.
                 {"posX": curve((0, 0, 9, 9), (1, 7, 3, 3)),
                  "posY": curve((0, 0, 10, 10), (0.35, 2.2, 0, 0), (1, -6, -16, -16)),
                  "posZ": curve((0, 0), (1, 0))},
                 # Knocked sideways off the slide.
                 {"posX": curve((0, 0, 5, 5), (1, 4, 2, 2)),
                  "posY": curve((0, 0, 6, 6), (0.3, 1.4, 0, 0), (1, -4, -10, -10)),
                  "posZ": curve((0, 0, 8, 8), (1, 6, 3, 3))},
                 # Spun back over the rider's head.
                 {"posX": curve((0, 0, -4, -4), (1, -3, 0, 0)),
                  "posY": curve((0, 0, 12, 12), (0.4, 3.0, 0, 0), (1, -5, -14, -14)),
                  "posZ": curve((0, 0, -3, -3), (1, -2, 0, 0))},
             ]},
        ],
        "children": [
            {"name": "RideContainer", "position": [0, 0.28, 0]},
            {"name": "CharacterContainer", "position": [-0.2, 0.3, 0]},
            {"name": "SpringBody", "components": [
                {"type": "SpringDynamics", "target": ".", "linearLimit": 0.15, "linearSpring": 12,
                 "linearDamping": 4, "angularLimit": 0.3, "angularSpring": 10, "angularDamping": 4}]},
            {"name": "GhostTrigger", "layer": "Obstacle", "components": [
                {"type": "SphereCollider", "enabled": False, "isTrigger": True, "center": [0, 0.4, 0], "radius": 0.8},
                {"type": "GhostPlayerTrigger", "ghostCollider": "GhostTrigger", "ghostPlayer": "."}]},
        ],
    })


def write_ghost_indicator():
    """The marker over the daily challenge's ghost: name, picture and lead, held at the screen edge
    with an arrow towards the ghost."""
    arrows = {"Left": "ArrowLeft", "UpperLeft": "ArrowLeft", "BottomLeft": "ArrowLeft", "Right": "ArrowRight",
              "UpperRight": "ArrowRight", "BottomRight": "ArrowRight", "Up": "ArrowUp", "Down": "ArrowDown"}
    write_template("Templates/Online/GhostIndicator.template.json", ui(
        "GhostIndicator", rect((0, 0), (0, 0), (0, 0), (250, 84)),
        [{"type": "CanvasGroup"},
         {"type": "GUIObjectFollower", "Offset": [0, 2.4, 0], "clampToScreen": True, "rect": "."},
         {"type": "GhostIndicator", "distanceText": "Distance", "playernameText": "Name", "avatarImage": "Avatar",
          "noPictureObject": "Avatar/NoPicture", "objectFollowerScript": ".",
          "arrows": [{"direction": d, "objects": [o]} for d, o in arrows.items()]}],
        [ui("Panel", rect((0, 0), (1, 1)), [image("panel.png", "#0A3D62CC")]),
         ui("Avatar", rect((0, 0.5), (0, 0.5), (42, 0), (64, 64)), [image("frame.png", AQUA)],
            [ui("NoPicture", rect((0, 0), (1, 1)), label("?", 40, WHITE))]),
         ui("Name", rect((0, 0.5), (1, 1), (40, -2), (-96, -4)), label("", 26, WHITE, "MiddleLeft")),
         ui("Distance", rect((0, 0), (1, 0.5), (40, 2), (-96, -4)), label("0m", 28, SUN, "MiddleLeft"), active=False),
         ui("ArrowLeft", rect((0, 0.5), (0, 0.5), (-26, 0), (44, 60)), [image("arrow_left.png", SUN)], active=False),
         ui("ArrowRight", rect((1, 0.5), (1, 0.5), (26, 0), (44, 60)), [image("arrow_right.png", SUN)], active=False),
         dict(ui("ArrowUp", rect((0.5, 1), (0.5, 1), (0, 26), (44, 60)), [image("arrow_right.png", SUN)], active=False),
              rotation=[0, 0, 90]),
         dict(ui("ArrowDown", rect((0.5, 0), (0.5, 0), (0, -26), (44, 60)), [image("arrow_right.png", SUN)], active=False),
              rotation=[0, 0, -90])]))


def write_ingame_daily_challenge():
    """The head-to-head screen of a daily race: the two boxes either side of the jackpot, the start
    button before the race; the distances, winner, payout and experience bar after it."""
    def box(prefix, x, colour, own):
        p = lambda n: prefix + "/" + n
        kids = [
            ui("Panel", rect((0, 0), (1, 1)), [image("frame.png", colour)]),
            ui("Avatar", rect((0.5, 1), (0.5, 1), (-70, -70), (100, 100)), [image("frame.png", WHITE)]),
            ui("Pictures", rect((0.5, 1), (0.5, 1), (70, -70), (130, 100)), [], [
                ui("Character", rect((0, 0), (0.5, 1)), [image("star.png", WHITE)]),
                ui("Ride", rect((0.5, 0), (1, 1)), [image("turbo.png", WHITE)])]) if own else
            ui("Character", rect((0.5, 1), (0.5, 1), (40, -70), (64, 100)), [image("star.png", WHITE)]),
            ui("Name", rect((0, 1), (1, 1), (0, -150), (-30, 50)), label("", 32, WHITE)),
            ui("Gold", rect((0, 0.5), (1, 0.5), (0, -10), (-40, 60)), [], [
                ui("Icon", rect((0.5, 0.5), (0.5, 0.5), (-60, 0), (50, 50)), [image("coin.png")]),
                ui("Ante", rect((0.5, 0.5), (0.5, 0.5), (30, 0), (140, 60)), label("0", 40, SUN, "MiddleLeft"))]),
            ui("Distance", rect((0, 0.5), (1, 0.5), (0, -10), (-40, 60)), label("0 m", 44, WHITE), active=False),
            ui("GoldFly", rect((0, 0), (1, 0), (0, 60), (-40, 50)), label("", 36, SUN)),
            ui("Winner", rect((0.5, 1), (0.5, 1), (0, 10), (260, 70)), [image("button_wide.png", GREEN)],
               [ui("Label", rect((0, 0), (1, 1)), label("WINNER!", 34, WHITE))], active=False),
        ]
        if not own:
            kids.append(ui("Target", rect((0, 0.5), (1, 0.5), (0, -10), (-40, 60)), [], [
                ui("Value", rect((0, 0), (1, 1)), label("0 m", 44, SUN))], active=False))
        return ui(prefix, rect((0.5, 0.5), (0.5, 0.5), (x, 10), (360, 400)), [], kids)

    me = "."
    start, _ = button("Start", "Buttons", me, "OnStartButtonClick", "RACE!", anchor=(0.5, 0.5), pos=(0, 0),
                      size=(300, 96), colour=GREEN, caption_size=42)
    nxt, _ = button("Next", "Result/Buttons", me, "OnNextButtonClick", "NEXT", anchor=(0.5, 0.5), pos=(150, 0),
                    colour=GREEN)
    retry, _ = button("RetryFree", "Result/Buttons", me, "OnRetryButtonClick", "RETRY", anchor=(0.5, 0.5),
                      pos=(-150, 0), colour=ORANGE, icon="retry.png", active=False)
    retry_ad, _ = button("RetryAd", "Result/Buttons", me, "OnClickedRetryWithAdButtonClick", "RETRY", anchor=(0.5, 0.5),
                         pos=(-150, 0), colour=PINK, icon="video.png", active=False)
    root = ui("IngameDailyChallenge", rect((0, 0), (1, 1)), [
        {"type": "CanvasGroup"},
        {"type": "IngameDailyChallengeViewController", "playFallbackTransitionUnscaled": True,
         "nameText": "Own/Name", "anteAmountText": "Own/Gold/Ante", "distanceText": "Own/Distance",
         "goldFlyText": "Own/GoldFly", "avatarImage": "Own/Avatar", "rideImage": "Own/Pictures/Ride",
         "characterImage": "Own/Pictures/Character", "ownWinnerObject": "Own/Winner", "ownGoldContainer": "Own/Gold",
         "ownDistanceContainer": "Own/Distance",
         "otherNameText": "Other/Name", "otherAnteAmountText": "Other/Gold/Ante", "otherTargetDistance": "Other/Target/Value",
         "otherDistanceText": "Other/Distance", "otherGoldFlyText": "Other/GoldFly", "otherAvatarImage": "Other/Avatar",
         "otherCharacterImage": "Other/Character", "otherTargetDistanceObject": "Other/Target",
         "otherWinnerObject": "Other/Winner", "otherGoldContainer": "Other/Gold", "otherDistanceContainer": "Other/Distance",
         "pictureHolder": "Other/Character", "totalAnteText": "Jackpot/Value", "playerGoldAmountText": "Wallet/Value",
         "resultObject": "Result", "startButton": "Buttons/Start", "retryForFreeButton": "Result/Buttons/RetryFree",
         "retryWithAdButton": "Result/Buttons/RetryAd", "drawLabel": "Draw", "jackpotBanner": "Jackpot",
         "noFbAvatarSprite": "GUI/Online/avatar_none", "targetAvatarSprite": "GUI/Ingame/star",
         "durationInProgressBar": 0.5, "progressBarFillerMain": "Result/Bar/Main",
         "progressBarFillerSegment": "Result/Bar/Segment", "textLevelNumber": "Result/Level/Value",
         "progressBarFillerMainXPText": "Result/Bar/XP", "levelUpCurve": [[0, 0, 0, 2], [1, 1, 0, 0]]},
    ], [
        rs.dim(),
        *frame("DAILY CHALLENGE", size=(1060, 640), colour=SKY, header=PINK),
        box("Own", -330, "#1B9CFC", True),
        box("Other", 330, "#E84393", False),
        ui("Versus", rect((0.5, 0.5), (0.5, 0.5), (0, 120), (160, 90)), label("VS", 64, SUN)),
        ui("Jackpot", rect((0.5, 0.5), (0.5, 0.5), (0, 10), (230, 120)), [image("panel.png", NAVY)], [
            ui("Caption", rect((0, 0.55), (1, 1)), label("JACKPOT", 26, "#9BE7FF")),
            ui("Icon", rect((0, 0), (0, 0.55), (44, 0), (50, -10)), [image("coin.png")]),
            ui("Value", rect((0, 0), (1, 0.55), (30, 0), (-70, 0)), label("0", 42, SUN))]),
        ui("Wallet", rect((1, 1), (1, 1), (-30, -24), (260, 76), pivot=(1, 1)), [image("panel.png", NAVY)], [
            ui("Icon", rect((0, 0.5), (0, 0.5), (40, 0), (50, 50)), [image("coin.png")]),
            ui("Value", rect((0, 0), (1, 1), (40, 0), (-90, 0)), label("0", 38, SUN, "MiddleLeft"))]),
        ui("Draw", rect((0.5, 0.5), (0.5, 0.5), (0, 120), (220, 80)), [image("button_wide.png", ORANGE)],
           [ui("Label", rect((0, 0), (1, 1)), label("DRAW!", 40))], active=False),
        ui("Buttons", rect((0.5, 0), (0.5, 0), (0, 95), (900, 110)), [], [start]),
        ui("Result", rect((0, 0), (1, 1)), [], [
            ui("Level", rect((0.5, 0), (0.5, 0), (-330, 175), (70, 70)), [image("star.png", AQUA)],
               [ui("Value", rect((0, 0), (1, 1)), label("1", 30))]),
            ui("Bar", rect((0.5, 0), (0.5, 0), (40, 175), (620, 34)), [image("bar.png", NAVY)], [
                ui("Segment", rect((0, 0), (1, 1)), [image("bar.png", GREEN, extra={"fillMethod": "Horizontal", "fillAmount": 0})]),
                ui("Main", rect((0, 0), (1, 1)), [image("bar.png", SUN, extra={"fillMethod": "Horizontal", "fillAmount": 0})]),
                ui("XP", rect((0, 0), (1, 1)), label("0 XP", 22))]),
            ui("Buttons", rect((0.5, 0), (0.5, 0), (0, 95), (900, 110)), [], [retry, retry_ad, nxt]),
        ], active=False),
    ], active=False)
    write_template("Templates/Online/IngameDailyChallenge.template.json", root)


def sheet_levels():
    with open(os.path.join(ROOT, "IPSpecific", "datasheet_initial.json"), encoding="utf-8") as f:
        sheet = json.load(f)
    return [(row["worldId"], row["id"]) for row in sheet["Levels"]]


def record(slidepark, world, level):
    name = "Level_%d_%d" % (world, level)
    with tempfile.TemporaryDirectory(prefix="slidepark-ghost-") as data:
        env = dict(os.environ, SLIDEPARK_RECORD_GHOST="1")
        subprocess.run([slidepark, "--headless", "--scene", name, "--seconds", "300", "--data-dir", data],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=600)
        found = sorted(glob.glob(os.path.join(data, "Recordings", "Level_*.bytes")))
        if not found:
            print("no ghost recorded for " + name, file=sys.stderr)
            return False
        os.makedirs(RECORDINGS, exist_ok=True)
        shutil.copyfile(found[0], os.path.join(RECORDINGS, name + ".bytes"))
        return True


def main():
    write_ghost_template()
    write_ghost_indicator()
    write_ingame_daily_challenge()
    if "--record" in sys.argv:
        slidepark = sys.argv[sys.argv.index("--record") + 1]
        missing = [w_l for w_l in sheet_levels() if not record(slidepark, *w_l)]
        if missing:
            sys.exit(1)


if __name__ == "__main__":
    main()
