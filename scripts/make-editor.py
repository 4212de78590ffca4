#!/usr/bin/env python3
"""Writes the level editor: the "LevelEditor" scene (the race director in editor mode, the tracks,
the world background, the build area with its frame, the editor camera and the editor screen with
its buttons, counter, tutorial overlay, piece palette and handles), the palette cell template, the
palette's piece drawings and the editor's own art under GUI/LevelEditor.

Deterministic: run again after changing a recipe; the output is committed.
"""
import importlib.util
import math
import os

from content_common import ROOT, hex_rgb, write_json, write_png, write_template

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("race_screens", os.path.join(HERE, "make-race-screens.py"))
rs = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(rs)

SCENE = "LevelEditor"
ART = "GUI/LevelEditor/"
PIECE_ICONS = ART + "Pieces/"
CANVAS = "EditorCanvas"
ME = CANVAS + "/LevelEditor"
CELL = "Templates/Editor/PaletteCell"

NAVY, SKY, AQUA, SUN, ORANGE, PINK, GREEN, WHITE = (rs.NAVY, rs.SKY, rs.AQUA, rs.SUN, rs.ORANGE, rs.PINK,
                                                    rs.GREEN, rs.WHITE)
# Palette pieces: the editor's side view of each (x right, y up, over [-1, 1]).
PIECES = ["Straight", "StraightLong", "CurveLeft", "CurveRight", "SlopeDown", "SlopeUp", "RampJump", "Halfpipe",
          "Tunnel", "CheckPoint", "SplashPool", "Loop", "Start", "Finish"]


# ------------------------------------------------------------------ art
def _seg_dist(px, py, ax, ay, bx, by):
    ex, ey = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey or 1e-9)))
    return math.hypot(px - ax - ex * t, py - ay - ey * t)


def _arc(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n)) for i in range(n + 1)]


def piece_paths(name):
    """The slide's centre line in the icon, one or more polylines, and extras (flags, pools, arches)."""
    extras = []
    if name == "Straight":
        paths = [[(-0.55, 0.0), (0.55, 0.0)]]
    elif name == "StraightLong":
        paths = [[(-0.8, 0.0), (0.8, 0.0)]]
    elif name == "CurveLeft":
        paths = [_arc(-0.7, 0.7, 1.2, -math.pi / 2, 0.0)]
        paths = [[(x + 0.1, y - 0.2) for x, y in paths[0]]]
    elif name == "CurveRight":
        paths = [_arc(0.7, 0.7, 1.2, math.pi, 3 * math.pi / 2)]
        paths = [[(x - 0.1, y - 0.2) for x, y in paths[0]]]
    elif name == "SlopeDown":
        paths = [[(-0.75, 0.45), (-0.45, 0.4), (0.45, -0.4), (0.75, -0.45)]]
    elif name == "SlopeUp":
        paths = [[(-0.75, -0.45), (-0.45, -0.4), (0.45, 0.4), (0.75, 0.45)]]
    elif name == "RampJump":
        paths = [[(-0.8, -0.3), (-0.1, -0.3)] + _arc(-0.1, 0.5, 0.8, -math.pi / 2, -math.pi / 4, 10)]
        extras.append(("spark", 0.55, 0.35))
    elif name == "Halfpipe":
        paths = [_arc(0.0, 0.35, 0.75, math.pi, 2 * math.pi)]
    elif name == "Tunnel":
        paths = [[(-0.75, -0.3), (0.75, -0.3)]]
        extras.append(("arch", 0.0, -0.3))
    elif name == "CheckPoint":
        paths = [[(-0.75, -0.35), (0.75, -0.35)]]
        extras.append(("flag", 0.0, -0.35))
    elif name == "SplashPool":
        paths = [[(-0.8, 0.35), (-0.2, 0.0)]]
        extras.append(("pool", 0.3, -0.35))
    elif name == "Loop":
        paths = [[(-0.8, -0.55), (0.0, -0.55)] + _arc(0.0, 0.0, 0.55, -math.pi / 2, 3 * math.pi / 2 - 0.3, 32)]
    elif name == "Start":
        paths = [[(-0.2, 0.0), (0.75, 0.0)]]
        extras.append(("gate", -0.35, 0.0, GREEN))
    else:  # Finish
        paths = [[(-0.75, 0.0), (0.2, 0.0)]]
        extras.append(("gate", 0.35, 0.0, PINK))
    return paths, extras


def write_piece_icon(name):
    size = 128
    paths, extras = piece_paths(name)
    top, bottom = hex_rgb("#BDF4FF"), hex_rgb("#5BC8F5")
    rim, water, foam = hex_rgb(ORANGE), hex_rgb("#1E90FF"), hex_rgb("#E8FBFF")
    navy = hex_rgb(NAVY)
    bg = rs.rounded_box(0.94, 0.94, 0.22)

    def pixel(x, y):
        u = (x + 0.5) / size * 2 - 1
        v = 1 - (y + 0.5) / size * 2
        d_bg = bg(u, v)
        if d_bg > 0.02:
            return (0, 0, 0, 0)
        t = (v + 1) / 2
        c = [bottom[i] + (top[i] - bottom[i]) * t for i in range(3)]
        if d_bg > -0.05:
            c = navy
        for kind, *args in extras:
            if kind == "pool":
                px, py = args
                dp = rs.rounded_box(0.42, 0.22, 0.12)(u - px, v - py)
                if dp < 0:
                    c = hex_rgb("#FF9F1C") if dp > -0.06 else (hex_rgb("#42B4FF") if v < py + 0.08 else c)
            elif kind == "arch":
                px, py = args
                r = math.hypot(u - px, v - py)
                if v >= py and 0.45 < r < 0.62:
                    c = hex_rgb(PINK)
            elif kind == "flag":
                px, py = args
                if abs(u - px) < 0.04 and py < v < py + 0.8:
                    c = navy
                if 0.0 < u - px < 0.4 and py + 0.45 < v < py + 0.8:
                    c = hex_rgb(SUN) if (int((u - px) * 10) + int(v * 10)) % 2 else WHITE_RGB
            elif kind == "gate":
                px, py, colour = args
                if (abs(abs(u - px) - 0.0) < 0.05 and py - 0.35 < v < py + 0.6) or \
                        (abs(u - px) < 0.25 and py + 0.5 < v < py + 0.68):
                    c = hex_rgb(colour)
            elif kind == "spark":
                px, py = args
                if math.hypot(u - px, v - py) < 0.12:
                    c = hex_rgb(SUN)
        d = min(_seg_dist(u, v, *p[i], *p[i + 1]) for p in paths for i in range(len(p) - 1))
        if d < 0.16:
            c = rim
        if d < 0.11:
            c = water
        if d < 0.035:
            c = foam
        return (c[0], c[1], c[2], 255)
    write_png(PIECE_ICONS + name + ".png", size, size, pixel)


WHITE_RGB = (255, 255, 255)


def write_art():
    for name in PIECES:
        write_piece_icon(name)
    # The move handle: four arrows round a dot; the rotate handle: a ring arrow.
    arrow = []
    for a in range(4):
        ang = a * math.pi / 2
        ca, sa = math.cos(ang), math.sin(ang)

        def tri(ca=ca, sa=sa):
            p = [(0.95, 0.0), (0.55, 0.3), (0.55, -0.3)]
            q = [(x * ca - y * sa, x * sa + y * ca) for x, y in p]
            return rs.triangle(*q[0], *q[1], *q[2])
        arrow.append(tri())

    def bar(u, v):
        return min(rs.rounded_box(0.6, 0.1, 0.05)(u, v), rs.rounded_box(0.1, 0.6, 0.05)(u, v))
    rs.sdf_png(ART + "move.png", 128, rs.union(rs.circle(0.22), bar, *arrow), fill=(255, 255, 255), border=0.08)
    # The rotate handle is a ring round the pivot with arrow heads on both sides: it turns the piece
    # about the point the finger circles.
    rs.sdf_png(ART + "rotate.png", 256, rs.union(rs.ring_arc(0.8, 0.92, -2.9, -0.25), rs.ring_arc(0.8, 0.92, 0.25, 2.9),
                                                rs.triangle(0.99, 0.02, 0.73, 0.02, 0.86, 0.3),
                                                rs.triangle(-0.99, -0.02, -0.73, -0.02, -0.86, -0.3)),
               fill=(255, 255, 255), border=0.035)
    rs.sdf_png(ART + "handle_disc.png", 128, rs.circle(0.94), fill=(255, 255, 255), border=0.07)
    rs.sdf_png(ART + "trash.png", 96, rs.union(rs.rounded_box(0.5, 0.08, 0.03),
                                              lambda u, v: rs.rounded_box(0.38, 0.5, 0.08)(u, v + 0.2),
                                              lambda u, v: rs.rounded_box(0.15, 0.08, 0.03)(u, v - 0.14)))
    rs.sdf_png(ART + "globe.png", 96, rs.subtract(rs.circle(0.8), rs.union(
        lambda u, v: rs.rounded_box(0.9, 0.04, 0.02)(u, v), lambda u, v: rs.rounded_box(0.04, 0.9, 0.02)(u, v))))
    rs.sdf_png(ART + "broom.png", 96, rs.union(rs.triangle(-0.6, -0.8, 0.6, -0.8, 0.0, -0.1),
                                              rs.rounded_box(0.08, 0.7, 0.04)))
    rs.sdf_png(ART + "disk.png", 96, rs.subtract(rs.rounded_box(0.7, 0.7, 0.12),
                                                lambda u, v: rs.rounded_box(0.35, 0.2, 0.04)(u, v - 0.35)))
    write_json(ART + "Frame.material.json", {"color": ORANGE, "shader": "Unlit/Color", "name": "Level Editor Frame"})


# ------------------------------------------------------------------ interface
def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=None):
    return rs.rect(amin, amax, pos, size, pivot)


def ui(name, r, comps=(), kids=(), active=None):
    return rs.ui(name, r, comps, kids, active)


def img(sprite, colour=WHITE, raycast=False):
    return {"type": "Image", "sprite": sprite, "color": colour, "raycastTarget": raycast}


def label(value, size, colour=WHITE, align="MiddleCenter"):
    return rs.text(value, size, colour, align)


def button(name, parent, method, caption, anchor, pos, size, colour, icon=None, active=None):
    path = parent + "/" + name
    kids = []
    if icon:
        kids.append(ui("Icon", rect((0, 0.5), (0, 0.5), (40, 0), (48, 48)), [img(icon)]))
        kids.append(ui("Label", rect((0, 0), (1, 1), (24, 0), (-56, 0)), label(caption, 28)))
    else:
        kids.append(ui("Label", rect((0, 0), (1, 1), (0, 0), (-16, 0)), label(caption, 28)))
    return ui(name, rect(anchor, anchor, pos, size),
              [img("GUI/Ingame/button_wide.png", colour, True), {"type": "Button"},
               {"type": "MGButtonAudio", "clickSound": "sfx_gui_button"},
               {"type": "MGButtonAction", "onClick": [{"mTarget": path, "mMethodName": "OnClick"},
                                                      {"mTarget": ME, "mMethodName": method}]}],
              kids, active)


def top_bar():
    bar = ME + "/TopBar"
    kids = [
        button("Back", bar, "OnBackButtonClick", "BACK", (0, 0.5), (95, 0), (170, 72), PINK, "GUI/Ingame/home.png"),
        button("World", bar, "OnWorldSelectButtonClick", "WORLD", (0, 0.5), (280, 0), (180, 72), AQUA,
               ART + "globe.png"),
        ui("Counter", rect((0.5, 0.5), (0.5, 0.5), (-40, 0), (200, 72)), [img("GUI/Ingame/panel.png", NAVY)], [
            ui("Caption", rect((0, 0.55), (1, 1)), label("PIECES", 18, "#9BE7FF")),
            ui("Value", rect((0, 0), (1, 0.7)), label("0 / 100", 32, SUN)),
        ]),
        button("Clear", bar, "OnClearLevelButtonClick", "CLEAR", (1, 0.5), (-500, 0), (170, 72), ORANGE,
               ART + "broom.png"),
        button("Save", bar, "OnSaveLevelButtonClick", "SAVE", (1, 0.5), (-315, 0), (170, 72), GREEN, ART + "disk.png"),
        button("Test", bar, "OnPlayTestButtonClick", "TEST", (1, 0.5), (-110, 0), (190, 80), SKY, "GUI/Ingame/play.png"),
    ]
    return ui("TopBar", rect((0, 1), (1, 1), (0, -52), (0, 104)), [img("GUI/Ingame/panel.png", "#0A3D62B0")], kids)


def palette():
    pal = ME + "/Palette"
    return ui("Palette", rect((0, 0), (0, 1), (88, -52), (168, -104)),
              [img("GUI/Ingame/panel.png", "#0A3D62C0", True), {"type": "RectMask2D"},
               {"type": "ScrollRect", "content": pal + "/Content", "viewport": pal, "horizontal": False,
                "vertical": True},
               {"type": "VirtualList", "scrollDirection": "Vertical", "spacing": 8, "paddingStart": 8, "paddingEnd": 8},
               {"type": "LevelEditorTableViewHandler", "cellViewSize": 240, "list": pal, "viewController": ME,
                "cellTemplate": CELL}],
              [ui("Content", rect((0, 1), (1, 1), (0, 0), (0, 0), pivot=(0.5, 1)))])


def manipulator():
    man = ME + "/Manipulator"
    move = ui("MoveHandle", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (112, 112)),
              [img(ART + "handle_disc.png", "#FF9F1CE0", True), {"type": "MoveHandle", "viewController": ME}],
              [ui("Arrows", rect((0, 0), (1, 1), (0, 0), (-24, -24)), [img(ART + "move.png", WHITE)])])
    rot = ui("RotateHandle", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (260, 260)),
             [{"type": "CanvasGroup"}, img(ART + "rotate.png", "#FF4F79", True),
              {"type": "RotateHandle", "viewController": ME, "Snap": 15, "canvasGroup": man + "/RotateHandle"}])
    return ui("Manipulator", rect((0, 0), (0, 0), (0, 0), (0, 0)),
              [{"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
               {"type": "Manipulator", "MoveHandle": man + "/MoveHandle", "RotateHandle": man + "/RotateHandle"}],
              [rot, move])


def tutorial():
    tut = ME + "/Tutorial"
    steps = ("Pull pieces sideways out of the palette onto the level.\n"
             "Drag the orange arrows to move a piece, circle the pink ring to turn it.\n"
             "Link the slide from START to FINISH, then press TEST!")
    return ui("Tutorial", rect((0, 0), (1, 1)), [img("GUI/Ingame/panel.png", "#0A3D6299", True)], [
        ui("Frame", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 420)), [img("GUI/Ingame/frame.png", SKY)]),
        ui("Header", rect((0.5, 0.5), (0.5, 0.5), (0, 190), (620, 96)), [img("GUI/Ingame/button_wide.png", PINK)]),
        ui("Title", rect((0.5, 0.5), (0.5, 0.5), (0, 190), (620, 96)), label("BUILD YOUR SLIDE", 46)),
        ui("Steps", rect((0.5, 0.5), (0.5, 0.5), (0, 20), (820, 220)), label(steps, 28)),
        button("GotIt", tut, "OnTutorialOverlayClick", "GOT IT!", (0.5, 0.5), (0, -150), (280, 84), GREEN),
    ])


def editor_screen():
    input_area = ui("InputArea", rect((0, 0), (1, 1)), [{"type": "LevelEditorInput", "viewController": ME,
                                                         "ZoomLevel": -5, "MinZoomLevel": -7, "MaxZoomLevel": 0}])
    delete = button("Delete", ME, "OnDeletePieceButtonClick", "DELETE", (1, 0), (-120, 70), (200, 80), PINK,
                    ART + "trash.png", active=False)
    vc = {"type": "LevelEditorViewController", "playFallbackTransitionUnscaled": True,
          "TutorialObjects": [ME + "/Tutorial"], "EditorCamera": "EditorCamera", "InputArea": ME + "/InputArea",
          "PaletteScrollView": ME + "/Palette", "Manipulator": ME + "/Manipulator", "DeleteButton": ME + "/Delete",
          "textAmountLeftValue": ME + "/TopBar/Counter/Value", "selectWorldViewController": CANVAS + "/SelectWorld"}
    return ui("LevelEditor", rect((0, 0), (1, 1)), [{"type": "CanvasGroup"}, vc],
              [input_area, manipulator(), palette(), top_bar(), delete, tutorial()])


def palette_cell():
    return {
        "//": "A palette cell: the piece's drawing, its name and a badge with how many are left.",
        "name": "PaletteCell",
        "components": [
            rect((0.5, 1), (0.5, 1), (0, 0), (152, 240)),
            img("GUI/Ingame/panel.png", "#FFFFFF40", True),
            {"type": "LevelEditorTableViewCell", "cellIdentifier": CELL, "backgroundImageGraphic": "Icon",
             "nameTextGraphic": "Name", "amountTextGraphic": "Badge/Amount", "objectAmount": "Badge"},
        ],
        "children": [
            ui("Icon", rect((0.5, 1), (0.5, 1), (0, -78), (136, 136)), [img(PIECE_ICONS + "Straight", WHITE, True)]),
            ui("Name", rect((0, 0), (1, 0), (0, 52), (-8, 64)), label("", 22)),
            ui("Badge", rect((1, 1), (1, 1), (-32, -26), (56, 56)), [img("GUI/Ingame/button.png", SUN)], [
                ui("Amount", rect((0, 0), (1, 1)), rs.text("0", 24, NAVY, "MiddleCenter", outline=None)),
            ]),
        ],
    }


# ------------------------------------------------------------------ scene
def scene():
    race_cam = [-4, 4, -12]
    frame = {"name": "BuildArea", "components": [
        {"type": "MeshFilter"},
        {"type": "MeshRenderer", "sharedMaterials": [ART + "Frame"], "castShadows": False},
        {"type": "LevelEditorBounds", "width": 2, "meshFilter": "BuildArea"},
        {"type": "LevelEditorOnlyMesh", "renderers": ["BuildArea"]},
    ]}
    return {
        "//": "The level editor: the race director in editor mode on the player's local level (or the template), "
              "the build area and its camera, and the editor screen that the in-race display pushes.",
        "objects": [
            {"name": "SceneInitializer", "components": [{"type": "SceneInitializer", "SceneName": SCENE}]},
            {"name": "Race", "components": [
                {"type": "UpdatableManager"},
                {"type": "RaceLayerMatrix", "ignoredPairs": [{"first": "Ride", "second": "Character"},
                                                            {"first": "Ghost", "second": "Ride"},
                                                            {"first": "Ghost", "second": "Character"}]},
                {"type": "ScoreManager", "multiplierDuration": 2.0},
                {"type": "LevelManager", "isLevelEditor": True, "IsLevelEditor": True, "TrackNames": ["TEMPLATE"],
                 "TrackFileLocation": "LocalFolder", "sceneInitializer": "SceneInitializer",
                 "PlayerTemplate": "Templates/Race/Player", "scoreManager": "Race"},
                {"type": "TrackManager", "segmentSets": ["IPSpecific/Track Data/SegmentSets/World%d" % i
                                                         for i in (1, 2, 3)]},
                {"type": "IngameBackgroundLoader", "sceneInitializer": "SceneInitializer", "DefaultWorldIndex": 1,
                 "LoadSceneMode": "Additive", "LoadAsync": True},
                # The loader takes the world the player chose for the level.
                {"type": "LevelEditorBackground", "loader": "Race"},
            ]},
            {"name": "MainCameraRig", "tag": "MainCamera", "position": race_cam, "components": [
                {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 1500,
                 "clearFlags": "Depth", "depth": 0, "cullingMask": -16385},
                {"type": "MainCamera", "blendTransform": "MainCameraRig", "Camera": "MainCameraRig",
                 "failTimeWarp": [[0, 1], [0.08, 0.2], [1.0, 0.2], [1.6, 1]]},
                {"type": "AudioListenerMover", "copyPosition": True, "copyRotation": True},
            ]},
            {"name": "AudioListener", "position": race_cam,
             "components": [{"type": "AudioListener"}, {"type": "AudioListenerUtil"}]},
            # Pan and zoom move this camera; the camera director keeps the main camera on it.
            {"name": "EditorCamera", "position": [0, 150, -75.9375], "components": [
                {"type": "Camera", "enabled": False, "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 1500},
                {"type": "LevelEditorCamera"},
            ]},
            frame,
            {"name": CANVAS, "layer": "UI", "components": [
                {"type": "Canvas", "sortingOrder": 20},
                {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
                 "matchWidthOrHeight": 0.5},
                {"type": "GraphicRaycaster"}],
             # The world button's chooser, the level creator's (scripts/make-creator.py), swapping the backdrop here.
             "children": [editor_screen(),
                          {"template": "Templates/LevelCreator/SelectWorld", "name": "SelectWorld", "active": False}]},
        ]}


def main():
    write_art()
    write_template(CELL + ".template.json", palette_cell())
    write_json("Scenes/" + SCENE + ".scene.json", scene(), compact=False)


if __name__ == "__main__":
    main()
