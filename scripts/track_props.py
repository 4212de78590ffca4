"""The moving and triggered things beside and over the slides: water wheels turning in their troughs,
fountains that spray on their own and burst (throwing a water drop at the rider) as the rider passes,
buckets that swing on a gallows and tip a pour onto the rider, water jets that push the rider along,
and camera spots that cut to a fixed camera (with a slow motion over the jumps). make-riders.py calls
write_all() with its mesh helpers; track_items.py places the pieces. Deterministic."""
import math

from content_common import cylinder_mesh, sphere_mesh, write_json, write_template
from riderfx import minmax, system

PIECES = "IPSpecific/Track Data/Pieces"
PROPS = "IPSpecific/Track Data/Props"
MATS = "IPSpecific/Track Data/Materials"

COLOURS = {
    "WheelRim": "#2E86FF", "WheelPaddleA": "#FFD23F", "WheelPaddleB": "#FF4F79", "WheelHub": "#FFFFFF",
    "PropPost": "#F4F0E8", "FountainBasin": "#2FC4FF", "FountainSpout": "#FF8A1E", "BucketBody": "#FF3B30",
    "BucketBand": "#FFFFFF", "GallowsWood": "#FFD21F", "Rope": "#B07A45", "JetNozzle": "#7A4DFF",
    "JetTip": "#FFFFFF",
}
WATER = [0.35, 0.85, 1.0, 0.6]
SPRAY = [0.55, 0.88, 1.0, 0.95]
SPRAY_FADE = [0.8, 0.95, 1.0, 0.0]
SPLASH_SOUND = "sfx_player_ridesplashimpact"
# Slow motion over a jump: down to a third within 0.15 s of real time, back to normal by 1.3 s.
JUMP_WARP = [[0, 1], [0.15, 0.35], [0.85, 0.35], [1.3, 1]]
# The fountain's bowl stands this high, above the slide's far rim.
FOUNTAIN_HEIGHT = 1.2


def mat(name):
    return MATS + "/" + name


def prop(name, mesh, material, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), comps=(), children=()):
    node = {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "sharedMesh": PROPS + "/" + mesh},
                           {"type": "MeshRenderer", "sharedMaterials": [mat(material)]}] + list(comps)}
    if children:
        node["children"] = list(children)
    return node


def piece(name, ui_name, children, resettable=()):
    comp = {"type": "Piece", "UIName": ui_name, "fixtureType": "None", "fixtureRotation": False,
            "AvailableInEditor": False}
    if resettable:
        comp["ResettableComponents"] = list(resettable)
    return {"name": name, "components": [comp], "children": children}


def look(eye, target):
    """Euler angles (degrees) of a camera at eye looking at target: pitch down positive, yaw towards +x."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


def volume(name, center, size, comps, position=(0, 0, 0)):
    return {"name": name, "position": list(position),
            "components": [{"type": "BoxCollider", "isTrigger": True, "center": list(center), "size": list(size)}]
            + list(comps)}


def spray(name, position, rotation, rate, speed, seed, size=(0.18, 0.34), lifetime=(0.7, 1.1), angle=8.0,
          play=True, max_particles=240):
    return system(name, position, seed, lifetime=minmax(*lifetime), speed=minmax(*speed), size=minmax(*size),
                  colour=SPRAY, fade_to=SPRAY_FADE, gravity=1.0, rate=rate, radius=0.08, angle=angle,
                  rotation=rotation, max_particles=max_particles, play_on_awake=play)


# ------------------------------------------------------------------ meshes
def write_meshes(striped_torus, rounded_box_mesh):
    def torus_mesh(*args, **kw):
        """One colour all round (the riders' rings come in two striped sub-meshes)."""
        m = striped_torus(*args, **kw)
        m["subMeshes"] = [sum(m["subMeshes"], [])]
        return m
    write_json(PROPS + "/WheelRim.mesh.json", torus_mesh(2.1, 0.13, rings=48, sides=10, name="WheelRim"))
    write_json(PROPS + "/WheelPaddle.mesh.json", rounded_box_mesh(0.08, 0.38, 0.5, 0.4, rings=8, sides=12,
                                                                   name="WheelPaddle"))
    write_json(PROPS + "/Spoke.mesh.json", cylinder_mesh(0.08, 0.08, 0.0, 2.05, 8, name="Spoke"))
    write_json(PROPS + "/Hub.mesh.json", cylinder_mesh(0.3, 0.3, -0.6, 0.6, 16, name="Hub"))
    write_json(PROPS + "/PropPost.mesh.json", cylinder_mesh(0.12, 0.12, -9.0, 0.0, 10, name="PropPost"))
    write_json(PROPS + "/WheelTrough.mesh.json", rounded_box_mesh(2.8, 0.35, 0.8, 0.3, rings=8, sides=16,
                                                                   name="WheelTrough"))
    write_json(PROPS + "/WaterSlab.mesh.json", rounded_box_mesh(2.62, 0.04, 0.66, 0.2, rings=4, sides=12,
                                                                 name="WaterSlab"))
    write_json(PROPS + "/FountainRing.mesh.json", torus_mesh(1.15, 0.2, rings=32, sides=12, name="FountainRing"))
    write_json(PROPS + "/FountainBowl.mesh.json", cylinder_mesh(1.2, 0.7, -0.45, 0.0, 28, name="FountainBowl"))
    write_json(PROPS + "/FountainWater.mesh.json", cylinder_mesh(1.1, 1.1, -0.02, 0.0, 28, name="FountainWater"))
    write_json(PROPS + "/FountainColumn.mesh.json", cylinder_mesh(0.16, 0.22, 0.0, 1.1, 14, name="FountainColumn"))
    write_json(PROPS + "/Ball.mesh.json", sphere_mesh(0.26, rings=8, sides=14, name="Ball"))
    write_json(PROPS + "/Bucket.mesh.json", cylinder_mesh(0.48, 0.66, -0.55, 0.4, 22, name="Bucket"))
    write_json(PROPS + "/BucketBand.mesh.json", torus_mesh(0.66, 0.07, rings=28, sides=8, name="BucketBand"))
    write_json(PROPS + "/Beam.mesh.json", rounded_box_mesh(0.14, 0.14, 1.45, 0.4, rings=6, sides=10, name="Beam"))
    write_json(PROPS + "/Rope.mesh.json", cylinder_mesh(0.025, 0.025, -1.25, 0.0, 6, name="Rope"))
    write_json(PROPS + "/Nozzle.mesh.json", cylinder_mesh(0.2, 0.12, 0.0, 0.6, 14, name="Nozzle"))
    write_json(PROPS + "/NozzleTip.mesh.json", torus_mesh(0.12, 0.05, rings=16, sides=8, name="NozzleTip"))
    for name, colour in COLOURS.items():
        write_json(mat(name) + ".material.json", {"name": name, "color": colour})
    write_json(mat("PropWater") + ".material.json",
               {"name": "PropWater", "color": WATER, "colors": {"_EmissionColor": [0.05, 0.2, 0.3, 1]}})


# ------------------------------------------------------------------ water wheel
def water_wheel():
    """A wheel behind the slide, turning in a trough of water; its axle runs across the slide (z)."""
    cx, cy, cz = 0.0, 2.6, 4.4
    parts = [prop("Rim", "WheelRim", "WheelRim", rotation=(90, 0, 0), position=(0, 0, 0.42)),
             prop("RimBack", "WheelRim", "WheelRim", rotation=(90, 0, 0), position=(0, 0, -0.42)),
             prop("Hub", "Hub", "WheelHub", rotation=(90, 0, 0))]
    for k in range(8):
        a = 360.0 * k / 8
        r = math.radians(a)
        parts.append(prop("Spoke%d" % k, "Spoke", "WheelHub", rotation=(0, 0, a - 90)))
        parts.append(prop("Paddle%d" % k, "WheelPaddle", "WheelPaddleA" if k % 2 else "WheelPaddleB",
                          position=(round(2.2 * math.cos(r), 4), round(2.2 * math.sin(r), 4), 0),
                          rotation=(0, 0, a - 90)))
    wheel = {"name": "Wheel", "position": [cx, cy, cz],
             "components": [{"type": "SpitRoast_02", "RPS": -0.22, "Axis": [0, 0, 1], "Space": "Self"}],
             "children": parts}
    stand = [prop("Post%s" % s, "PropPost", "PropPost", position=(0, cy, cz + dz)) for s, dz in (("F", -0.7), ("B", 0.7))]
    stand.append(prop("Axle", "Hub", "PropPost", position=(0, cy, cz), rotation=(90, 0, 0), scale=(0.45, 1.35, 0.45)))
    low = cy - 2.45  # the lowest paddle dips into the trough's water
    trough = [prop("Trough", "WheelTrough", "FountainBasin", position=(0, low - 0.3, cz)),
              prop("Water", "WaterSlab", "PropWater", position=(0, low + 0.02, cz)),
              spray("Drips", (2.3, low + 0.4, cz), (-60, 90, 0), 18, (1.0, 2.0), 41, size=(0.12, 0.22))]
    return piece("WaterWheel", "Water wheel", [wheel] + stand + trough)


# ------------------------------------------------------------------ fountain
def fountain():
    """A round fountain behind the slide: a low spray all the time, a tall burst every few seconds and
    whenever the rider passes, which also throws a drop of water over the slide."""
    cz, h = 4.2, FOUNTAIN_HEIGHT
    up = (-90, 0, 0)
    basin = [prop("Bowl", "FountainBowl", "FountainBasin", position=(0, h - 0.1, cz)),
             prop("Ring", "FountainRing", "WheelHub", position=(0, h - 0.1, cz)),
             prop("Water", "FountainWater", "PropWater", position=(0, h - 0.2, cz)),
             prop("Pedestal", "PropPost", "PropPost", position=(0, h - 0.55, cz), scale=(2.2, 1, 2.2)),
             prop("Column", "FountainColumn", "FountainSpout", position=(0, h - 0.2, cz)),
             spray("Spray", (0, h + 0.95, cz), up, 60, (3.0, 4.0), 51, size=(0.25, 0.45), angle=14)]
    spout = prop("Spout", "Ball", "FountainSpout", position=(0, h + 1.0, cz), scale=(0.8, 0.6, 0.8), comps=[
        {"type": "Animation", "clipPath": PROPS + "/SpoutPop.clip", "playAutomatically": False},
        {"type": "TriggerableAnimation", "Animation": "Spout", "Duration": 1.2, "Cooldown": 0.8}])
    burst = spray("Burst", (0, h + 1.05, cz), up, 160, (6.5, 8.5), 52, size=(0.3, 0.55), angle=7, play=False,
                  max_particles=360)
    burst["components"].append({"type": "TriggerableParticleSystem", "ParticleSystem": "Burst",
                                "Duration": 1.2, "Cooldown": 0.8, "Interval": 4.0})
    # The drop flies out towards the slide and up (its local x: 40 degrees up, towards -z).
    thrower = {"name": "Thrower", "position": [0, h + 1.3, cz], "rotation": [0, 90, 40], "components": [
        {"type": "TriggerableSplashSpawner", "Splash": PIECES + "/FountainDrop", "Force": 5.5,
         "Duration": 0.1, "Cooldown": 2.4}]}
    sound = {"name": "Sound", "position": [0, h + 1.0, cz], "components": [
        {"type": "TriggerableAudio", "Audio": SPLASH_SOUND, "Duration": 0.6, "Cooldown": 1.4}]}
    gate = volume("Volume", (0, 1.5, 0), (0.8, 6.0, 3.2), [
        {"type": "Trigger", "Targets": ["Burst", "Spout", "Thrower", "Sound"]}], position=(-1.5, 0, 0))
    return piece("Fountain", "Fountain", basin + [spout, burst, thrower, sound, gate])


def fountain_drop():
    """A ball of water thrown by a fountain. It has a body but no collider: it flies through
    everything and touches no trigger (a finish line takes whatever enters it)."""
    return {"name": "FountainDrop", "layer": "Water", "tag": "IgnoreForces", "components": [
        {"type": "Rigidbody", "mass": 0.2, "drag": 0.1},
        {"type": "SelfDestruction", "Delay": 1.6}],
        "children": [prop("Blob", "Ball", "PropWater", scale=(1.0, 1.15, 1.0)),
                     spray("Trail", (0, 0, 0), (90, 0, 0), 40, (0.3, 0.8), 61, size=(0.1, 0.2),
                           lifetime=(0.3, 0.5), angle=40)]}


# ------------------------------------------------------------------ bucket
def bucket():
    """A bucket swinging from a gallows over the slide; as the rider comes it tips its mouth towards
    the rider and pours."""
    top = 5.2
    frame = [prop("Post", "PropPost", "GallowsWood", position=(0, top, 2.6)),
             prop("Arm", "Beam", "GallowsWood", position=(0, top, 1.3)),
             prop("Brace", "Beam", "GallowsWood", position=(0, top - 0.7, 2.1), rotation=(-45, 0, 0),
                  scale=(0.8, 0.8, 0.45))]
    pour = spray("Pour", (0, 0.35, 0), (-90, 0, 0), 160, (1.5, 2.8), 71, size=(0.2, 0.4), lifetime=(0.8, 1.2),
                 angle=20, play=False, max_particles=320)
    pour["components"].append({"type": "TriggerableParticleSystem", "ParticleSystem": "Swing/Tipper/Pour",
                               "Duration": 0.9, "Cooldown": 1.7})
    tipper = {"name": "Tipper", "position": [0, -1.3, 0], "components": [
        {"type": "Animator", "controllerPath": PROPS + "/BucketTip.controller"},
        {"type": "TriggerableAnimator", "animator": "Swing/Tipper", "shouldRestartOnTrigger": True,
         "Cooldown": 1.0}],
        "children": [prop("Body", "Bucket", "BucketBody"),
                     prop("Band", "BucketBand", "BucketBand", position=(0, 0.4, 0)),
                     prop("BandLow", "BucketBand", "BucketBand", position=(0, -0.3, 0), scale=(0.85, 1, 0.85)),
                     pour]}
    swing = {"name": "Swing", "position": [0, top, 0], "components": [
        {"type": "Animation", "clipPath": PROPS + "/BucketSwing.clip", "playAutomatically": True}],
        "children": [prop("RopeA", "Rope", "Rope", position=(0.35, 0, 0), rotation=(0, 0, -8)),
                     prop("RopeB", "Rope", "Rope", position=(-0.35, 0, 0), rotation=(0, 0, 8)),
                     tipper]}
    sound = {"name": "Sound", "position": [0, 3.5, 0], "components": [
        {"type": "TriggerableAudio", "Audio": SPLASH_SOUND, "Duration": 0.6, "Cooldown": 2.0}]}
    gate = volume("Volume", (0, 1.5, 0), (0.8, 6.0, 3.2), [
        {"type": "Trigger", "Targets": ["Swing/Tipper", "Swing/Tipper/Pour", "Sound"]}], position=(-2.6, 0, 0))
    reset = {"name": "Reset", "components": [{"type": "ResettableTrigger", "trigger": "Swing/Tipper"}]}
    return piece("SwingBucket", "Swinging bucket", frame + [swing, sound, gate, reset], resettable=["Reset"])


def write_clips():
    write_json(PROPS + "/BucketSwing.clip.json", {"name": "BucketSwing", "wrapMode": "Loop", "length": 2.4, "curves": [
        {"property": "localEulerAngles.z", "keys": [
            {"time": 0, "value": 0, "inTangent": 25, "outTangent": 25}, {"time": 0.6, "value": 12},
            {"time": 1.2, "value": 0, "inTangent": -25, "outTangent": -25}, {"time": 1.8, "value": -12},
            {"time": 2.4, "value": 0, "inTangent": 25, "outTangent": 25}]}]})
    write_json(PROPS + "/SpoutPop.clip.json", {"name": "SpoutPop", "wrapMode": "Once", "length": 1.2, "curves": [
        {"property": "localPosition.y", "keys": [
            {"time": t, "value": FOUNTAIN_HEIGHT + y} for t, y in ((0, 1.0), (0.15, 1.45), (1.0, 1.35), (1.2, 1.0))]}]})
    tip = {"name": "Tip", "wrapMode": "Once", "length": 1.6, "curves": [
        {"property": "localEulerAngles.z", "keys": [
            {"time": 0, "value": 0}, {"time": 0.4, "value": 115}, {"time": 0.9, "value": 115},
            {"time": 1.6, "value": 0}]}]}
    write_json(PROPS + "/BucketTip.controller.json", {"name": "BucketTip", "layers": [
        {"name": "Base Layer", "defaultState": "Tip", "states": [{"name": "Tip", "clip": tip, "loop": False}]}]})


# ------------------------------------------------------------------ water jet
def water_jet():
    """Two cannons on the rims spraying along the slide; the spray pushes the rider on while inside."""
    cannons = []
    for side, z in (("L", 1.55), ("R", -1.55)):
        cannons.append(prop("Cannon" + side, "Nozzle", "JetNozzle", position=(-0.4, 1.5, z), rotation=(0, 0, -90),
                            scale=(1.6, 1.6, 1.6), children=[prop("Tip", "NozzleTip", "JetTip", position=(0, 0.6, 0))]))
        cannons.append(prop("Stand" + side, "PropPost", "PropPost", position=(-0.4, 1.35, z), scale=(0.9, 1, 0.9)))
    spray_l = spray("SprayL", (0.6, 1.5, 1.5), (8, 90 + 14, 0), 100, (5.0, 6.5), 81, size=(0.22, 0.4), angle=6,
                    lifetime=(0.5, 0.7), play=False)
    spray_r = spray("SprayR", (0.6, 1.5, -1.5), (8, 90 - 14, 0), 100, (5.0, 6.5), 82, size=(0.22, 0.4), angle=6,
                    lifetime=(0.5, 0.7), play=False)
    sprays = {"name": "Sprays", "components": [{"type": "ParticleSystem", "main": {
        "duration": 1.0, "loop": True, "playOnAwake": False, "maxParticles": 1}, "emission": {"enabled": False}}],
        "children": [spray_l, spray_r]}
    area = volume("Area", (1.2, 0.8, 0), (3.2, 2.0, 2.6), [
        {"type": "TriggerableForceArea", "AlwaysOn": True, "ForceVector": "LocalXAxis", "AffectCenterOfMass": True,
         "Force": [5.0, 0.0, 0.0], "Impulse": [0, 0, 0], "Drag": [0, 0, 0], "ParticleSystem": "Sprays"}])
    return piece("WaterJet", "Water jet", cannons + [sprays, area])


# ------------------------------------------------------------------ camera spots
def camera_spot(name, center, size, eye, target, warp, fov=50):
    """A volume that cuts to a fixed camera while the ride is inside it, with confetti on the way in."""
    confetti = system("Confetti", target, 91, lifetime=minmax(1.0, 1.6), speed=minmax(3.0, 5.0),
                      size=minmax(0.12, 0.22), colour=[1.0, 0.85, 0.3, 1.0], fade_to=[1.0, 0.4, 0.7, 0.0],
                      gravity=0.6, rate=60, angle=35, radius=0.5, rotation=(-90, 0, 0), loop=False,
                      play_on_awake=True)
    confetti["active"] = False
    poi = {"type": "PointOfInterest", "POICamera": "Camera", "FadeIn": 0.35, "FadeOut": 0.6,
           "SpecialEffect": "Confetti"}
    if warp:
        poi["TimeWarp"] = warp
    cam = {"name": "Camera", "active": False, "position": list(eye), "rotation": look(eye, target),
           "components": [{"type": "Camera", "enabled": False, "fieldOfView": fov, "nearClipPlane": 0.3,
                           "farClipPlane": 1500}]}
    return piece(name, "Camera spot", [volume("Volume", center, size, [poi]), cam, confetti], resettable=["Volume"])


def write_all(torus_mesh, rounded_box_mesh):
    write_meshes(torus_mesh, rounded_box_mesh)
    write_clips()
    write_template(PIECES + "/WaterWheel.template.json", water_wheel())
    write_template(PIECES + "/Fountain.template.json", fountain())
    write_template(PIECES + "/FountainDrop.template.json", fountain_drop())
    write_template(PIECES + "/SwingBucket.template.json", bucket())
    write_template(PIECES + "/WaterJet.template.json", water_jet())
    # At a ramp's lip: the flight seen from the side and ahead, in slow motion.
    write_template(PIECES + "/JumpCamera.template.json",
                   camera_spot("JumpCamera", (4.0, -2.5, 0), (14.0, 11.0, 5.0), (9.5, 2.0, -9.5), (3.5, -2.0, 0),
                               JUMP_WARP))
    # Beside a water wheel: the rider coming down towards the camera past the wheel, at normal speed.
    write_template(PIECES + "/ViewCamera.template.json",
                   camera_spot("ViewCamera", (6.0, -1.5, 0), (16.0, 12.0, 5.0), (17.0, 2.0, -7.0), (6.5, -2.4, 1.2), None, fov=56))
