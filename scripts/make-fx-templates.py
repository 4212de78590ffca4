#!/usr/bin/env python3
"""Writes the self-running effect templates: water splashes a trigger can spawn (a surface burst and
a deep one that throws a second column from below) and the gold flight that carries coins from one
place on the screen to a counter. Run again after changing a recipe; the output is committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_common import write_template  # noqa: E402
from riderfx import minmax  # noqa: E402


def splash_system(name, seed, colour, size, gravity, radius):
    """A system that only emits what the splash tells it: lifetimes, sizes and speeds come per particle."""
    return {
        "name": name,
        "components": [{
            "type": "ParticleSystem",
            "main": {"duration": 1.0, "loop": False, "startLifetime": minmax(0.8, 1.2), "startSpeed": minmax(0.0),
                     "startSize": size, "startRotation": minmax(0, 360), "startColor": colour,
                     "gravityModifier": gravity, "simulationSpace": "World", "playOnAwake": False,
                     "maxParticles": 120},
            "emission": {"enabled": False, "rateOverTime": 0.0},
            "shape": {"enabled": True, "shapeType": "Circle", "radius": radius, "angle": 0.0},
            "colorOverLifetime": {"enabled": True, "start": [1, 1, 1, 1], "end": [0.85, 0.97, 1, 0]},
            "randomSeed": seed,
        }],
    }


def write_splash(path, magnitude, deep, seed):
    children = [dict(splash_system("Surface", seed, [1.0, 1.0, 1.0, 0.95], minmax(0.5, 0.8), 1.2, 0.6),
                     rotation=[90, 0, 0])]
    refs = {"SurfaceSplash": "Surface"}
    if deep:
        children.append(dict(splash_system("Deep", seed + 1, [0.75, 0.95, 1.0, 0.9], minmax(0.6, 1.0), 1.6, 0.35),
                             rotation=[90, 0, 0]))
        refs["DeepSplash"] = "Deep"
    write_template(path, {
        "name": os.path.basename(path).split(".")[0],
        "components": [dict({"type": "SplashBehaviour", "Magnitude": magnitude, "Deep": deep}, **refs)],
        "children": children,
    })


def write_gold_flight():
    """Coins on the interface (one world unit a pixel), flying on real time so a paused race still pays."""
    write_template("Templates/Effects/GoldFlight.template.json", {
        "name": "GoldFlight",
        "layer": "UI",
        "components": [
            {"type": "ParticleSystem",
             "main": {"duration": 1.0, "loop": False, "startLifetime": minmax(1.2), "startSpeed": minmax(0.0),
                      "startSize": minmax(34, 46), "startRotation": minmax(0.0), "startColor": "#FFD23FFF",
                      "gravityModifier": 0.0, "simulationSpace": "World", "playOnAwake": False,
                      "useUnscaledTime": True, "maxParticles": 30},
             "emission": {"enabled": False, "rateOverTime": 0.0},
             "shape": {"enabled": True, "shapeType": "Circle", "radius": 40.0, "angle": 0.0},
             "colorOverLifetime": {"enabled": False},
             "randomSeed": 11},
            {"type": "ParticleToTargetEmitter", "pSystem": ".", "totalEmitCount": 12, "emitPerFrame": 2,
             "travelDuration": 0.7, "updateTargetPositionEveryFrame": False,
             "curve": [[0, 0], [0.6, 0.7], [1, 1]],
             "timeUntilParticleMoveMin": 0.05, "timeUntilParticleMoveMax": 0.3},
            {"type": "ParticleDestruction"},
        ],
    })


def main():
    write_splash("Templates/Effects/Splash.template.json", 4.0, False, 31)
    write_splash("Templates/Effects/SplashBig.template.json", 10.0, True, 47)
    write_gold_flight()


if __name__ == "__main__":
    main()
