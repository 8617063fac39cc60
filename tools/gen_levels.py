#!/usr/bin/env python3
"""Level chunks for Orbit Cat: eight chunks for each of the five tiers, one JSON file each.

Writes assets/levels/tierT_NN.json. Deterministic: one seeded generator per tier, and every
candidate layout is checked against the same playability rules the validator test applies
(tests/game/gameplay/level_chunks_validator_test.cpp), so the committed files always pass.

File format (every position is chunk-local: the origin is the chunk's bottom centre, y up,
world units; the chunk is 10 tall and the playing field 5 wide, x in [-2.5, 2.5]):

  {
    "tier": 1,                                  1..5: the GameController array it joins
    "trigger": {"x": 0, "y": 5, "width": 6, "height": 10},
                                                the root's trigger box (centre and size);
                                                entering it asks for the next chunk
    "planets": [{"size": 0, "x": 0.0, "y": 1.1}, ...],
                                                size class 0..4 (Level_1 largest .. Level_5)
    "coins": [{"x": 0.4, "y": 3.0}, ...],       fish coins ("Bonus" triggers)
    "obstacles": [{"kind": "asteroid", "x": 1.6, "y": 4.2, "scale": 0.45}, ...]
                                                "asteroid" or "mine"; collider radius 0.6
                                                local, so world radius 0.6 x scale <= 0.32
  }

Rules of a playable chunk (the hero fires along the radial from its planet's centre):
  - planets lie inside the field; neighbours leave room for the orbiting hero;
  - the first tier's lowest planet sits straight above the start (x = 0);
  - every planet has a higher one reachable along a clear line within the aim guide's 5 units,
    in the chunk itself or, for its top planets, in any chunk placed 10 units above;
  - every column of the field (hero centre x in [-2.5, 2.5]) meets a planet or an obstacle inside every chunk, so a shot
    nearly straight up lands or crashes within two chunks;
  - obstacles keep clear of planets (an orbiting hero never brushes one).

    /usr/bin/python3 tools/gen_levels.py
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import assets_dir  # noqa: E402

OUT = os.path.join(assets_dir(), "levels")

CHUNKS_PER_TIER = 8
CHUNK_HEIGHT = 10.0
FIELD_HALF = 2.5
GUIDE = 5.0              # aim-guide length: a target must lie within it
HERO_R = 0.25            # hero collider radius assumed for clearance (orbit and flight)
HERO_R_COVER = 0.15      # smallest hero assumed for the column test
ORBIT_GAP = 2 * HERO_R + 0.1   # planet surfaces at least this far apart
OBSTACLE_GAP = 2 * HERO_R + 0.2
COLLIDER_R = 0.6
SCALES = [1.0, 0.9, 0.8, 0.6, 0.5]   # size class -> uniform scale

# Tier tuning: size classes, planets per chunk, obstacles per chunk, y of the lowest planet.
TIERS = {
    1: dict(sizes=[0, 0, 1], planets=(5, 5), obstacles=(0, 0), y0=(0.9, 1.4)),
    2: dict(sizes=[0, 1, 1, 2], planets=(5, 5), obstacles=(0, 0), y0=(0.8, 1.5)),
    3: dict(sizes=[1, 2, 2, 3], planets=(5, 5), obstacles=(1, 1), y0=(0.8, 1.6)),
    4: dict(sizes=[2, 3, 3, 4], planets=(5, 6), obstacles=(1, 2), y0=(0.8, 1.6)),
    5: dict(sizes=[3, 4, 4], planets=(5, 6), obstacles=(2, 3), y0=(0.8, 1.6)),
}
TOP_Y = (8.4, 9.4)


def radius(p):
    return COLLIDER_R * SCALES[p["size"]]


def seg_point_dist(ax, ay, bx, by, px, py):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / l2))
    return math.hypot(ax + t * dx - px, ay + t * dy - py)


def bodies(chunk, dy=0.0):
    """(x, y, r) of every solid body of a chunk, shifted up by dy."""
    out = [(p["x"], p["y"] + dy, radius(p)) for p in chunk["planets"]]
    out += [(o["x"], o["y"] + dy, COLLIDER_R * o["scale"]) for o in chunk["obstacles"]]
    return out


def reachable(a, b, solids):
    """True when the hero on planet a can fire at planet b: within the guide, nothing in the way."""
    ax, ay, ar = a
    bx, by, br = b
    d = math.hypot(bx - ax, by - ay)
    if d - ar - HERO_R - br > GUIDE - 0.3:
        return False
    for s in solids:
        if s == a or s == b:
            continue
        if seg_point_dist(ax, ay, bx, by, s[0], s[1]) < s[2] + HERO_R + 0.05:
            return False
    return True


def has_higher(a, planets, solids):
    return any(b[1] > a[1] + 0.3 and reachable(a, b, solids) for b in planets)


def inner_ok(chunk, tier):
    ps = [(p["x"], p["y"], radius(p)) for p in chunk["planets"]]
    obs = [(o["x"], o["y"], COLLIDER_R * o["scale"]) for o in chunk["obstacles"]]
    for (x, y, r) in ps:
        if abs(x) + r > FIELD_HALF + 1e-6 or y < 0.5 or y > CHUNK_HEIGHT - 0.5:
            return False
    for i in range(len(ps)):
        for j in range(i + 1, len(ps)):
            if math.hypot(ps[i][0] - ps[j][0], ps[i][1] - ps[j][1]) - ps[i][2] - ps[j][2] < ORBIT_GAP:
                return False
    for o in obs:
        if abs(o[0]) + o[2] > FIELD_HALF or o[1] < 0.5 or o[1] > CHUNK_HEIGHT - 0.5:
            return False
        for p in ps:
            if math.hypot(o[0] - p[0], o[1] - p[1]) - o[2] - p[2] < OBSTACLE_GAP:
                return False
        for q in obs:
            if q != o and math.hypot(o[0] - q[0], o[1] - q[1]) < o[2] + q[2] + 0.3:
                return False
    lowest = min(ps, key=lambda p: p[1])
    if tier == 1 and abs(lowest[0]) > 1e-6:
        return False
    # Columns: every hero column of the field meets some body of this chunk.
    spans = sorted((x - r - HERO_R_COVER, x + r + HERO_R_COVER) for (x, y, r) in ps + obs)
    reach = -FIELD_HALF
    for lo, hi in spans:
        if lo > reach - 0.05:
            return False
        reach = max(reach, hi)
        if reach >= FIELD_HALF + 0.05:
            break
    if reach < FIELD_HALF + 0.05:
        return False
    # Every planet but the top ones climbs inside the chunk.
    solids = ps + obs
    for p in ps:
        if p[1] < TOP_Y[0] - 1.5 and not has_higher(p, ps, solids):
            return False
    return True


def joins(lower, upper):
    """Every planet of `lower` has a higher reachable planet in lower + upper placed 10 above."""
    ps = [(p["x"], p["y"], radius(p)) for p in lower["planets"]]
    ups = [(p["x"], p["y"] + CHUNK_HEIGHT, radius(p)) for p in upper["planets"]]
    solids = bodies(lower) + bodies(upper, CHUNK_HEIGHT)
    return all(has_higher(p, ps + ups, solids) for p in ps)


def r2(v):
    return round(v, 2)


def candidate(rng, tier):
    t = TIERS[tier]
    n = rng.randint(*t["planets"])
    y0 = rng.uniform(*t["y0"])
    top = rng.uniform(*TOP_Y)
    sizes = [rng.choice(t["sizes"]) for _ in range(n)]
    # Columns across the field, edge ones hugging the edges so every hero column meets a
    # planet; then a shuffled order up the chunk, so the path zig-zags.
    order = list(range(n))
    rng.shuffle(order)
    if tier == 1:
        # The lowest planet takes the middle column, straight above the start.
        mid = order.index(n // 2)
        order[0], order[mid] = order[mid], order[0]
    xs = [0.0] * n
    for i, col in enumerate(order):
        r = COLLIDER_R * SCALES[sizes[i]]
        if col == 0:
            x = -(FIELD_HALF - r - rng.uniform(0, 0.1))
        elif col == n - 1:
            x = FIELD_HALF - r - rng.uniform(0, 0.1)
        else:
            x = -FIELD_HALF + 2 * FIELD_HALF * col / (n - 1) + rng.uniform(-0.15, 0.15)
        xs[i] = x
    if tier == 1:
        xs[0] = 0.0
    planets = []
    for i in range(n):
        y = y0 + (top - y0) * i / (n - 1) + (rng.uniform(-0.25, 0.25) if 0 < i < n - 1 else 0)
        planets.append({"size": sizes[i], "x": r2(xs[i]), "y": r2(y)})
    obstacles = []
    for _ in range(rng.randint(*t["obstacles"])):
        scale = r2(rng.uniform(0.4, 0.5))
        lim = FIELD_HALF - COLLIDER_R * scale
        obstacles.append({"kind": rng.choice(["asteroid", "mine"]), "x": r2(rng.uniform(-lim, lim)),
                          "y": r2(rng.uniform(1.5, 8.5)), "scale": scale})
    return {"tier": tier, "trigger": {"x": 0, "y": CHUNK_HEIGHT / 2, "width": 6, "height": CHUNK_HEIGHT},
            "planets": planets, "coins": [], "obstacles": obstacles}


def add_coins(rng, chunk):
    """Fish coins on the flight lines between neighbouring planets, clear of every body."""
    ps = sorted(chunk["planets"], key=lambda p: p["y"])
    solids = bodies(chunk)
    for a, b in zip(ps, ps[1:]):
        if len(chunk["coins"]) >= 3 or rng.random() < 0.3:
            continue
        k = rng.uniform(0.4, 0.6)
        x, y = r2(a["x"] + (b["x"] - a["x"]) * k), r2(a["y"] + (b["y"] - a["y"]) * k)
        if all(math.hypot(x - s[0], y - s[1]) > s[2] + 0.35 for s in solids) and abs(x) < FIELD_HALF - 0.2:
            chunk["coins"].append({"x": x, "y": y})


def generate():
    chunks = {t: [] for t in TIERS}
    everything = []
    for tier in sorted(TIERS):
        rng = random.Random(1000 + tier)
        tries = 0
        while len(chunks[tier]) < CHUNKS_PER_TIER:
            tries += 1
            if tries > 200000:
                raise SystemExit("tier %d: no layout found after %d tries" % (tier, tries))
            c = candidate(rng, tier)
            if not inner_ok(c, tier):
                continue
            # It must join every chunk in both directions, itself included in a column of one tier.
            if not joins(c, c) or not all(joins(c, o) and joins(o, c) for o in everything):
                continue
            add_coins(rng, c)
            chunks[tier].append(c)
            everything.append(c)
        print("tier %d: %d chunks (%d candidates)" % (tier, len(chunks[tier]), tries))
    return chunks


def dump(chunk):
    def obj(d):
        return "{" + ", ".join('"%s": %s' % (k, json.dumps(v)) for k, v in d.items()) + "}"
    lines = ["{", '  "tier": %d,' % chunk["tier"], '  "trigger": %s,' % obj(chunk["trigger"])]
    for key in ("planets", "coins", "obstacles"):
        items = chunk[key]
        body = ",\n".join("    " + obj(i) for i in items)
        lines.append('  "%s": [%s]%s' % (key, ("\n" + body + "\n  ") if items else "",
                                          "," if key != "obstacles" else ""))
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith(".json"):
            os.remove(os.path.join(OUT, name))
    for tier, cs in generate().items():
        for i, c in enumerate(cs, 1):
            with open(os.path.join(OUT, "tier%d_%02d.json" % (tier, i)), "w") as f:
                f.write(dump(c))


if __name__ == "__main__":
    main()
