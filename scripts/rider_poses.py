"""The riders' body poses: the T-pose skeleton both bodies are bound in, and for every pose a ride
takes (and the menu's "Idle" and "TPose") the bone rotations that put the body there, solved from
where the hips, hands and feet should be. make-riders.py writes them as looping animator clips
(with a slow breath over the chest and neck) and places each ride's hand and foot anchors where the
solved pose puts them, so the IK pass holds the limbs on the ride.

Coordinates are the character's own, which the IK pass lays into the ride's: facing +x, up +y,
left +z. Rotations are quaternions (w, x, y, z); +angle about z leans back, about y turns right.
Deterministic: no randomness, rounded output.
"""
import math

PARENTS = {"Hips": None, "Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck",
           "LeftShoulder": "Chest", "LeftUpperArm": "LeftShoulder", "LeftLowerArm": "LeftUpperArm",
           "LeftHand": "LeftLowerArm", "RightShoulder": "Chest", "RightUpperArm": "RightShoulder",
           "RightLowerArm": "RightUpperArm", "RightHand": "RightLowerArm", "LeftUpperLeg": "Hips",
           "LeftLowerLeg": "LeftUpperLeg", "LeftFoot": "LeftLowerLeg", "RightUpperLeg": "Hips",
           "RightLowerLeg": "RightUpperLeg", "RightFoot": "RightLowerLeg"}
BONES = list(PARENTS)
# The IK goals in the order of the character's anchors: left foot, right foot, left hand, right hand.
GOALS = ["LeftFoot", "RightFoot", "LeftHand", "RightHand"]
BREATH_SECONDS = 3.2


# ------------------------------------------------------------------ vectors and quaternions
def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def mul(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return math.sqrt(dot(a, a))


def unit(a):
    m = length(a) or 1.0
    return [a[0] / m, a[1] / m, a[2] / m]


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def qinv(q):
    return (q[0], -q[1], -q[2], -q[3])


def qrot(q, v):
    p = qmul(qmul(q, (0.0, v[0], v[1], v[2])), qinv(q))
    return [p[1], p[2], p[3]]


def axis_angle(axis, degrees):
    a = unit(axis)
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (math.cos(h), a[0] * s, a[1] * s, a[2] * s)


IDENTITY = (1.0, 0.0, 0.0, 0.0)


def lean(degrees):
    """About the body's left axis: positive leans back."""
    return axis_angle([0, 0, 1], degrees)


def turn(degrees):
    """About up: positive turns the face to the right (from +x towards -z)."""
    return axis_angle([0, 1, 0], degrees)


def roll(degrees):
    """About forward: positive tips the head towards the right shoulder."""
    return axis_angle([1, 0, 0], degrees)


def from_frame(d0, n0, d1, n1):
    """The rotation that takes the frame (d0, n0) onto (d1, n1); n is made square to d."""
    def basis(d, n):
        d = unit(d)
        n = unit(sub(n, mul(d, dot(n, d))))
        return d, n, cross(d, n)
    a, b = basis(d0, n0), basis(d1, n1)
    # R = B * A^T, as a matrix, then to a quaternion.
    m = [[sum(b[k][i] * a[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    tr = m[0][0] + m[1][1] + m[2][2]
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        q = (0.25 * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s)
    elif m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        q = ((m[2][1] - m[1][2]) / s, 0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s)
    elif m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        q = ((m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s)
    else:
        s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
        q = ((m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s)
    return qnorm(q)


def qnorm(q):
    m = math.sqrt(sum(c * c for c in q)) or 1.0
    q = tuple(c / m for c in q)
    return q if q[0] >= 0 else tuple(-c for c in q)


# ------------------------------------------------------------------ the skeleton
def bind_positions(male):
    """The T-pose both bodies are modelled and bound in: standing on the origin, arms out sideways."""
    sh = 0.21 if male else 0.18
    hip = 0.1 if male else 0.11
    p = {"Hips": [0.0, 0.92, 0.0]}
    p["Spine"] = add(p["Hips"], [0, 0.18, 0])
    p["Chest"] = add(p["Spine"], [0, 0.18, 0])
    p["Neck"] = add(p["Chest"], [0, 0.18, 0])
    p["Head"] = add(p["Neck"], [0, 0.06, 0])
    for side, s in (("Left", 1), ("Right", -1)):
        p[side + "Shoulder"] = add(p["Chest"], [0, 0.13, s * 0.07])
        p[side + "UpperArm"] = add(p[side + "Shoulder"], [0, -0.01, s * (sh - 0.07)])
        p[side + "LowerArm"] = add(p[side + "UpperArm"], [0, 0, s * 0.26])
        p[side + "Hand"] = add(p[side + "LowerArm"], [0, 0, s * 0.24])
        p[side + "UpperLeg"] = add(p["Hips"], [0, -0.04, s * hip])
        p[side + "LowerLeg"] = add(p[side + "UpperLeg"], [0, -0.43, 0])
        p[side + "Foot"] = add(p[side + "LowerLeg"], [0, -0.40, 0])
    return p


def offsets(bind):
    return {b: sub(bind[b], bind[PARENTS[b]]) if PARENTS[b] else list(bind[b]) for b in BONES}


# Bind frames of the limbs: the bone's direction and its hinge, the axis the joint bends about
# (a forearm folds forwards, a shin backwards).
def limb_bind(side, arm):
    s = 1 if side == "Left" else -1
    if arm:
        d = [0, 0, s]
        return d, cross(d, [1, 0, 0])
    d = [0, -1, 0]
    return d, cross(d, [-1, 0, 0])


# ------------------------------------------------------------------ poses
class Pose:
    """Where the body goes. hips: position; body: the pelvis rotation; spine: local rotations of
    Spine, Chest, Neck and Head; hands/feet: targets per side (None: hang as bound) with the
    direction the elbow or knee points; foot_dir/foot_up: where the toes and the sole's top face;
    anchored: the goals the ride holds; breath: degrees the chest rises."""

    def __init__(self, hips, body=IDENTITY, spine=(IDENTITY,) * 4, hands=None, elbows=None, feet=None,
                 knees=None, foot_dir=([1, 0, 0], [1, 0, 0]), foot_up=([0, 1, 0], [0, 1, 0]),
                 anchored=(), breath=2.0, sway=0.0):
        self.hips, self.body, self.spine = hips, body, spine
        self.hands, self.elbows, self.feet, self.knees = hands, elbows, feet, knees
        self.foot_dir, self.foot_up = foot_dir, foot_up
        self.anchored, self.breath, self.sway = anchored, breath, sway


def mirror(v):
    return [v[0], v[1], -v[2]]


def pair(left):
    return (left, mirror(left))


ALL = tuple(GOALS)
FEET = ("LeftFoot", "RightFoot")
HANDS = ("LeftHand", "RightHand")


def seated_at_wheel(lean_back, hands_y, elbows_out):
    return Pose([-0.1, 0.85, 0], body=lean(lean_back),
                spine=(lean(-4), lean(-2), lean(-6), lean(-lean_back)),
                hands=pair([0.16, hands_y, 0.16]), elbows=pair([-0.4, -1.0, elbows_out]),
                feet=pair([0.42, 0.7, 0.13]), knees=pair([0.6, 1.0, 0.1]), anchored=ALL)


POSES = {
    "TPose": None,
    "Idle": Pose([0, 0.9, 0], spine=(lean(-1), lean(1), lean(-2), lean(-3)),
                 hands=pair([0.05, 0.95, 0.27]), elbows=pair([-1, 0, 0.3]),
                 feet=pair([0.03, 0.07, 0.13]), knees=pair([1, 0, 0]),
                 foot_dir=pair([1, 0, 0.12]), breath=2.5, sway=2.0),
    # Sitting in the ring's hole, leaning back, arms on the rim, legs over the front in the water.
    "SwimmingTube": Pose([0.05, 0.06, 0], body=lean(28), spine=(lean(-4), lean(-6), lean(-10), lean(-12)),
                         hands=pair([-0.04, 0.28, 0.56]), elbows=pair([-1, -0.4, 1]),
                         feet=pair([0.8, -0.08, 0.27]), knees=pair([0.5, 1, 0.2]),
                         foot_dir=pair([1, -0.5, 0.1]), anchored=HANDS),
    # On the back, head on the pillow and looking over the toes, holding the side handles.
    "AirMattress": Pose([0.0, 0.27, 0], body=lean(80), spine=(lean(-6), lean(-8), lean(-24), lean(-22)),
                        hands=pair([-0.2, 0.2, 0.45]), elbows=pair([0, 0.4, 1]),
                        feet=pair([0.8, 0.2, 0.14]), knees=pair([0.2, 1, 0]),
                        foot_dir=pair([0.2, 1, 0.1]), foot_up=pair([-1, 0.2, 0]), anchored=ALL, breath=1.5),
    # Down in the tub, leaning back, knees up, hands on the rim.
    "Bathtub": Pose([-0.2, -0.08, 0], body=lean(32), spine=(lean(-4), lean(-6), lean(-12), lean(-12)),
                    hands=pair([-0.15, 0.3, 0.5]), elbows=pair([0, -0.5, 1]),
                    feet=pair([0.4, -0.24, 0.12]), knees=pair([0.6, 1, 0.1]), anchored=ALL),
    # Kneeling on the deck, leaning into the paddle or the rail ahead.
    "Speedboat": Pose([-0.1, 0.6, 0], body=lean(-8), spine=(lean(-4), lean(-2), lean(4), lean(6)),
                      hands=pair([0.3, 0.75, 0.27]), elbows=pair([-0.3, -1, 0.6]),
                      feet=pair([-0.24, 0.26, 0.13]), knees=pair([1, -0.2, 0]),
                      foot_dir=pair([-1, 0.1, 0]), foot_up=pair([0, -1, 0]), anchored=ALL),
    # Astride, holding the handle, legs down in the water either side.
    "BananaBoat": Pose([-0.2, 0.12, 0], body=lean(-6), spine=(lean(-6), lean(-4), lean(6), lean(4)),
                       hands=pair([0.12, 0.28, 0.1]), elbows=pair([-0.2, -0.6, 1]),
                       feet=pair([0.18, -0.32, 0.3]), knees=pair([1, 0.3, 0.6]),
                       foot_dir=pair([1, -0.3, 0.2]), anchored=HANDS),
    # Astride the seat, crouched over the handlebar, feet in the footwells.
    "Jetski": Pose([-0.3, 0.42, 0], body=lean(-20), spine=(lean(-6), lean(-4), lean(14), lean(12)),
                   hands=pair([0.28, 0.74, 0.24]), elbows=pair([-0.4, -0.6, 1]),
                   feet=pair([0.05, 0.14, 0.26]), knees=pair([1, 0.6, 0.4]), anchored=ALL),
    # Standing sideways on the board, knees bent, arms out, looking ahead down the slide.
    "Surfboard": Pose([0.07, 0.74, 0], body=turn(90), spine=(lean(-10), lean(-6), turn(-30), turn(-40)),
                      hands=([0.55, 1.12, -0.1], [-0.5, 1.08, -0.1]), elbows=([0.2, -1, -0.3], [-0.2, -1, -0.3]),
                      feet=([0.42, 0.1, 0.02], [-0.3, 0.1, 0.0]), knees=([0.5, 0.2, -1], [-0.5, 0.2, -1]),
                      foot_dir=([0.3, 0, -1], [-0.3, 0, -1]), anchored=FEET),
    # At the wheel: the jeep's driver sits back, the fire truck's upright, the monster truck's hunched.
    "Car": seated_at_wheel(10, 1.08, 0.5),
    "USATruck": seated_at_wheel(2, 1.1, 0.7),
    "MonsterTruck": seated_at_wheel(-8, 1.12, 1.1),
}


def two_bone(start, target, l1, l2, pole):
    """The middle joint of a chain start -> target with bones l1, l2, bent towards pole."""
    d = sub(target, start)
    c = min(max(length(d), abs(l1 - l2) + 1e-3), l1 + l2 - 1e-3)
    u = unit(d)
    v = sub(pole, mul(u, dot(pole, u)))
    if length(v) < 1e-6:
        v = [0, 1, 0] if abs(u[1]) < 0.9 else [1, 0, 0]
    v = unit(v)
    cos_a = (l1 * l1 + c * c - l2 * l2) / (2 * l1 * c)
    sin_a = math.sqrt(max(0.0, 1 - cos_a * cos_a))
    return add(start, add(mul(u, l1 * cos_a), mul(v, l1 * sin_a)))


def solve(pose, male, breath=0.0):
    """World rotations and positions of every bone in the pose; `breath` in [0, 1] raises the chest."""
    bind = bind_positions(male)
    off = offsets(bind)
    rot, pos = {}, {}
    if pose is None:
        return {b: IDENTITY for b in BONES}, dict(bind)
    pos["Hips"] = list(pose.hips)
    sway = roll(pose.sway * (2 * breath - 1)) if pose.sway else IDENTITY
    rot["Hips"] = qmul(pose.body, sway)
    up = [lean(pose.breath * 0.5 * breath), lean(pose.breath * breath), lean(-pose.breath * 0.8 * breath),
          lean(-pose.breath * 0.6 * breath)]
    for bone, local, extra in zip(("Spine", "Chest", "Neck", "Head"), pose.spine, up):
        parent = PARENTS[bone]
        rot[bone] = qmul(rot[parent], qmul(local, extra))
        pos[bone] = add(pos[parent], qrot(rot[parent], off[bone]))
    for side_i, side in enumerate(("Left", "Right")):
        sh = side + "Shoulder"
        rot[sh] = rot["Chest"]
        pos[sh] = add(pos["Chest"], qrot(rot["Chest"], off[sh]))
        for arm, root, upper, lower, end, parent in (
                (True, sh, side + "UpperArm", side + "LowerArm", side + "Hand", sh),
                (False, "Hips", side + "UpperLeg", side + "LowerLeg", side + "Foot", "Hips")):
            pos[upper] = add(pos[parent], qrot(rot[parent], off[upper]))
            l1, l2 = length(off[lower]), length(off[end])
            targets = pose.hands if arm else pose.feet
            d0, n0 = limb_bind(side, arm)
            if targets is None:
                for b in (upper, lower, end):
                    rot[b] = rot[parent]
                pos[lower] = add(pos[upper], qrot(rot[upper], off[lower]))
                pos[end] = add(pos[lower], qrot(rot[lower], off[end]))
                continue
            target = targets[side_i]
            pole = (pose.elbows if arm else pose.knees)[side_i]
            mid = two_bone(pos[upper], target, l1, l2, pole)
            du, dl = unit(sub(mid, pos[upper])), unit(sub(target, mid))
            hinge = cross(du, dl)
            if length(hinge) < 1e-4:
                hinge = cross(pole, du)
            hinge = unit(hinge)
            # The bind hinge is square to the bone; the posed one too, so the frames map without twist.
            rot[upper] = from_frame(d0, n0, du, hinge)
            rot[lower] = from_frame(d0, n0, dl, hinge)
            pos[lower] = add(pos[upper], mul(du, l1))
            pos[end] = add(pos[lower], mul(dl, l2))
            if arm:
                rot[end] = rot[lower]
            else:
                toe, top = pose.foot_dir[side_i], pose.foot_up[side_i]
                rot[end] = from_frame([1, 0, 0], [0, 1, 0], toe, top)
    return rot, pos


def local_rotations(rot):
    return {b: qnorm(qmul(qinv(rot[PARENTS[b]]), rot[b])) if PARENTS[b] else qnorm(rot[b]) for b in BONES}


def clip_json(name, pose, male, bone_path, r4):
    """A looping clip of the pose: every bone's local rotation, the hips' position, and a breath."""
    frames = [0.0, 0.5, 1.0]
    samples = []
    for f in frames:
        breath = 0.5 - 0.5 * math.cos(2 * math.pi * f)  # 0, 1, 0: in and out once per loop
        rot, pos = solve(pose, male, breath)
        samples.append((local_rotations(rot), pos))
    curves = []
    for bone in BONES:
        prev = None
        series = []
        for local, _ in samples:
            q = local[bone]
            # Neighbouring keys in one hemisphere, so that the axes blend along the short way.
            if prev is not None and sum(a * b for a, b in zip(prev, q)) < 0:
                q = tuple(-c for c in q)
            series.append(q)
            prev = q
        for axis, idx in (("x", 1), ("y", 2), ("z", 3), ("w", 0)):
            values = [round(q[idx], 5) + 0.0 for q in series]
            curves.append({"path": bone_path(bone), "property": "localRotation." + axis,
                           "keys": [{"time": round(f * BREATH_SECONDS, 4), "value": v}
                                    for f, v in zip(frames, values)]})
    for axis, idx in (("x", 0), ("y", 1), ("z", 2)):
        curves.append({"path": bone_path("Hips"), "property": "localPosition." + axis,
                       "keys": [{"time": round(f * BREATH_SECONDS, 4), "value": r4([p["Hips"][idx]])[0]}
                                for f, (_, p) in zip(frames, samples)]})
    return {"name": name, "wrapMode": "Loop", "length": BREATH_SECONDS, "curves": curves}


def goal_frames(pose_name, male):
    """Where the pose puts each IK goal's bone at the start of its clip: (position, rotation (x, y, z, w))."""
    rot, pos = solve(POSES[pose_name], male, 0.0)
    out = {}
    for g in GOALS:
        q = rot[g]
        out[g] = (pos[g], [q[1], q[2], q[3], q[0]])
    return out
