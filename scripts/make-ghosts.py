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
import json
import os
import shutil
import subprocess
import sys
import tempfile

from content_common import ROOT, write_template

RECORDINGS = os.path.join(ROOT, "IPSpecific", "Track Data", "Recordings")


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
    if "--record" in sys.argv:
        slidepark = sys.argv[sys.argv.index("--record") + 1]
        missing = [w_l for w_l in sheet_levels() if not record(slidepark, *w_l)]
        if missing:
            sys.exit(1)


if __name__ == "__main__":
    main()
