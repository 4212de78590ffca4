"""What the rider meets on the campaign tracks: coin lines, coin stacks, gold bags, breakable
obstacles, the splash pool's water and the props (water wheels, fountains, swinging buckets, water
jets and camera spots, their templates from track_props.py). make-tracks.py lays the pieces and asks this module what to
put on them; the item templates themselves come from make-riders.py. Deterministic: each level uses
its own random sequence, apart from the one that lays its pieces."""
import math
import random

PIECES = "IPSpecific/Track Data/Pieces"
# One pitch scale for every pickup that climbs in pitch (the step is shared, so the lists match).
PITCH_SCALE = [0, 200, 400, 500, 700, 900, 1100, 1200]

# Breakable obstacles per world, weakest first: early rides are weak, later worlds expect upgrades.
OBSTACLES = {1: ["des_beachball"], 2: ["des_beachball", "des_boy", "des_girl"],
             3: ["des_beachball", "des_sign", "des_barrel", "des_planks"]}
COIN_PIECES = ("Straight", "StraightLong", "SlopeDown", "CurveRight", "CurveLeft", "Halfpipe")


def diamond_pickup():
    return {"type": "Pickup", "pickupIdentifier": "pickup_diamond", "pickupAudioIdentifier": "sfx_pickup_diamond",
            "meshParentObj": "Gem", "pitchOffset": 0, "scale": PITCH_SCALE, "timeout": 0.5}


def piece_children(name):
    """Extra children of a track piece's template."""
    if name == "SplashPool":
        return [{"name": "Pool", "template": PIECES + "/SplashPoolWater"}]
    return []


def _point(block, curve, eval_curve, f, lift):
    """World point at fraction f of a placed piece's curve, lifted along the surface normal."""
    (x0, y0) = eval_curve(curve, max(0.0, f - 0.002))
    (x1, y1) = eval_curve(curve, min(1.0, f + 0.002))
    (x, y) = eval_curve(curve, f)
    tx, ty = x1 - x0, y1 - y0
    m = math.hypot(tx, ty) or 1.0
    nx, ny = -ty / m, tx / m
    lx, ly = x + nx * lift, y + ny * lift
    h = math.radians(float(block["R"]))
    px = block["P"]["x"] + lx * math.cos(h) - ly * math.sin(h)
    py = block["P"]["y"] + lx * math.sin(h) + ly * math.cos(h)
    slope = math.degrees(math.atan2(ty, tx))
    return round(px, 4), round(py, 4), round((float(block["R"]) + slope) % 360.0, 4)


def decorate(lay, world, level_id, curve_asset, eval_curve):
    """Adds coins on about half the pieces, an obstacle now and then and a bonus at the end of a jump."""
    rnd = random.Random(77000 + level_id)
    placed = list(lay.blocks)

    def add(source, x, y, r=0.0):
        lay.blocks.append({"ID": len(lay.blocks), "N": [-1, -1], "Source": source, "P": {"x": x, "y": y}, "R": r})

    since_obstacle = 0
    for i, block in enumerate(placed):
        name = block["Source"]
        if name not in COIN_PIECES or i < 2:
            continue
        curve = curve_asset(name)
        since_obstacle += 1
        roll = rnd.random()
        if name in ("Straight", "StraightLong") and since_obstacle >= 4 and roll < 0.35:
            x, y, r = _point(block, curve, eval_curve, 0.55, 0.0)
            add(rnd.choice(OBSTACLES[world]), x, y, r)
            since_obstacle = 0
            continue
        if roll < 0.75:
            count = 5 if name != "StraightLong" else 8
            for k in range(count):
                x, y, _ = _point(block, curve, eval_curve, 0.15 + 0.7 * k / max(1, count - 1), 0.55)
                add("Coin", x, y)
            if rnd.random() < 0.2:
                x, y, _ = _point(block, curve, eval_curve, 0.95, 0.7)
                add("CoinStack" if rnd.random() < 0.7 else "GoldBag", x, y)



# Where the props go: beside the slide (wheels, fountains), over it (buckets) or in it (jets).
SIDE_PIECES = ("Straight", "StraightLong", "SlopeDown", "CurveRight", "CurveLeft", "Halfpipe")
JET_PIECES = ("Straight", "StraightLong", "SlopeDown")
BUCKET_PIECES = ("Straight", "StraightLong")
TRACK_PIECES = SIDE_PIECES + ("Start", "Finish", "CheckPoint", "CheckPoint_10m", "RampJump", "Tunnel", "SplashPool",
                              "SlopeUp")


def place_props(lay, level_id, curve_asset, eval_curve):
    """Water wheels and fountains along the slide, from the second level swinging buckets, from the
    fourth water jets that push the rider on, a camera spot beside a wheel and one at the lip of the
    first jumps (with a slow motion). Uses its own random sequence, so the coins stay where they were."""
    rnd = random.Random(91000 + level_id)
    track = [b for b in lay.blocks if b["Source"] in TRACK_PIECES]

    def add(source, x, y, r=0.0):
        lay.blocks.append({"ID": len(lay.blocks), "N": [-1, -1], "Source": source, "P": {"x": x, "y": y}, "R": r})

    def at(block, f, slope=False):
        x, y, r = _point(block, curve_asset(block["Source"]), eval_curve, f, 0.0)
        return x, y, (r if slope else 0.0)

    busy = set()  # pieces near a camera spot or a prop over or in the slide
    buckets = 0
    # The camera spot beside a wheel, about 40 % along.
    for k in range(max(3, int(len(track) * 0.4)), len(track) - 2):
        if track[k]["Source"] in SIDE_PIECES:
            add("WaterWheel", *at(track[k], 0.6))
            add("ViewCamera", *at(track[k], 0.2))
            busy.update(range(k - 3, k + 4))
            break
    # Jumps seen from the side in slow motion: the first, then every third, at most two.
    jumps = [k for k, b in enumerate(track) if b["Source"] == "RampJump" and k not in busy][::3][:2]
    for k in jumps:
        add("JumpCamera", *at(track[k], 1.0))
        busy.update(range(k - 3, k + 4))
    for k in range(3, len(track) - 2):
        name = track[k]["Source"]
        if k in busy or name not in SIDE_PIECES:
            continue
        roll = rnd.random()
        if level_id >= 4 and name in JET_PIECES and roll < 0.12:
            add("WaterJet", *at(track[k], 0.3, slope=True))
            busy.update(range(k - 1, k + 2))
        elif level_id >= 2 and name in BUCKET_PIECES and roll < 0.3:
            add("SwingBucket", *at(track[k], 0.6))
            buckets += 1
            busy.update(range(k - 2, k + 3))
        elif roll < 0.45:
            add("WaterWheel" if rnd.random() < 0.55 else "Fountain", *at(track[k], 0.5))
            busy.update(range(k - 1, k + 2))
    # Every level from the second has a bucket to ride under.
    free = [k for k in range(3, len(track) - 2) if k not in busy and track[k]["Source"] in BUCKET_PIECES]
    if level_id >= 2 and not buckets and free:
        add("SwingBucket", *at(track[free[len(free) // 3]], 0.6))
