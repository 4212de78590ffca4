"""The water effects every ride carries: the effects manager and its particle systems (ripples
under the ride, hover spray at its sides, wakes, dive bubbles, turbo sparkles) and the super turbo's
trail, coloured after the ride.

make-riders.py puts `ride_effects(ride_id, colours)` under each ride template's root, and
`limb_splash_system()` with a `limb_splash(hips)` on each of LIMB_SPLASH_BONES into each character
body template; `colours` is
the ride's colour list ("#RRGGBB" strings, main colour first). References inside the objects are
written from the ride template's root, so the manager is at EFFECTS_OBJECT and a ride's
`EffectsManager` field names that path. Deterministic: the same ride gives the same objects.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_common import hex_rgb, write_json  # noqa: E402

EFFECTS_OBJECT = "Effects"
MATERIALS = "IPSpecific/Player/Materials/"

# Water is white foam over aqua; the ride's own colour only tints the spray a little.
FOAM = (1.0, 1.0, 1.0)
AQUA = (0.55, 0.9, 1.0)


def rgb(h):
    return [c / 255.0 for c in hex_rgb(h)]


def mix(a, b, t):
    return [round(a[i] + (b[i] - a[i]) * t, 4) for i in range(3)]


def rgba(c, a):
    return [round(c[0], 4), round(c[1], 4), round(c[2], 4), round(a, 4)]


def minmax(lo, hi=None):
    return {"min": lo, "max": lo if hi is None else hi}


def system(name, position, seed, *, lifetime, speed, size, colour, fade_to, gravity=0.0, rate=0.0,
           shape="Cone", radius=0.2, angle=25.0, box=None, rotation=(0, 0, 0), loop=True, max_particles=200,
           additive=False, play_on_awake=False):
    """One particle system object; `rate` 0 means it only emits when the effects manager tells it."""
    shape_module = {"enabled": True, "shapeType": shape, "radius": radius, "angle": angle}
    if box:
        shape_module["scale"] = list(box)
    return {
        "name": name,
        "position": list(position),
        "rotation": list(rotation),
        "components": [{
            "type": "ParticleSystem",
            "main": {"duration": 1.0, "loop": loop, "startLifetime": lifetime, "startSpeed": speed,
                     "startSize": size, "startRotation": minmax(0, 360), "startColor": colour,
                     "gravityModifier": gravity, "simulationSpace": "World", "playOnAwake": play_on_awake,
                     "maxParticles": max_particles},
            "emission": {"enabled": rate > 0.0, "rateOverTime": rate},
            "shape": shape_module,
            "colorOverLifetime": {"enabled": True, "start": [1, 1, 1, 1], "end": fade_to},
            "additive": additive,
            "randomSeed": seed,
        }],
    }


LIMB_SPLASH_OBJECT = "LimbSplash"
# The limbs that trail in the water when a fallen rider slides down the track.
LIMB_SPLASH_BONES = ("LeftLowerArm", "RightLowerArm", "LeftLowerLeg", "RightLowerLeg")


def limb_splash_system():
    """The spray a rider's limbs throw where they drag through the track's water, under the character
    template's root; each limb's `LimbSplash` places and aims every particle, so it emits nothing itself."""
    return system(LIMB_SPLASH_OBJECT, (0, 0, 0), 53, lifetime=minmax(0.35, 0.6), speed=minmax(0.0),
                  size=minmax(0.25, 0.45), colour=rgba(mix(FOAM, AQUA, 0.15), 0.9), fade_to=[1, 1, 1, 0],
                  gravity=1.4, shape="Sphere", radius=0.05, loop=False, max_particles=150)


def limb_splash(hips_path):
    """The component of one limb: paths are from the character template's root."""
    return {"type": "LimbSplash", "limbSplashEffect": LIMB_SPLASH_OBJECT, "hips": hips_path}


def trail_material(ride_id, colour):
    """The turbo trail's material: its "_TintColor" alpha is what the speed fade writes."""
    path = MATERIALS + ride_id + "_Trail"
    write_json(path + ".material.json", {"name": ride_id + " trail", "color": "#FFFFFF",
                                         "colors": {"_TintColor": rgba(mix(colour, FOAM, 0.35), 0.5)}})
    return path


def ride_effects(ride_id, colours):
    main = rgb(colours[0])
    second = rgb(colours[1]) if len(colours) > 1 else FOAM
    seed = sum(ord(c) for c in ride_id) * 7 + 1
    spray = mix(FOAM, main, 0.12)
    e = EFFECTS_OBJECT + "/"
    children = [
        # A widening ring of foam where the ride sits on the water.
        system("Ripple", (0, -0.25, 0), seed + 1, lifetime=minmax(0.5, 0.8), speed=minmax(0.6, 1.2),
               size=minmax(1.1, 1.7), colour=rgba(mix(FOAM, AQUA, 0.15), 0.8), fade_to=[1, 1, 1, 0],
               shape="Circle", radius=0.6, rotation=(90, 0, 0)),
        # Spray thrown up and out from both sides.
        system("HoverLeft", (0, -0.2, -0.6), seed + 2, lifetime=minmax(0.4, 0.7), speed=minmax(3.0, 5.0),
               size=minmax(0.35, 0.6), colour=rgba(spray, 1.0), fade_to=[1, 1, 1, 0], gravity=1.6,
               radius=0.2, angle=30, rotation=(-55, 180, 0)),
        system("HoverRight", (0, -0.2, 0.6), seed + 3, lifetime=minmax(0.4, 0.7), speed=minmax(3.0, 5.0),
               size=minmax(0.35, 0.6), colour=rgba(spray, 1.0), fade_to=[1, 1, 1, 0], gravity=1.6,
               radius=0.2, angle=30, rotation=(-55, 0, 0)),
        # Wakes are placed at the contact by the manager (which also sizes them) and left behind.
        system("Wake", (-0.4, -0.25, 0), seed + 4, lifetime=minmax(0.8, 1.2), speed=minmax(0.4, 1.0),
               size=minmax(0.8, 1.2), colour=rgba(mix(FOAM, AQUA, 0.2), 0.9), fade_to=[0.85, 0.97, 1, 0],
               gravity=0.3, shape="Hemisphere", radius=0.25, max_particles=400),
        # Bubbles rising around a diving rider.
        system("DiveBubbles", (0, 0.1, 0), seed + 5, lifetime=minmax(0.6, 1.2), speed=minmax(0.4, 1.0),
               size=minmax(0.12, 0.28), colour=rgba(mix(FOAM, AQUA, 0.4), 0.9), fade_to=[1, 1, 1, 0],
               gravity=-0.6, rate=45.0, shape="Sphere", radius=0.6),
        # Glints in the ride's colours behind the super turbo.
        system("TurboSparkles", (-0.7, 0.25, 0), seed + 6, lifetime=minmax(0.35, 0.7), speed=minmax(0.8, 2.2),
               size=minmax(0.25, 0.5), colour=rgba(mix(second, FOAM, 0.35), 1.0),
               fade_to=rgba(mix(main, FOAM, 0.3), 0.0), rate=80.0, shape="Sphere", radius=0.45, additive=True),
        {
            "name": "TurboTrail",
            "position": [-0.6, 0.15, 0],
            "components": [{
                "type": "TrailRenderer", "enabled": False, "sharedMaterials": [trail_material(ride_id, main)],
                "time": 0.5, "minVertexDistance": 0.06, "startWidth": 1.0, "endWidth": 0.15,
                "startColor": rgba(mix(main, FOAM, 0.25), 1.0), "endColor": rgba(mix(second, FOAM, 0.5), 0.0)}],
        },
    ]
    manager = {
        "type": "RideEffectsManager",
        "hoverSystems": [e + "HoverLeft", e + "HoverRight"],
        "RippleSystem": e + "Ripple",
        "WakeSystem": e + "Wake",
        "DiveBubbleSystem": e + "DiveBubbles",
        "UseCustomWakeMeshEmitter": False,
        "TurboTrailSystem": e + "TurboTrail",
        "TurboSparkleSystem": e + "TurboSparkles",
        "rideTrailRenderers": [e + "TurboTrail"],
    }
    return [{"name": EFFECTS_OBJECT, "components": [manager], "children": children}]


if __name__ == "__main__":
    import json
    print(json.dumps(ride_effects(sys.argv[1] if len(sys.argv) > 1 else "RI_Tube", ["#FF4F79", "#FFFFFF"]),
                     indent=1))
