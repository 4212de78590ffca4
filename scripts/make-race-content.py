#!/usr/bin/env python3
"""Writes the race scenes ("GameEndless", "GameUserCreated"). The riders come from make-riders.py,
the in-race interface from make-race-screens.py.

Run again after changing a recipe; the output is committed.
"""
from content_common import write_json


# ------------------------------------------------------------------ scenes
def write_race_scene(scene, track_names, location):
    race = "Race"
    write_json("Scenes/" + scene + ".scene.json", {
        "//": "A race scene: the race director with the score keeper, the tracks, the background, the "
              "per-frame fan-out (woken first, before any track piece exists) and the camera rig.",
        "objects": [
            {"name": "SceneInitializer", "components": [{"type": "SceneInitializer", "SceneName": scene}]},
            {"name": race, "components": [
                {"type": "UpdatableManager"},
                {"type": "RaceLayerMatrix", "ignoredPairs": [{"first": "Ride", "second": "Character"},
                                                             {"first": "Ghost", "second": "Ride"},
                                                             {"first": "Ghost", "second": "Character"}]},
                {"type": "ScoreManager", "multiplierDuration": 2.0},
                dict({"type": "LevelManager", "TrackNames": track_names, "TrackFileLocation": location,
                      "sceneInitializer": "SceneInitializer", "PlayerTemplate": "Templates/Race/Player",
                      "scoreManager": race}, **ghost_template(scene)),
                {"type": "TrackManager", "segmentSets": ["IPSpecific/Track Data/SegmentSets/World1",
                                                         "IPSpecific/Track Data/SegmentSets/World2",
                                                         "IPSpecific/Track Data/SegmentSets/World3"]},
                {"type": "IngameBackgroundLoader", "sceneInitializer": "SceneInitializer", "DefaultWorldIndex": 1,
                 "LoadSceneMode": "Additive", "LoadAsync": True},
            ]},
            {"name": "MainCameraRig", "tag": "MainCamera", "position": [-4, 4, -12],
             "components": [
                 {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 1500,
                  "clearFlags": "Depth", "depth": 0, "cullingMask": -16385},
                 {"type": "MainCamera", "blendTransform": "MainCameraRig", "Camera": "MainCameraRig",
                  "failTimeWarp": [[0, 1], [0.08, 0.2], [1.0, 0.2], [1.6, 1]]},
                 {"type": "AudioListenerMover", "copyPosition": True, "copyRotation": True}]},
            # The ears stay apart from the rig and follow it, so the rig's own pose is the camera's alone.
            {"name": "AudioListener", "position": [-4, 4, -12],
             "components": [{"type": "AudioListener"}, {"type": "AudioListenerUtil"}]},
        ] + test_tools(scene)}, compact=False)


def ghost_template(scene):
    """Campaign levels and the daily challenge race a ghost (written by make-ghosts.py)."""
    return {"GhostPlayerTemplate": "Templates/Race/GhostPlayer"} if scene == "GameEndless" else {}


def test_tools(scene):
    """The camera test rig of a race opened on its own (the game started in the scene): C switches the
    race camera among three views of the first level's start, S shakes it. The game's own flow, which
    loads the scene from the menu, removes the rig as the scene is built."""
    if scene != "GameEndless":
        return []
    start = (0.0, 96.0, 0.0)  # where Level_1_1 starts once its track is lifted onto the ground

    def view(name, offset, rotation):
        return {"name": name, "position": [start[i] + offset[i] for i in range(3)], "rotation": list(rotation),
                "components": [{"type": "Camera", "enabled": False, "fieldOfView": 55, "nearClipPlane": 0.3,
                                "farClipPlane": 1500}]}
    rig = "TestTools/TestCameras/"
    return [{
        "name": "TestTools",
        "components": [
            {"type": "SceneObjectDestroyer", "startingSceneName": scene, "destroyIfSceneLoadedElsewhere": True},
            # Off in the file, so the views are applied only once the scene knows how it was reached.
            {"type": "SceneObjectEnabler", "target": "TestTools/TestCameras", "startingSceneName": scene,
             "toActiveState": True, "triggerIfStartingFromScene": True}],
        "children": [{
            "name": "TestCameras", "active": False,
            "components": [{"type": "TestCameras", "Cameras": [rig + "Side", rig + "High", rig + "Behind"]}],
            "children": [view("Side", (6, 4, -18), (12, 0, 0)),
                         view("High", (-12, 20, -12), (45, 45, 0)),
                         view("Behind", (-16, 5, 0), (12, 90, 0))],
        }],
    }]


def main():
    write_race_scene("GameEndless", ["Level_1_1"], "InternalFolder")
    write_race_scene("GameUserCreated", ["ucl_downloaded"], "LocalFolder")


if __name__ == "__main__":
    main()
