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
                {"type": "LevelManager", "TrackNames": track_names, "TrackFileLocation": location,
                 "sceneInitializer": "SceneInitializer", "PlayerTemplate": "Templates/Race/Player",
                 "scoreManager": race},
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
                 {"type": "AudioListener"},
                 {"type": "AudioListenerUtil"}]},
        ]}, compact=False)


def main():
    write_race_scene("GameEndless", ["Level_1_1"], "InternalFolder")
    write_race_scene("GameUserCreated", ["ucl_downloaded"], "LocalFolder")


if __name__ == "__main__":
    main()
