#!/usr/bin/env python3
"""Writes the riders and the track's collectables: a character data asset for every character of
the data sheet on a male or female body template (one smooth skinned mesh bound in a T-pose on
humanoid bones, with ragdoll limbs, IK anchors, a head that senses hits and an animator with a
state per pose, a looping clip for each pose a ride takes (rider_poses.py) and a blink), a ride
template for every ride with the anchors its rider's hands and feet hold, the rider template that
carries both ("Templates/Race/Player"), the pickups, the breakable obstacles, the splash pool's
water, the splash templates and the moving and triggered track props (track_props.py).

Run again after changing a recipe; the output is committed. Ride effects come from riderfx.py when
it is present. make-tutorial.py remakes the tutorial's tube (RI_SwimmingTube_Skin02) from the tube
written here: run its tutorial_ride() after this script.
"""
import json
import math
import os

from content_common import ROOT, MeshBuilder, cylinder_mesh, sphere_mesh, write_json, write_png, write_template
import rider_poses
import track_props

try:
    import riderfx
except ImportError:
    riderfx = None

SHEET = os.path.join(ROOT, "IPSpecific", "datasheet_initial.json")
PLAYER = "IPSpecific/Player"
PIECES = "IPSpecific/Track Data/Pieces"
PROPS = "IPSpecific/Track Data/Props"
TRACK_MATS = "IPSpecific/Track Data/Materials"

POSES = ["TPose", "SwimmingTube", "BananaBoat", "Dolphin", "Jetski", "Whale", "Surfboard", "Windsurfboard",
         "Jetpack", "Bathtub", "Shark", "Hovercraft", "AirMattress", "LifeguardSurfboard", "Speedboat", "Idle",
         "VintageCar", "Sleigh", "Rudolph", "Unicorn", "RaceCar", "SuperHero", "Car", "SkateBoard", "Scooter",
         "Tank", "RaceCarHarbour", "VintageCarHarbour", "SleighHarbour", "Tricycle", "BMX", "Bicycle", "AirPlane",
         "ArcadeCar", "MotorCycle", "MonsterTruck", "USATruck", "HarbourAmbulance", "Schoolbus", "Nascar"]

# Per character: skin, swimwear, hair (the pack characters wear their pack's colours).
CHARACTER_LOOKS = {
    "CH_Mia": ("#F6CDA8", "#FF4F79", "#7A4A22"), "CH_Leo": ("#D9A27A", "#2E86FF", "#2B1B10"),
    "CH_Zoe": ("#F5D0B0", "#8E44FF", "#F7C948"), "CH_Max": ("#C68863", "#00B894", "#1E1E1E"),
    "CH_Ava": ("#F2C29B", "#FF9F1C", "#C0562A"), "CH_Sam": ("#8D5A3B", "#FFD23F", "#1A1A1A"),
    "CH_Luna": ("#F5D0B0", "#00CEC9", "#EDEDF5"), "CH_Kai": ("#D9A27A", "#E84393", "#3D2314"),
    "CH_Rex": ("#C68863", "#5E8C31", "#2B1B10"), "CH_Ruby": ("#F6CDA8", "#FF3B30", "#B3261E"),
    "CH_Liberty": ("#F5D0B0", "#1F4FBF", "#F7C948"), "CH_Nova": ("#8D5A3B", "#B04DFF", "#00E5FF"),
    "CH_Titan": ("#C68863", "#00E5FF", "#111111"),
}
# Per ride: main colour, second colour, and the shape it is built from.
RIDE_LOOKS = {
    "RI_Tube": ("#FF4F79", "#FFFFFF", "ring", "SwimmingTube"),
    "RI_Mattress": ("#2E86FF", "#FFD23F", "mattress", "AirMattress"),
    "RI_Bathtub": ("#FFFFFF", "#5EC8FF", "tub", "Bathtub"),
    "RI_Kayak": ("#FF8A00", "#FFE66D", "kayak", "Speedboat"),
    "RI_Banana": ("#FFE14D", "#6B4A1E", "banana", "BananaBoat"),
    "RI_Duck": ("#FFD23F", "#FF6B00", "duck", "SwimmingTube"),
    "RI_JetSki": ("#FF3B30", "#FFFFFF", "jetski", "Jetski"),
    "RI_MonsterTruck": ("#6C5CE7", "#222222", "truck", "MonsterTruck"),
    "RI_ArmyJeep": ("#5BBF4A", "#2D3A1E", "jeep", "Car"),
    "RI_FireTruck": ("#FF2A1A", "#FFD23F", "truck", "USATruck"),
    "RI_StarBoat": ("#1F4FBF", "#FFFFFF", "boat", "Speedboat"),
    "RI_NeonBoard": ("#00E5FF", "#FF2BD6", "board", "Surfboard"),
}
# How far each ride reaches along the track: longer rides take the larger collider class.
RIDE_COLLIDERS = {"ring": "NORMAL", "duck": "NORMAL", "tub": "NORMAL", "mattress": "LARGE", "kayak": "LARGE",
                  "banana": "LARGE", "jetski": "NORMAL", "truck": "LARGE", "jeep": "LARGE", "boat": "LARGE",
                  "board": "NORMAL"}

# ------------------------------------------------------------------ geometry


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def mul(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def unit(a):
    m = length(a) or 1.0
    return [a[0] / m, a[1] / m, a[2] / m]


def r4(v):
    return [round(float(c), 4) + 0.0 for c in v]


class SkinBuilder:
    """A mesh whose vertices each follow up to four bones; sub-meshes per material."""

    def __init__(self, name, bones, submeshes):
        self.name = name
        self.bones = bones
        self.v, self.n, self.uv, self.w = [], [], [], []
        self.subs = [[] for _ in range(submeshes)]

    def capsule(self, a, b, ra, rb, sub_index, weights, rings=6, sides=14, keep=None):
        """A capsule from a to b (radii ra, rb); weights(t) gives the bone weights at t along it.
        keep(point, normal) may drop triangles (a hair cap keeps its top only)."""
        d = sub(a, b)  # the sphere's "up" is towards a
        if length(d) < 1e-6:
            d = [0, 1e-4, 0]
        up = unit(d)
        ref = [0, 0, 1] if abs(up[2]) < 0.9 else [1, 0, 0]
        vx = unit(cross(up, ref))
        wz = cross(vx, up)
        rows = []
        total = 2 * rings + 2
        for i in range(total):
            if i <= rings:
                phi = (math.pi / 2) * i / rings
                centre, r, t = a, ra, 0.0 - 0.0
            else:
                phi = math.pi / 2 + (math.pi / 2) * (i - rings - 1) / rings
                centre, r, t = b, rb, 1.0
            row = []
            for k in range(sides + 1):
                th = 2 * math.pi * k / sides
                nl = [math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th)]
                nw = add(add(mul(vx, nl[0]), mul(up, nl[1])), mul(wz, nl[2]))
                p = add(centre, mul(nw, r))
                self.v.append(r4(p))
                self.n.append(r4(nw))
                self.uv.append((k / sides, i / (total - 1)))
                self.w.append(weights(t))
                row.append(len(self.v) - 1)
            rows.append(row)
        tris = self.subs[sub_index]
        for i in range(total - 1):
            for k in range(sides):
                q = [rows[i][k], rows[i][k + 1], rows[i + 1][k + 1], rows[i + 1][k]]
                if keep:
                    mid = [sum(self.v[j][c] for j in q) / 4 for c in range(3)]
                    nm = [sum(self.n[j][c] for j in q) / 4 for c in range(3)]
                    if not keep(mid, nm):
                        continue
                tris += [q[0], q[1], q[2], q[0], q[2], q[3]]

    def json(self, positions):
        binds = []
        for bone in self.bones:
            x, y, z = positions[bone]
            binds.append([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1])
        weights = []
        for w in self.w:
            items = sorted(w.items(), key=lambda kv: -kv[1])[:4]
            total = sum(v for _, v in items) or 1.0
            idx = [self.bones.index(b) for b, _ in items] + [0] * (4 - len(items))
            ws = [round(v / total, 4) for _, v in items] + [0.0] * (4 - len(items))
            weights.append(idx + ws)
        return {"name": self.name, "vertices": self.v, "normals": self.n, "uv": [r4(u) for u in self.uv],
                "subMeshes": self.subs, "bindposes": binds, "boneWeights": weights}


# ------------------------------------------------------------------ the body
PARENTS, BONES = rider_poses.PARENTS, rider_poses.BONES


def body_positions(male):
    """The bind pose: the T-pose, facing +x, left at +z, standing on the origin."""
    return rider_poses.bind_positions(male)


def ramp(bone, t, parent=None, child=None):
    """Weights along a segment of `bone`: blended with its parent near the start and its child near the end."""
    w = {bone: 1.0}
    if parent and t < 0.25:
        w[parent] = 0.5 * (0.25 - t) / 0.25
    if child and t > 0.75:
        w[child] = 0.5 * (t - 0.75) / 0.25
    return w


def write_body(male):
    kind = "Male" if male else "Female"
    pos = body_positions(male)
    sb = SkinBuilder("Body_" + kind, BONES, 3)  # 0 skin, 1 swimwear, 2 hair
    SKIN, SWIM, HAIR = 0, 1, 2

    def seg(a, b, ra, rb, part, bone, parent=None, child=None, a_off=(0, 0, 0), b_off=(0, 0, 0)):
        sb.capsule(add(pos[a], list(a_off)), add(pos[b], list(b_off)), ra, rb, part,
                   lambda t, bone=bone, parent=parent, child=child: ramp(bone, t, parent, child))

    torso = SWIM
    seg("Hips", "Spine", 0.17 if male else 0.18, 0.15, SWIM, "Hips", None, "Spine")
    seg("LeftUpperLeg", "RightUpperLeg", 0.13, 0.13, SWIM, "Hips")
    seg("Spine", "Chest", 0.15, 0.17 if male else 0.15, SKIN if male else torso, "Spine", "Hips", "Chest")
    seg("Chest", "Neck", 0.17 if male else 0.15, 0.08, SKIN if male else torso, "Chest", "Spine", "Neck")
    seg("Neck", "Head", 0.065, 0.065, SKIN, "Neck", "Chest", "Head")
    head_c = add(pos["Head"], [0.03, 0.16, 0])
    sb.capsule(add(head_c, [0, 0.02, 0]), add(head_c, [0, -0.02, 0]), 0.19, 0.19, SKIN, lambda t: {"Head": 1.0},
               rings=8, sides=18)
    # Hair: a cap over the top and the back of the head.
    sb.capsule(add(head_c, [-0.01, 0.04, 0]), add(head_c, [-0.01, 0.0, 0]), 0.205, 0.205, HAIR,
               lambda t: {"Head": 1.0}, rings=8, sides=18,
               keep=lambda p, n: n[1] > 0.15 or (n[0] < -0.2 and n[1] > -0.6))
    if not male:
        sb.capsule(add(head_c, [-0.2, 0.02, 0]), add(head_c, [-0.32, -0.28, 0]), 0.08, 0.05, HAIR,
                   lambda t: {"Head": 1.0})
    for side in ("Left", "Right"):
        seg(side + "Shoulder", side + "UpperArm", 0.075, 0.07, SKIN if male else torso, side + "Shoulder", "Chest")
        seg(side + "UpperArm", side + "LowerArm", 0.065, 0.055, SKIN, side + "UpperArm", side + "Shoulder",
            side + "LowerArm")
        seg(side + "LowerArm", side + "Hand", 0.055, 0.045, SKIN, side + "LowerArm", side + "UpperArm", side + "Hand")
        seg(side + "Hand", side + "Hand", 0.065, 0.065, SKIN, side + "Hand", side + "LowerArm",
            b_off=(0.0, -0.01, 0.05 if side == "Left" else -0.05))
        seg(side + "UpperLeg", side + "LowerLeg", 0.095, 0.07, SWIM if male else SKIN, side + "UpperLeg", "Hips",
            side + "LowerLeg")
        seg(side + "LowerLeg", side + "Foot", 0.068, 0.05, SKIN, side + "LowerLeg", side + "UpperLeg", side + "Foot")
        seg(side + "Foot", side + "Foot", 0.055, 0.05, SKIN, side + "Foot", side + "LowerLeg", b_off=(0.13, 0.02, 0))
    write_json(PLAYER + "/Meshes/Body_%s.mesh.json" % kind, sb.json(pos))
    return pos, head_c


def bone_tree(pos, extras):
    """The bone objects, nested, with local positions; extras[bone] adds components and children."""
    def node(bone):
        parent = PARENTS[bone]
        local = sub(pos[bone], pos[parent]) if parent else pos[bone]
        kids = [node(b) for b in BONES if PARENTS[b] == bone]
        comps, more = extras.get(bone, ([], []))
        return {"name": bone, "layer": "Character", "position": r4(local), "components": comps,
                "children": kids + more}
    return node("Hips")


def bone_path(bone):
    chain = []
    while bone:
        chain.append(bone)
        bone = PARENTS[bone]
    return "/".join(reversed(chain))


def limb(radius, height, axis_dir=0, mass=1.0, connected=None, anchor=(0, 0, 0), center=(0, 0, 0)):
    comps = [{"type": "Rigidbody", "mass": mass, "isKinematic": True, "drag": 0.1, "angularDrag": 0.5},
             {"type": "CapsuleCollider", "radius": radius, "height": height, "direction": axis_dir,
              "center": list(center)}]
    if connected:
        comps.append({"type": "CharacterJoint", "connectedBody": connected, "anchor": list(anchor),
                      "swingLimit": 60, "twistLimit": 40})
    return comps


def controller_path(male):
    return PLAYER + "/Animators/Character_%s.controller" % ("Male" if male else "Female")


def write_animator(male):
    """The body's animator: a looping clip per pose that a ride takes (and "Idle", "TPose"), the
    other pose states empty, and a face layer that closes the eyes on "Blink"."""
    kind = "Male" if male else "Female"
    states = []
    for p in POSES:
        if p in rider_poses.POSES:
            clip = "Clips/%s/%s.clip.json" % (kind, p)
            write_json(PLAYER + "/Animators/" + clip,
                       rider_poses.clip_json(p, rider_poses.POSES[p], male, bone_path, r4), compact=False)
            states.append({"name": p, "clip": clip})
        else:
            states.append({"name": p, "length": 1.0})
    blink = {"name": "Blink", "length": 0.16, "wrapMode": "Once", "curves": [
        {"path": bone_path("Head") + "/Eyes", "property": "localScale.y",
         "keys": [{"time": 0, "value": 1}, {"time": 0.06, "value": 0.1}, {"time": 0.16, "value": 1}]}]}
    write_json(controller_path(male) + ".json", {
        "name": "Character_" + kind,
        "parameters": [{"name": "Blink", "type": "Trigger"}],
        "layers": [
            {"name": "Base Layer", "ikPass": True, "defaultState": "Idle", "states": states},
            {"name": "Face", "weight": 1.0, "defaultState": "Open",
             "states": [{"name": "Open", "length": 1.0}, {"name": "Blink", "clip": blink, "loop": False}],
             "transitions": [{"from": "Any", "to": "Blink", "conditions": [{"mode": "If", "parameter": "Blink"}]},
                             {"from": "Blink", "to": "Open", "hasExitTime": True, "exitTime": 1.0}]}]}, compact=False)


def write_body_template(male):
    kind = "Male" if male else "Female"
    pos, head_c = write_body(male)
    head_local = sub(head_c, pos["Head"])
    eyes = {"name": "Eyes", "position": r4(add(head_local, [0.16, 0.02, 0])), "children": [
        {"name": "Eye" + s, "position": [0, 0, z], "components": [
            {"type": "MeshFilter", "sharedMesh": PLAYER + "/Meshes/Eye"},
            {"type": "MeshRenderer", "sharedMaterials": [PLAYER + "/Materials/Eye"]}]}
        for s, z in (("L", 0.075), ("R", -0.075))]}
    hips = bone_path("Hips")
    extras = {
        "Hips": (limb(0.16, 0.5, 2, 3.0), []),
        "Chest": (limb(0.15, 0.4, 2, 2.0, hips), []),
        "Head": ([{"type": "Rigidbody", "mass": 1.0, "isKinematic": True},
                  {"type": "SphereCollider", "center": r4(head_local), "radius": 0.2},
                  {"type": "CharacterJoint", "connectedBody": bone_path("Chest"), "swingLimit": 40,
                   "twistLimit": 30},
                  {"type": "CharacterHead", "Character": ".", "Layers": (1 << 8) | (1 << 9),
                   "Animator": "."}], [eyes]),
    }
    limbs = [hips, bone_path("Chest"), bone_path("Head")]
    anchors = []
    for side in ("Left", "Right"):
        # Bound in the T-pose: arms run along z, legs down y; each capsule spans its bone.
        s = 1 if side == "Left" else -1
        extras[side + "UpperArm"] = (limb(0.06, 0.3, 2, 0.5, bone_path("Chest"), center=(0, 0, s * 0.13)), [])
        extras[side + "LowerArm"] = (limb(0.05, 0.3, 2, 0.4, bone_path(side + "UpperArm"), center=(0, 0, s * 0.12)),
                                     [])
        extras[side + "UpperLeg"] = (limb(0.08, 0.45, 1, 1.0, hips, center=(0, -0.21, 0)), [])
        extras[side + "LowerLeg"] = (limb(0.06, 0.4, 1, 0.8, bone_path(side + "UpperLeg"), center=(0, -0.2, 0)), [])
        limbs += [bone_path(side + b) for b in ("UpperArm", "LowerArm", "UpperLeg", "LowerLeg")]
    splash = []
    if riderfx is not None:
        splash = [riderfx.limb_splash_system()]
        for bone in riderfx.LIMB_SPLASH_BONES:
            extras[bone][0].append(riderfx.limb_splash(hips))
    marker = lambda name: {"name": name, "position": [0, 0, 0]}
    for bone in ("LeftFoot", "RightFoot", "LeftHand", "RightHand"):
        comps, more = extras.get(bone, ([], []))
        extras[bone] = (comps, more + [marker("IKAnchor")])
        anchors.append(bone_path(bone) + "/IKAnchor")
    template = {
        "name": "Body_" + kind, "layer": "Character",
        "components": [
            {"type": "Animator", "controllerPath": controller_path(male)},
            {"type": "Character", "Skin": "Body", "ShieldObject": "Shield", "FollowingCamera": "FallCamera",
             "animator": ".", "Limbs": limbs, "IKAnchors": anchors},
            {"type": "SkinnedMeshData", "bones": [bone_path(b) for b in BONES]},
        ],
        "children": [
            {"name": "Body", "layer": "Character", "components": [
                {"type": "SkinnedMeshRenderer", "sharedMesh": PLAYER + "/Meshes/Body_" + kind,
                 "bones": [bone_path(b) for b in BONES], "rootBone": hips,
                 "sharedMaterials": [PLAYER + "/Materials/Skin_Default", PLAYER + "/Materials/Swim_Default",
                                     PLAYER + "/Materials/Hair_Default"]}]},
            bone_tree(pos, extras),
            {"name": "Shield", "active": False, "position": [0.1, 0.55, 0], "components": [
                {"type": "MeshFilter", "sharedMesh": PLAYER + "/Meshes/Shield"},
                {"type": "MeshRenderer", "sharedMaterials": [PLAYER + "/Materials/Shield"]}]},
            {"name": "FallCamera", "active": False, "position": [-2.0, 2.5, -7.5], "rotation": [14, 15, 0],
             "components": [{"type": "Camera", "enabled": False, "fieldOfView": 55}]},
        ] + splash,
    }
    write_template(PLAYER + "/CharacterTemplates/Body_%s.template.json" % kind, template)


# The body's skin and swimwear are closed surfaces seen only from outside: their back is never seen. The
# hair is an open shell and keeps both sides.
BODY_CULL = {"floats": {"_Cull": 2}}


def material(name, colour, emission=None, extra=None):
    m = {"name": name, "color": colour}
    if emission:
        m["colors"] = {"_EmissionColor": emission}
    if extra:
        m.update(extra)
    return m


def write_character(identifier, name, sex):
    skin, swim, hair = CHARACTER_LOOKS.get(identifier, ("#F2C29B", "#FF4F79", "#5B3A1E"))
    mats = PLAYER + "/Materials/" + identifier
    write_json(mats + "_Skin.material.json", material(identifier + " skin", skin, extra=BODY_CULL))
    write_json(mats + "_Swim.material.json", material(identifier + " swimwear", swim, extra=BODY_CULL))
    write_json(mats + "_Hair.material.json", material(identifier + " hair", hair))
    body = "Male" if sex == "male" else "Female"
    write_json(PLAYER + "/Characters/" + identifier + ".character.json",
               {"Name": name, "BodyType": body, "Template": PLAYER + "/CharacterTemplates/Body_" + body,
                "Materials": [mats + "_Skin", mats + "_Swim", mats + "_Hair"]})


# ------------------------------------------------------------------ rides
def rounded_box_mesh(hx, hy, hz, power=0.35, rings=14, sides=24, name="Rounded"):
    """A superellipsoid: a box with fully rounded edges (power 1 is an ellipsoid, smaller is boxier)."""
    b = MeshBuilder(name)

    def sgnpow(c, e):
        return math.copysign(abs(c) ** e, c)
    for i in range(rings + 1):
        phi = math.pi * i / rings - math.pi / 2
        for k in range(sides + 1):
            th = 2 * math.pi * k / sides
            cp, sp, ct, st = math.cos(phi), math.sin(phi), math.cos(th), math.sin(th)
            x = hx * sgnpow(cp, power) * sgnpow(ct, power)
            y = hy * sgnpow(sp, power)
            z = hz * sgnpow(cp, power) * sgnpow(st, power)
            n = unit([sgnpow(cp, 2 - power) * sgnpow(ct, 2 - power) / hx, sgnpow(sp, 2 - power) / hy,
                      sgnpow(cp, 2 - power) * sgnpow(st, 2 - power) / hz])
            b.vert([x, y, z], n, (k / sides, i / rings))
    for i in range(rings):
        for k in range(sides):
            a = i * (sides + 1) + k
            b.quad(a, a + sides + 1, a + sides + 2, a + 1)
    return b.json()


def torus_mesh(major, minor, rings=32, sides=16, name="Ring"):
    """A swim ring lying flat (around +y), its stripes in two sub-meshes."""
    b = MeshBuilder(name)
    for i in range(rings + 1):
        u = 2 * math.pi * i / rings
        cu, su = math.cos(u), math.sin(u)
        for k in range(sides + 1):
            v = 2 * math.pi * k / sides
            cv, sv = math.cos(v), math.sin(v)
            p = [(major + minor * cv) * cu, minor * sv, (major + minor * cv) * su]
            b.vert(p, [cv * cu, sv, cv * su], (i / rings, k / sides))
    stripes = [[], []]
    for i in range(rings):
        for k in range(sides):
            a = i * (sides + 1) + k
            stripes[(i // 4) % 2] += [a, a + sides + 1, a + sides + 2, a, a + sides + 2, a + 1]
    mesh = b.json()
    mesh["subMeshes"] = stripes
    return mesh


def wheel_mesh():
    m = torus_mesh(0.32, 0.16, rings=24, sides=12, name="Wheel")
    m["subMeshes"] = [m["subMeshes"][0] + m["subMeshes"][1]]
    return m


def banana_mesh():
    """The inflatable banana, bent, laid along x with its tips up, and two blend shapes that flex
    it: "TipsUp" curls both ends up, "Sway" bends it into an S sideways."""
    mesh = cylinder_mesh(0.28, 0.2, -1.1, 1.1, 18, name="Banana", bend=lambda t: 0.35 * math.sin(math.pi * t))
    # Turned a quarter about z in the mesh itself (its y axis becomes x, the bend points down), so
    # that the part needs no rotation of its own.
    mesh["vertices"] = [r4([y, -x, z]) for x, y, z in mesh["vertices"]]
    mesh["normals"] = [r4([y, -x, z]) for x, y, z in mesh["normals"]]
    up, sway = [], []
    for x, y, z in mesh["vertices"]:
        t = x / 1.1
        up.append(r4([0, 0.14 * t * t, 0]))
        sway.append(r4([0, 0, 0.1 * t * t * t]))
    mesh["blendShapes"] = [{"name": "TipsUp", "deltaVertices": up}, {"name": "Sway", "deltaVertices": sway}]
    return mesh


BELT_RADIUS, BELT_HALF, BELT_WIDTH = 0.26, 0.35, 0.2
BELT_METRES_PER_TEXTURE = 1.9  # a wheel's turn of tread: the belt keeps pace with the front wheels


def belt_mesh():
    """A track belt: a loop round two rollers in the x-y plane, the tread running forwards on top;
    v follows the loop, so that scrolling it moves the tread along the belt. Sub-mesh 0 the tread,
    1 the side plates."""
    b = MeshBuilder("Belt")
    r, h, w = BELT_RADIUS, BELT_HALF, BELT_WIDTH / 2
    loop = []  # (point, outward normal, distance along)
    n = 12
    for i in range(n + 1):  # the top run, back to front
        loop.append(([-h + 2 * h * i / n, r], [0, 1]))
    for i in range(1, n + 1):  # round the front roller
        a = math.pi / 2 - math.pi * i / n
        loop.append(([h + r * math.cos(a), r * math.sin(a)], [math.cos(a), math.sin(a)]))
    for i in range(1, n + 1):  # the bottom run, front to back
        loop.append(([h - 2 * h * i / n, -r], [0, -1]))
    for i in range(1, n + 1):  # round the back roller
        a = -math.pi / 2 - math.pi * i / n
        loop.append(([-h + r * math.cos(a), r * math.sin(a)], [math.cos(a), math.sin(a)]))
    s = 0.0
    rows = []
    for j, (p, nrm) in enumerate(loop):
        if j:
            q = loop[j - 1][0]
            s += math.hypot(p[0] - q[0], p[1] - q[1])
        v = s / BELT_METRES_PER_TEXTURE
        rows.append((b.vert([p[0], p[1], -w], [nrm[0], nrm[1], 0], (0.0, v)),
                     b.vert([p[0], p[1], w], [nrm[0], nrm[1], 0], (1.0, v))))
    for j in range(len(rows) - 1):
        a0, a1 = rows[j]
        b0, b1 = rows[j + 1]
        b.quad(a0, a1, b1, b0)
    tread = b.t
    b.t = []
    for z, nz in ((-w, -1), (w, 1)):
        c = b.vert([0, 0, z], [0, 0, nz], (0.5, 0.5))
        ring = [b.vert([p[0], p[1], z], [0, 0, nz], (0.5, 0.5)) for p, _ in loop]
        for j in range(len(ring) - 1):
            if nz > 0:
                b.tri(c, ring[j], ring[j + 1])
            else:
                b.tri(c, ring[j + 1], ring[j])
    mesh = b.json()
    mesh["subMeshes"] = [tread, b.t]
    return mesh


def tread_pixel(x, y):
    """Dark rubber with six raised cleats down the texture."""
    cleat = (y % 16) < 6
    edge = x in (0, 15)
    c = 70 if cleat and not edge else 38
    return (c, c, c + 6, 255)


def write_ride_meshes():
    write_json(PLAYER + "/Meshes/Ring.mesh.json", torus_mesh(0.62, 0.26))
    write_json(PLAYER + "/Meshes/Mattress.mesh.json", rounded_box_mesh(1.0, 0.14, 0.55, 0.3, name="Mattress"))
    write_json(PLAYER + "/Meshes/Pillow.mesh.json", rounded_box_mesh(0.22, 0.1, 0.45, 0.4, name="Pillow"))
    write_json(PLAYER + "/Meshes/Tub.mesh.json", rounded_box_mesh(0.85, 0.3, 0.55, 0.45, name="Tub"))
    write_json(PLAYER + "/Meshes/TubRim.mesh.json", torus_mesh(0.62, 0.1, rings=32, sides=10, name="TubRim"))
    write_json(PLAYER + "/Meshes/Hull.mesh.json", rounded_box_mesh(1.3, 0.2, 0.42, 0.8, name="Hull"))
    write_json(PLAYER + "/Meshes/Banana.mesh.json", banana_mesh())
    write_json(PLAYER + "/Meshes/Belt.mesh.json", belt_mesh())
    write_png(PLAYER + "/Textures/Tread.png", 16, 96, tread_pixel)
    write_json(PLAYER + "/Meshes/Ball.mesh.json", sphere_mesh(0.3, rings=10, sides=16, name="Ball"))
    write_json(PLAYER + "/Meshes/Beak.mesh.json", sphere_mesh(0.12, rings=6, sides=12, squash=0.45, name="Beak"))
    write_json(PLAYER + "/Meshes/Board.mesh.json", rounded_box_mesh(1.05, 0.07, 0.36, 0.7, name="Board"))
    write_json(PLAYER + "/Meshes/Cab.mesh.json", rounded_box_mesh(0.55, 0.3, 0.5, 0.4, name="Cab"))
    write_json(PLAYER + "/Meshes/TruckBody.mesh.json", rounded_box_mesh(1.15, 0.22, 0.6, 0.35, name="TruckBody"))
    write_json(PLAYER + "/Meshes/Wheel.mesh.json", wheel_mesh())
    write_json(PLAYER + "/Meshes/Eye.mesh.json", sphere_mesh(0.035, rings=5, sides=8, name="Eye"))
    write_json(PLAYER + "/Meshes/Shield.mesh.json", sphere_mesh(1.05, rings=12, sides=20, name="Shield"))


def part(name, mesh, mats, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), comps=()):
    return {"name": name, "layer": "Ride", "position": list(position), "rotation": list(rotation),
            "scale": list(scale),
            "components": [{"type": "MeshFilter", "sharedMesh": PLAYER + "/Meshes/" + mesh},
                           {"type": "MeshRenderer", "sharedMaterials": mats}] + list(comps)}


def wheels(mats, xs, z, y, r=1.0):
    out = []
    for i, x in enumerate(xs):
        for side, sz in (("L", z), ("R", -z)):
            out.append({"name": "Wheel%d%s" % (i, side), "position": [x, y, sz], "children": [
                part("Tyre", "Wheel", [mats[1]], rotation=(90, 0, 0), scale=(r, r, r))],
                "components": [{"type": "VelocityBasedSpitRoast", "Axis": [0, 0, -1], "Space": "Self",
                                "maxRPS": 4, "maxRPSVelocity": 30, "vehilceTransform": "Heading"}]})
    return out


def ride_shape(shape, a, b):
    if shape == "ring":
        return [part("Ring", "Ring", [a, b])]
    if shape == "duck":
        return [part("Ring", "Ring", [a, a]),
                part("Neck", "Ball", [a], position=(0.62, 0.3, 0), scale=(0.8, 1.2, 0.8)),
                part("Head", "Ball", [a], position=(0.72, 0.68, 0), scale=(0.9, 0.9, 0.9)),
                part("Beak", "Beak", [b], position=(0.98, 0.64, 0)),
                part("EyeL", "Eye", [PLAYER + "/Materials/Eye"], position=(0.9, 0.78, 0.12), scale=(1.4, 1.4, 1.4)),
                part("EyeR", "Eye", [PLAYER + "/Materials/Eye"], position=(0.9, 0.78, -0.12), scale=(1.4, 1.4, 1.4))]
    if shape == "mattress":
        return [part("Pad", "Mattress", [a], position=(0.1, -0.02, 0)),
                part("Pillow", "Pillow", [b], position=(-0.65, 0.12, 0))]
    if shape == "tub":
        return [part("Tub", "Tub", [a], position=(0, -0.02, 0)),
                part("Rim", "TubRim", [b], position=(0, 0.26, 0), scale=(1.3, 1, 0.85))]
    if shape in ("kayak", "boat", "jetski"):
        sx = {"kayak": 1.0, "boat": 1.1, "jetski": 0.8}[shape]
        out = [part("Hull", "Hull", [a], scale=(sx, 1.0 if shape != "boat" else 1.3, 1.0 if shape != "boat" else 1.4)),
               part("Stripe", "Hull", [b], position=(0, 0.06, 0), scale=(sx * 0.7, 0.7, 1.05))]
        return out
    if shape == "banana":
        # An inflatable: its shape flexes as it rides.
        banana = {"name": "Banana", "layer": "Ride", "position": [0, 0.05, 0],
                  "components": [{"type": "SkinnedMeshRenderer", "sharedMesh": PLAYER + "/Meshes/Banana",
                                  "sharedMaterials": [a]},
                                 {"type": "Dance", "Speed": 0.8, "Power": 1.5}]}
        return [banana,
                part("TipFront", "Ball", [b], position=(1.15, 0.12, 0), scale=(0.4, 0.4, 0.4)),
                part("TipBack", "Ball", [b], position=(-1.15, 0.12, 0), scale=(0.4, 0.4, 0.4))]
    if shape == "board":
        return [part("Board", "Board", [a], position=(0.1, 0.0, 0)),
                part("Stripe", "Board", [b], position=(0.1, 0.03, 0), scale=(0.95, 0.6, 0.25))]
    if shape in ("truck", "jeep"):
        out = [part("Body", "TruckBody", [a], position=(0, 0.45, 0)),
               part("Cab", "Cab", [a], position=(0.55, 0.8, 0), scale=(0.7, 0.9, 0.9)),
               part("Bumper", "Hull", [b], position=(0.0, 0.3, 0), scale=(0.95, 0.6, 1.5))]
        # The wheels measure the speed along the track, the ride's x axis: a marker looking that way.
        out.append({"name": "Heading", "rotation": [0, 90, 0]})
        if shape == "jeep":
            # A half-track: wheels in front, belts behind that roll on with the front wheels.
            belts = {"name": "Tracks", "position": [-0.45, 0.0, 0], "components": [
                {"type": "TankTracks", "Material": PLAYER + "/Materials/RI_ArmyJeep_Tread", "wheel": "Wheel0L"}],
                "children": [part("Belt" + s, "Belt", [PLAYER + "/Materials/RI_ArmyJeep_Tread", b],
                                  position=(0, 0, z)) for s, z in (("L", 0.62), ("R", -0.62))]}
            return out + wheels([a, b], (0.75,), 0.62, 0.2, 0.95) + [belts]
        return out + wheels([a, "%s/Materials/Tyre" % PLAYER], (0.75, -0.75), 0.62, 0.2, 1.15)
    raise ValueError(shape)


def ride_ik(shape, pose, anchors):
    """Where the character sits: the body follows the spring a little, free hands and feet a bit
    less; the hands and feet that hold on follow the ride's anchors."""
    soft = [0.35, 0.25, 0.35] if shape in ("ring", "duck", "tub") else [0.2, 0.15, 0.2]
    return {"type": "RideIKController", "Pose": pose, "BodyDynamics": [soft, soft],
            "IKDynamics": [[0.1, 0.1, 0.1]] * 8, "DynamicIKAnchors": anchors}


def q_xyzw(q):
    return [round(q[1], 5) + 0.0, round(q[2], 5) + 0.0, round(q[3], 5) + 0.0, round(q[0], 5) + 0.0]


def hand_centre(pose):
    """Between the hands of both bodies: where a handle or a wheel goes."""
    pts = [rider_poses.goal_frames(pose, male)[g][0] for male in (False, True) for g in ("LeftHand", "RightHand")]
    return [sum(p[i] for p in pts) / len(pts) for i in range(3)]


def hand_side(pose, goal):
    pts = [rider_poses.goal_frames(pose, male)[goal][0] for male in (False, True)]
    return [sum(p[i] for p in pts) / len(pts) for i in range(3)]


def write_paddle_clip():
    """A double paddle's stroke: dip left, sweep, dip right; one cycle per distance the controller sets."""
    keys = lambda vals: [{"time": t, "value": v} for t, v in zip((0, 0.25, 0.5, 0.75, 1.0), vals)]
    write_json(PLAYER + "/Animators/Clips/KayakPaddle.clip.json", {
        "name": "KayakPaddle", "wrapMode": "Loop", "length": 1.0, "curves": [
            {"path": "Stroke", "property": "localEulerAngles.z", "keys": keys([0, 18, 0, -18, 0])},
            {"path": "Stroke", "property": "localEulerAngles.y", "keys": keys([0, -10, 0, 10, 0])}]}, compact=False)


def ride_grips(shape, pose, a, b):
    """What the hands hold on the ride, and the object (if not the ride) their anchors move with."""
    if pose not in rider_poses.POSES or not set(rider_poses.HANDS) & set(rider_poses.POSES[pose].anchored):
        return [], None
    c = hand_centre(pose)
    if shape == "kayak":
        # The holder looks along the ride (its forward is the ride's +x), so that the stroke's
        # distance is measured along the track; the shaft lies across the ride.
        turn = rider_poses.turn(90)
        stroke = {"name": "Stroke", "children": [
            part("Shaft", "Ball", [b], scale=(3.0, 0.1, 0.1)),
            part("BladeL", "Pillow", [a], position=(-0.86, 0, 0), scale=(0.7, 0.3, 0.4)),
            part("BladeR", "Pillow", [a], position=(0.86, 0, 0), scale=(0.7, 0.3, 0.4))]}
        paddle = {"name": "Paddle", "layer": "Ride", "position": r4(c), "rotation": q_xyzw(turn), "components": [
            {"type": "Animation", "clipPath": PLAYER + "/Animators/Clips/KayakPaddle.clip"},
            # A full stroke, left and right, every 2.5 m paddled.
            {"type": "BicycleAnimationController", "unitDistance": 2.5, "slowDownInAir": 1.5}],
            "children": [stroke]}
        return [paddle], ("Paddle/Stroke", stroke, c, turn)
    if shape == "mattress":
        return [part("Grip" + s, "Ball", [b], position=r4(add(hand_side(pose, s + "Hand"), [0, -0.03, 0])),
                     scale=(0.4, 0.2, 0.2)) for s in ("Left", "Right")], None
    if shape in ("boat", "banana", "jetski"):
        base = {"boat": 0.26, "banana": -0.06, "jetski": 0.2}[shape]
        height = c[1] - base
        return [part("Column", "Ball", [b], position=r4([c[0] + 0.06, base + height / 2, 0]),
                     scale=(0.22, height / 0.6, 0.22 if shape != "boat" else 1.2)),
                part("Handlebar", "Ball", [b], position=r4(c), scale=(0.16, 0.16, 1.35))], None
    if shape in ("truck", "jeep"):
        # The wheel faces its driver, tipped back.
        return [part("SteeringWheel", "TubRim", [PLAYER + "/Materials/Tyre"], position=r4(c),
                     rotation=q_xyzw(rider_poses.lean(55)), scale=(0.27, 0.27, 0.27)),
                part("SteeringColumn", "Ball", [PLAYER + "/Materials/Tyre"],
                     position=r4(add(c, [0.12, -0.1, 0])), rotation=q_xyzw(rider_poses.lean(55)),
                     scale=(0.08, 0.5, 0.08))], None
    return [], None


def ride_anchors(pose, holder, children):
    """The anchors the hands and feet hold, per body: slots 0 to 3 the female body's, 4 to 7 the male's
    (left foot, right foot, left hand, right hand), placed where the pose puts them."""
    if pose not in rider_poses.POSES or not rider_poses.POSES[pose].anchored:
        return []
    held = rider_poses.POSES[pose].anchored
    group = {"name": "IKAnchors", "children": []}
    paths = []
    for male in (False, True):
        frames = rider_poses.goal_frames(pose, male)
        for g in rider_poses.GOALS:
            if g not in held:
                paths.append(None)
                continue
            name = ("Male" if male else "Female") + g
            position, rotation = frames[g]
            if holder is not None and g.endswith("Hand"):
                path, node, origin, turn = holder
                inv = rider_poses.qinv(turn)
                q = (rotation[3], rotation[0], rotation[1], rotation[2])
                node["children"].append({"name": name, "position": r4(rider_poses.qrot(inv, sub(position, origin))),
                                         "rotation": q_xyzw(rider_poses.qnorm(rider_poses.qmul(inv, q)))})
                paths.append(path + "/" + name)
            else:
                group["children"].append({"name": name, "position": r4(position),
                                          "rotation": [round(c, 5) + 0.0 for c in rotation]})
                paths.append("IKAnchors/" + name)
    children.append(group)
    return paths


def effects_path(objects, prefix=""):
    """Path of the object that carries the ride's effects manager, or None."""
    for o in objects:
        here = prefix + o.get("name", "")
        if any(c.get("type") == "RideEffectsManager" for c in o.get("components", [])):
            return here
        found = effects_path(o.get("children", []), here + "/")
        if found:
            return found
    return None


def write_ride(identifier):
    a_col, b_col, shape, pose = RIDE_LOOKS.get(identifier, ("#FF4F79", "#FFFFFF", "ring", "SwimmingTube"))
    mats = PLAYER + "/Materials/" + identifier
    write_json(mats + "_A.material.json", material(identifier + " main", a_col))
    write_json(mats + "_B.material.json", material(identifier + " trim", b_col))
    children = ride_shape(shape, mats + "_A", mats + "_B")
    grips, holder = ride_grips(shape, pose, mats + "_A", mats + "_B")
    children += grips
    anchors = ride_anchors(pose, holder, children)
    children.append({
        "name": "FollowCamera", "active": False,
        "components": [
            {"type": "Camera", "enabled": False, "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 1500},
            {"type": "FollowingCamera", "Target": ".", "Smoothing": 0.8, "DistanceRange": [6.5, 10],
             "DistanceAdjustment": 0.06,
             "HorizonScreenArea": {"x": 0.0, "y": 0.75, "width": 0.3, "height": 0.25}, "HorizonAdjustment": 0.08,
             "PlayerScreenArea": {"x": -0.25, "y": -0.4, "width": 0.3, "height": 0.25}, "PlayerAdjustment": 0.08}]})
    components = [{"type": "Ride", "FollowingCamera": "FollowCamera", "IsBouncing": shape not in ("truck", "jeep"),
                   "colliderType": RIDE_COLLIDERS[shape], "Identifier": identifier},
                  {"type": "Followable", "Smoothing": 0.1}, ride_ik(shape, pose, anchors)]
    if riderfx is not None:
        effects = riderfx.ride_effects(identifier, [a_col, b_col])
        children += effects
        path = effects_path(effects)
        if path:
            components[0]["EffectsManager"] = path
    write_template(PLAYER + "/Rides/" + identifier + ".template.json",
                   {"name": identifier, "layer": "Ride", "components": components, "children": children})


def write_player():
    """The rider: one body with the ride's two spheres, kinematic until the countdown ends."""
    write_template("Templates/Race/Player.template.json", {
        "name": "Player",
        "layer": "Ride",
        "components": [
            {"type": "Rigidbody", "mass": 1.0, "drag": 0.0, "angularDrag": 0.5, "isKinematic": True},
            {"type": "SphereCollider", "center": [0.5, 0.2, 0], "radius": 0.2},
            {"type": "SphereCollider", "center": [-0.5, 0.2, 0], "radius": 0.2},
            # Records the daily challenge's ghost of this rider.
            {"type": "GhostRecorder", "isRecording": False},
            {"type": "PhysicalPlayer", "CenterOfMass": "CenterOfMass", "CenterOfMassFloating": "CenterOfMassFloating",
             "ShieldCollider": "ShieldCollider", "RideBounce": "RideContainer", "Recorder": ".",
             "StatRangeSpeed": [7, 16], "StatRangeAcceleration": [3, 9], "StatRangeBalance": [160, 340],
             "StatRangeAngularDrift": [0, 0], "StatRangeBoost": [0.8, 2.0], "StatRangeStrength": [1, 6],
             "SuperTurbo": 1.5, "SuperTurboDuration": 3},
            {"type": "Player", "characterContainer": "CharacterContainer", "rideContainer": "RideContainer",
             "PhysicalPlayer": ".", "SpringDynamics": "SpringBody", "RideBounce": "RideContainer",
             "MenuCamera": "MenuCamera"},
        ],
        "children": [
            {"name": "CenterOfMass", "position": [0, 0.2, 0]},
            {"name": "CenterOfMassFloating", "position": [0, 0.0, 0]},
            {"name": "RideContainer", "position": [0, 0.28, 0], "components": [
                {"type": "RideBounce", "amplitude": 6, "frequency": 1.2, "upForce": 40, "downForce": -60,
                 "damping": 0.5}]},
            {"name": "CharacterContainer", "position": [-0.2, 0.3, 0]},
            {"name": "SpringBody", "components": [
                {"type": "SpringDynamics", "target": ".", "linearLimit": 0.15, "linearSpring": 12,
                 "linearDamping": 4, "angularLimit": 0.3, "angularSpring": 10, "angularDamping": 4}]},
            {"name": "MenuCamera", "active": False, "position": [2.6, 1.4, -4.2], "rotation": [10, -30, 0],
             "components": [{"type": "Camera", "enabled": False, "fieldOfView": 40}]},
            {"name": "ShieldCollider", "active": False, "layer": "Ride",
             "components": [{"type": "SphereCollider", "center": [0, 0.5, 0], "radius": 1.0, "isTrigger": True}]},
        ],
    })


# ------------------------------------------------------------------ pickups and obstacles
PITCH_SCALE = [0, 200, 400, 500, 700, 900, 1100, 1200]


def pickup_template(name, identifier, sound, mesh_children, radius=0.7, coin=False):
    # A retry puts back what was picked up.
    comps = [{"type": "Piece", "UIName": name, "fixtureType": "Pickup", "fixtureRotation": False,
              "AvailableInEditor": True, "ResettableComponents": ["."]},
             {"type": "SphereCollider", "isTrigger": True, "radius": radius},
             {"type": "Pickup", "pickupIdentifier": identifier, "pickupAudioIdentifier": sound,
              "meshParentObj": "Mesh", "pitchOffset": 0, "scale": PITCH_SCALE, "timeout": 0.5},
             {"type": "SpitRoast_02", "RPS": 0.5, "Axis": [0, 1, 0], "Space": "World"}]
    if coin:
        comps.append({"type": "Coin", "meshRenderer": "Mesh/Face",
                      "coinNormal": TRACK_MATS + "/Coin", "coinDoubled": TRACK_MATS + "/CoinDoubled"})
    return {"name": name, "components": comps, "children": [{"name": "Mesh", "children": mesh_children}]}


def prop(name, mesh, mat, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), comps=()):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "sharedMesh": PROPS + "/" + mesh},
                           {"type": "MeshRenderer", "sharedMaterials": [mat]}] + list(comps)}


def write_pickups():
    write_json(PROPS + "/CoinDisc.mesh.json", cylinder_mesh(0.32, 0.32, -0.05, 0.05, 24, name="CoinDisc"))
    write_json(PROPS + "/GoldBag.mesh.json", sphere_mesh(0.38, rings=10, sides=16, squash=0.9, name="GoldBag"))
    write_json(PROPS + "/BagTop.mesh.json", sphere_mesh(0.16, rings=6, sides=12, squash=1.4, name="BagTop"))
    write_json(TRACK_MATS + "/Coin.material.json", material("Coin", "#FFC81E", [0.35, 0.25, 0.0, 1]))
    write_json(TRACK_MATS + "/CoinDoubled.material.json", material("Coin doubled", "#FF7AD9", [0.5, 0.1, 0.4, 1]))
    write_json(TRACK_MATS + "/Bag.material.json", material("Gold bag", "#C77A2E"))
    coin_face = lambda y=0.0: prop("Face", "CoinDisc", TRACK_MATS + "/Coin", position=(0, y, 0), rotation=(90, 0, 0))
    write_template(PIECES + "/Coin.template.json",
                   pickup_template("Coin", "pickup_coin", "sfx_pickup_coin", [coin_face()], coin=True))
    stack = [prop("Face", "CoinDisc", TRACK_MATS + "/Coin", position=(0, -0.25, 0))] + [
        prop("Coin%d" % i, "CoinDisc", TRACK_MATS + "/Coin", position=(0.03 * (i % 2), -0.25 + 0.11 * i, 0))
        for i in range(1, 5)]
    write_template(PIECES + "/CoinStack.template.json",
                   pickup_template("CoinStack", "pickup_coinstack", "sfx_pickup_coin", stack, radius=0.8, coin=True))
    write_template(PIECES + "/GoldBag.template.json", pickup_template("GoldBag", "pickup_goldbag", "sfx_pickup_coin", [
        prop("Bag", "GoldBag", TRACK_MATS + "/Bag"), prop("Top", "BagTop", TRACK_MATS + "/Bag", position=(0, 0.4, 0)),
        prop("Coin", "CoinDisc", TRACK_MATS + "/Coin", position=(0, 0.05, -0.36), rotation=(90, 0, 0),
             scale=(0.7, 1, 0.7))], radius=0.8))


DESTRUCTIBLES = {
    # identifier: (colours, pieces: (mesh, scale) per piece)
    "des_beachball": (["#FF3B30", "#FFFFFF", "#2E86FF", "#FFD23F"], "ball"),
    "des_planks": (["#D9A066", "#B07A45"], "planks"),
    "des_sign": (["#FFD23F", "#B07A45"], "sign"),
    "des_boy": (["#2E86FF", "#F6CDA8"], "inflatable"),
    "des_girl": (["#FF4F79", "#F6CDA8"], "inflatable"),
    "des_barrel": (["#2FB4A8", "#FFFFFF"], "barrel"),
}


def squash_mesh(mesh, amount=0.45):
    """Adds the "Squash" blend shape: flattened and bulged, as hit from the front."""
    dv = []
    for x, y, z in mesh["vertices"]:
        dv.append(r4([-x * 0.35 * amount, -y * amount, z * 0.3 * amount]))
    mesh["blendShapes"] = [{"name": "Squash", "deltaVertices": dv}]
    return mesh


def write_destructibles():
    write_json(PROPS + "/Plank.mesh.json", rounded_box_mesh(0.09, 0.45, 0.7, 0.3, rings=8, sides=12, name="Plank"))
    write_json(PROPS + "/SignBoard.mesh.json", rounded_box_mesh(0.06, 0.35, 0.6, 0.3, rings=8, sides=12,
                                                                  name="SignBoard"))
    write_json(PROPS + "/Post.mesh.json", cylinder_mesh(0.06, 0.06, -0.8, 0.4, 10, name="Post"))
    write_json(PROPS + "/BarrelBody.mesh.json", rounded_box_mesh(0.35, 0.45, 0.35, 0.9, name="BarrelBody"))
    write_json(PROPS + "/Chunk.mesh.json", sphere_mesh(0.16, rings=5, sides=8, name="Chunk"))
    write_json(PROPS + "/BeachBall.mesh.json", squash_mesh(sphere_mesh(0.55, rings=12, sides=18, name="BeachBall")))
    body = rounded_box_mesh(0.3, 0.55, 0.3, 0.85, name="InflatableBody")
    write_json(PROPS + "/InflatableBody.mesh.json", squash_mesh(body))
    write_json(PROPS + "/InflatableHead.mesh.json", sphere_mesh(0.26, rings=8, sides=14, name="InflatableHead"))
    for ident, (cols, kind) in DESTRUCTIBLES.items():
        mats = []
        for i, c in enumerate(cols):
            path = TRACK_MATS + "/%s_%d" % (ident, i)
            write_json(path + ".material.json", material(ident + " %d" % i, c))
            mats.append(path)
        pieces, blended = [], None
        if kind == "ball":
            whole = {"name": "Ball", "position": [0, 0.55, 0], "components": [
                {"type": "SkinnedMeshRenderer", "sharedMesh": PROPS + "/BeachBall", "sharedMaterials": [mats[0]]}]}
            blended = "Ball"
            pieces = [prop("Bit%d" % i, "Chunk", mats[i % len(mats)], position=(0.1 * (i - 1.5), 0.55, 0.15 * (i % 2)),
                           scale=(0.9, 0.5, 0.9)) for i in range(4)]
            pieces.insert(0, whole)
        elif kind in ("planks", "sign"):
            n = 3 if kind == "planks" else 1
            pieces = [prop("Plank%d" % i, "Plank", mats[i % 2], position=(0, 0.35 + 0.5 * i, 0),
                           rotation=(90, 0, 0) if kind == "planks" else (0, 0, 0)) for i in range(n)]
            if kind == "sign":
                pieces = [prop("Board", "SignBoard", mats[0], position=(0, 1.2, 0)),
                          prop("Post", "Post", mats[1], position=(0, 0.8, 0))]
            pieces += [prop("Splinter%d" % i, "Chunk", mats[1], position=(0, 0.3 + 0.3 * i, 0.2 * (i - 1)),
                            scale=(0.6, 0.3, 1.0)) for i in range(3)]
        elif kind == "inflatable":
            pieces = [{"name": "Body", "position": [0, 0.6, 0], "components": [
                {"type": "SkinnedMeshRenderer", "sharedMesh": PROPS + "/InflatableBody", "sharedMaterials": [mats[0]]}]},
                prop("Head", "InflatableHead", mats[1], position=(0, 1.38, 0))]
            blended = "Body"
        elif kind == "barrel":
            pieces = [prop("Barrel", "BarrelBody", mats[0], position=(0, 0.45, 0)),
                      prop("Band", "BarrelBody", mats[1], position=(0, 0.45, 0), scale=(1.04, 0.2, 1.04))] + [
                prop("Stave%d" % i, "Chunk", mats[0], position=(0.2 * math.cos(i), 0.5, 0.2 * math.sin(i)),
                     scale=(0.5, 1.4, 0.5)) for i in range(4)]
        for p in pieces:
            p["components"].append({"type": "SimpleMotion", "enabled": False})
        comps = [{"type": "Piece", "UIName": ident, "fixtureType": "None", "fixtureRotation": False,
                  "AvailableInEditor": True, "ResettableComponents": ["."]},
                 {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.7, 0], "size": [0.9, 1.4, 1.6]},
                 {"type": "Destructible", "Identifier": ident, "TriggerUIIfNotEnoughStrength": True,
                  "CleanupDelay": 4, "Multiplier": 0.6, "Impulse": 1.2, "Jump": 3, "Spin": 2, "RandomImpulse": 1.5,
                  "RandomJump": 1, "RandomSpin": 4, "InheritVelocity": 0.3, "OrbitRange": [-2, 2],
                  "destructibleAudioIdentifier": "sfx_obstacle_smash",
                  "children": [p["name"] + "" for p in pieces]}]
        if blended:
            comps[2]["BlendedMeshRenderer"] = blended
        write_template(PIECES + "/%s.template.json" % ident,
                       {"name": ident, "layer": "Destructible", "components": comps, "children": pieces})


POOL_CURRENT = 8.0  # forward push of the pool's current


def write_pool_and_splashes():
    """The pool's water volume and diving board, laid into the splash pool piece (the splash objects
    themselves come from make-fx-templates.py)."""
    write_json(PROPS + "/Water.mesh.json", rounded_box_mesh(5.0, 0.05, 1.3, 0.2, rings=6, sides=16, name="Water"))
    write_json(PROPS + "/BoardPlank.mesh.json", rounded_box_mesh(0.9, 0.05, 0.35, 0.35, rings=6, sides=12,
                                                                   name="BoardPlank"))
    write_json(TRACK_MATS + "/PoolWater.material.json",
               material("Pool water", [0.35, 0.8, 1.0, 0.55], [0.05, 0.2, 0.3, 1]))
    write_json(TRACK_MATS + "/DivingBoard.material.json", material("Diving board", "#FFFFFF"))
    write_template(PIECES + "/SplashPoolWater.template.json", {
        "name": "SplashPoolWater", "position": [6.0, -0.95, 0], "children": [
            {"name": "Water", "components": [
                {"type": "BoxCollider", "isTrigger": True, "center": [0, -0.4, 0], "size": [9.0, 0.8, 2.6]},
                {"type": "SwimmingPoolForceArea"}]},
            prop("Surface", "Water", TRACK_MATS + "/PoolWater", position=(0, -0.02, 0)),
            # The pool's current: without it a floating rider, off the slide's flowing surface, stops dead.
            {"name": "Current", "components": [
                {"type": "BoxCollider", "isTrigger": True, "center": [0.5, -0.2, 0], "size": [10.0, 1.6, 2.6]},
                {"type": "TriggerableForceArea", "AlwaysOn": True, "ForceVector": "LocalXAxis",
                 "AffectCenterOfMass": True, "Force": [POOL_CURRENT, 0.0, 0.0], "Impulse": [0, 0, 0],
                 "Drag": [0, 0, 0]}]},
            {"name": "DivingBoard", "position": [-4.6, 1.2, 0], "children": [
                prop("Plank", "BoardPlank", TRACK_MATS + "/DivingBoard"),
                {"name": "Spring", "components": [
                    {"type": "BoxCollider", "isTrigger": True, "center": [0.4, 0.3, 0], "size": [1.0, 0.6, 1.2]},
                    {"type": "DivingBoard", "Strength": 18}]}]}]})


def main():
    sheet = json.load(open(SHEET, encoding="utf-8"))
    write_ride_meshes()
    write_paddle_clip()
    write_json(PLAYER + "/Materials/Eye.material.json", material("Eye", "#1B1B2F"))
    write_json(PLAYER + "/Materials/Tyre.material.json", material("Tyre", "#2B2B33"))
    write_json(PLAYER + "/Materials/RI_ArmyJeep_Tread.material.json",
               material("RI_ArmyJeep tread", "#FFFFFF", extra={"mainTexture": PLAYER + "/Textures/Tread"}))
    write_json(PLAYER + "/Materials/Shield.material.json",
               material("Shield", [0.45, 0.85, 1.0, 0.35], [0.2, 0.5, 0.8, 1.0]))
    write_json(PLAYER + "/Materials/Skin_Default.material.json", material("Skin", "#F2C29B", extra=BODY_CULL))
    write_json(PLAYER + "/Materials/Swim_Default.material.json", material("Swimwear", "#FF4F79", extra=BODY_CULL))
    write_json(PLAYER + "/Materials/Hair_Default.material.json", material("Hair", "#5B3A1E"))
    for male in (False, True):
        write_animator(male)
        write_body_template(male)
    for c in sheet["Characters"]:
        write_character(c["identifier"], c["characterName"], c["sex"])
    for r in sheet["Rides"]:
        write_ride(r["identifier"])
    write_player()
    write_pickups()
    write_destructibles()
    write_pool_and_splashes()
    track_props.write_all(torus_mesh, rounded_box_mesh)


if __name__ == "__main__":
    main()
