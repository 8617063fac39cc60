#!/usr/bin/env python3
"""The hero cat: body-part sprites per skin, the skeleton file and the
pre-composited cats.

Writes
  assets/skeleton/<skin>/<part>.png   parts: body head ear_l ear_r tail
                                      leg_front leg_back eyes_open eyes_closed
  assets/skeleton/cat.json            bones, slots, skins and animations
  assets/sprites/cat_<skin>.png       128x128 set-up pose, feet at bottom centre

The cat is designed on a 128x128 frame (y down, feet on y = 124) and its parts
are rendered at 2x, so the skeleton lives in a 256x256 reference frame.

cat.json format (version 1)
---------------------------
All lengths are pixels of the 256 reference frame; y points UP; angles are
degrees counter-clockwise; times are seconds.

  "reference":   {"width", "height", "root_px": [x, y]}  where the root bone
                 sits in the reference image (the feet, bottom centre).
  "bones":       list, parents before children:
                 {"name", "parent" (null for root), "x", "y", "rotation",
                  "scale_x", "scale_y"}  -- the set-up pose, relative to the
                 parent. World transform = parent * T(x, y) * R(rotation) * S.
  "slots":       list in draw order (back to front):
                 {"name", "bone", "attachment" (set-up attachment name),
                  "order" (index, 0 = drawn first)}
  "attachments": {attachment name: {"x", "y", "rotation", "width",
                  "height"}}: the image's CENTRE relative to its slot's bone,
                 and its size in pixels. Shared by every skin (all skins have
                 the same part sizes).
  "skins":       list in the order the shop offers them:
                 {"name", "slots": {slot name: {attachment name: image path
                  relative to assets/}}}. "default" is the same art as "tom".
  "animations":  {name: {"duration", "loop",
                  "bones": {bone: {"rotate":    [{"time", "angle"}],
                                   "translate": [{"time", "x", "y"}],
                                   "scale":     [{"time", "x", "y"}]}},
                  "slots": {slot: {"attachment": [{"time", "name"}]}}}}
                 Bone keys are linear and relative to the set-up pose: the
                 angle and translation are added, the scale multiplies.
                 Attachment keys are steps: a key holds until the next one.
                 Before the first key the set-up value applies.

Run through tools/gen_all.sh (Debian's python3-numpy and python3-pil).
"""

import json
import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import (Canvas, bezier, circle, ellipse, hexc, lighten, mix, polygon,  # noqa: E402
                    polyline, segment, smin, smoothstep, star_poly, assets_dir)

ASSETS = assets_dir()
K = 2                 # render scale: design frame 128 -> reference frame 256
FRAME = 128
GROUND = 124.0        # feet line in the design frame
ROOT = (64.0, GROUND)
OW = 2.3              # outline width, design units

SKIN_ORDER = ["default", "tom", "luna", "shadow", "snow", "ginger", "cosmo"]
PARTS = ["body", "head", "ear_l", "ear_r", "tail", "leg_front", "leg_back", "eyes_open", "eyes_closed"]

SKINS = {
    "tom": dict(base="#ff9a3c", dark="#d3621c", stripe="#c8501a", stripe_a=0.85, outline="#5a2410",
                belly="#fff0d8", ear_in="#ffb0b4", nose="#ff7486", iris="#8ee05a", iris_dark="#3f9a2a",
                hi="#ffd29a", tail_tip=None, socks=True),
    "luna": dict(base="#a9b2c8", dark="#7a839e", stripe="#8a93ad", stripe_a=0.6, outline="#2b2e46",
                 belly="#ffffff", ear_in="#ffc0cc", nose="#ff8aa0", iris="#ffd23a", iris_dark="#d08a10",
                 hi="#e6ebf6", tail_tip="#ffffff", socks=True),
    "shadow": dict(base="#3b3553", dark="#231e36", stripe=None, stripe_a=0.0, outline="#0f0b1c",
                   belly="#4f4870", ear_in="#9a6ab0", nose="#c07ac0", iris="#ffe23a", iris_dark="#e09a10",
                   hi="#8c7ae0", tail_tip=None, socks=False),
    "snow": dict(base="#f6f7ff", dark="#c2cae6", stripe=None, stripe_a=0.0, outline="#3a4170",
                 belly="#ffffff", ear_in="#ffc2d4", nose="#ff94ae", iris="#4aaeff", iris_dark="#1a5ad0",
                 hi="#ffffff", tail_tip=None, socks=False),
    "ginger": dict(base="#f9d7a2", dark="#dfab72", stripe="#eaa45c", stripe_a=0.55, outline="#6a4020",
                   belly="#fff8ea", ear_in="#ffbab2", nose="#f08278", iris="#e0a030", iris_dark="#9a5a10",
                   hi="#fff0d4", tail_tip="#fff8ea", socks=True),
    "cosmo": dict(base="#8f5ce2", dark="#6236b6", stripe="#5fe8ff", stripe_a=0.9, outline="#22104a",
                  belly="#dac8ff", ear_in="#ff8ada", nose="#ff62c8", iris="#ff5fd2", iris_dark="#a0108a",
                  hi="#c8a8ff", tail_tip="#5fe8ff", socks=False, stars=True),
}


def pal(skin):
    p = dict(SKINS[skin])
    for k, v in list(p.items()):
        if isinstance(v, str) and v.startswith("#"):
            p[k] = hexc(v)
    return p


# ----------------------------------------------------------------- geometry (design frame)

BODY_C = (58.0, 95.0)
BODY_R = (31.0, 20.5)
HEAD_C = (86.0, 58.0)
EYE_L = (77.0, 58.5)
EYE_R = (96.5, 58.5)

# Each part: bounding box in the design frame (x0, y0, w, h) and the bone pivot.
PART_BOX = {
    "body": ((24, 70, 68, 50), (56.0, 110.0)),
    "head": ((52, 30, 68, 58), (82.0, 76.0)),
    "ear_l": ((54, 12, 36, 42), (71.0, 41.0)),
    "ear_r": ((82, 12, 36, 42), (101.0, 41.0)),
    "tail": ((2, 40, 44, 66), (33.0, 96.0)),
    "leg_front": ((58, 94, 34, 34), (76.0, 106.0)),
    "leg_back": ((22, 88, 36, 40), (42.0, 104.0)),
    "eyes_open": ((66, 48, 42, 22), (82.0, 76.0)),
    "eyes_closed": ((66, 48, 42, 22), (82.0, 76.0)),
}


def part_canvas(part):
    (x0, y0, w, h), _ = PART_BOX[part]
    return Canvas(w * K, h * K, scale=K, origin=(x0, y0))


def lit_fill(c, shape, col, p, outline=True, shade=0.5, hi=0.45, ow=OW):
    """Outlined fill with a soft shadow crescent (lower right) and a highlight (upper left)."""
    d = shape(c.X, c.Y)
    if outline:
        c.fill(d - ow, p["outline"])
    c.fill(d, col)
    c.shade(shape, p["dark"] if col is p["base"] else mix(col, p["dark"], 0.5), (-3.5, -4.5), shade, 3.0)
    c.shade(shape, p["hi"] if col is p["base"] else lighten(col, 0.5), (2.5, 3.0), hi, 2.0)
    return d


def body_shape(X, Y):
    return ellipse(X, Y, BODY_C[0], BODY_C[1], BODY_R[0], BODY_R[1], -4)


def head_shape(X, Y):
    h = ellipse(X, Y, HEAD_C[0], HEAD_C[1], 27.5, 22.5)
    cl = ellipse(X, Y, 70.0, 66.0, 13.0, 9.5, 10)
    cr = ellipse(X, Y, 102.5, 66.0, 13.0, 9.5, -10)
    return smin(smin(h, cl, 5.0), cr, 5.0)


def draw_stars(c, clip_d, rng, n, area):
    x0, y0, x1, y1 = area
    for i in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(1.1, 2.0)
        s = polygon(c.X, c.Y, star_poly(x, y, r * 1.8, r * 0.7, 4, -90))
        c.fill(np.maximum(s, clip_d + 0.5), hexc("#fff6c0"), 0.95)


# ----------------------------------------------------------------- parts

def draw_body(p, skin):
    c = part_canvas("body")
    d = lit_fill(c, body_shape, p["base"], p)
    inside = d + 0.3
    # chest patch
    chest = ellipse(c.X, c.Y, 80.0, 100.0, 12.0, 12.5, 20)
    c.fill(np.maximum(chest, inside), p["belly"], 0.95)
    if p["stripe"] is not None:
        for i, x in enumerate((40.0, 50.0, 60.0, 70.0)):
            pts = bezier((x - 2, 72), (x + 3, 82), (x - 1, 92 - i * 0.5), 12)
            s = polyline(c.X, c.Y, pts, 3.2, 0.6)
            c.fill(np.maximum(s, inside), p["stripe"], p["stripe_a"])
    if p.get("stars"):
        draw_stars(c, inside, np.random.default_rng(31), 6, (34, 78, 72, 104))
    # re-shade over the markings so they sit in the form
    c.shade(body_shape, p["dark"], (-3.5, -4.5), 0.35, 3.0, clip_d=d)
    if skin == "shadow":
        c.shade(body_shape, p["hi"], (2.0, 2.5), 0.55, 1.2, clip_d=d)
    return c


def draw_head(p, skin):
    c = part_canvas("head")
    d = lit_fill(c, head_shape, p["base"], p, hi=0.5)
    inside = d + 0.3
    if p["stripe"] is not None:
        # the tabby "M" on the forehead
        for dx, ln in ((-6.5, 7), (0.0, 9), (6.5, 7)):
            x = HEAD_C[0] + 2 + dx
            s = segment(c.X, c.Y, x, 36.5, x - dx * 0.15, 36.5 + ln, 2.2, 0.6)
            c.fill(np.maximum(s, inside), p["stripe"], p["stripe_a"])
        for sy in (63.0, 68.0):  # cheek stripes
            c.fill(np.maximum(segment(c.X, c.Y, 57, sy, 65, sy + 1, 1.6, 0.5), inside), p["stripe"], p["stripe_a"])
            c.fill(np.maximum(segment(c.X, c.Y, 115, sy, 107, sy + 1, 1.6, 0.5), inside), p["stripe"], p["stripe_a"])
    if p.get("stars"):
        draw_stars(c, inside, np.random.default_rng(32), 3, (64, 38, 110, 48))
    # muzzle
    mz = smin(ellipse(c.X, c.Y, 82.5, 70.5, 7.0, 5.5), ellipse(c.X, c.Y, 93.5, 70.5, 7.0, 5.5), 2.0)
    mz = smin(mz, ellipse(c.X, c.Y, 88.0, 74.0, 7.0, 5.0), 2.0)
    c.fill(np.maximum(mz, inside), p["belly"])
    # blush
    c.fill(ellipse(c.X, c.Y, 70.0, 68.5, 5.5, 3.2), hexc("#ff6a8a"), 0.35, soft=2.5)
    c.fill(ellipse(c.X, c.Y, 104.0, 68.5, 5.5, 3.2), hexc("#ff6a8a"), 0.35, soft=2.5)
    # nose and mouth
    nose = polygon(c.X, c.Y, [(84.5, 65.0), (91.5, 65.0), (88.0, 69.0)]) - 1.0
    c.fill(nose - 0.9, p["outline"])
    c.fill(nose, p["nose"])
    c.fill(ellipse(c.X, c.Y, 87.0, 65.6, 1.5, 0.8), hexc("#ffffff"), 0.7)
    mouth = np.minimum(polyline(c.X, c.Y, bezier((88, 69.5), (87, 73.5), (83.5, 72.5), 10), 0.75),
                       polyline(c.X, c.Y, bezier((88, 69.5), (89, 73.5), (92.5, 72.5), 10), 0.75))
    c.fill(mouth, p["outline"])
    # whiskers
    for y0, y1 in ((69.0, 67.5), (72.0, 72.5)):
        c.fill(segment(c.X, c.Y, 76, y0, 54, y1, 0.45), p["outline"], 0.6)
        c.fill(segment(c.X, c.Y, 100, y0, 118, y1, 0.45), p["outline"], 0.6)
    c.shade(head_shape, p["dark"], (-3.5, -4.5), 0.25, 3.0, clip_d=d)
    if skin == "shadow":
        c.shade(head_shape, p["hi"], (2.0, 2.5), 0.55, 1.2, clip_d=d)
    return c


def ear_pts(side):
    if side == "l":
        return [(62.0, 46.0), (66.0, 19.0), (83.0, 38.0)]
    return [(89.0, 38.0), (106.0, 19.0), (111.0, 46.0)]


def draw_ear(p, side):
    c = part_canvas("ear_" + side)
    pts = ear_pts(side)
    shape = lambda X, Y: polygon(X, Y, pts) - 3.0
    d = lit_fill(c, shape, p["base"], p, hi=0.4)
    cx = sum(q[0] for q in pts) / 3
    cy = sum(q[1] for q in pts) / 3
    inner = [(cx + (q[0] - cx) * 0.55, cy + (q[1] - cy) * 0.55 + 2.0) for q in pts]
    di = polygon(c.X, c.Y, inner) - 1.5
    c.fill(np.maximum(di, d + 1), p["ear_in"])
    c.shade(lambda X, Y: polygon(X, Y, inner) - 1.5, mix(p["ear_in"], p["dark"], 0.5), (-1.5, -2.0), 0.45, 1.5)
    if p.get("stars"):
        c.fill(np.maximum(polygon(c.X, c.Y, star_poly(pts[1][0] + (3 if side == 'l' else -3), 25, 2.4, 0.9, 4)), d), hexc("#fff6c0"))
    return c


def tail_points():
    return bezier((36.0, 96.0), (8.0, 98.0), (4.0, 62.0), 40, p3=(22.0, 48.0))


def draw_tail(p, skin):
    c = part_canvas("tail")
    pts = tail_points()
    shape = lambda X, Y: polyline(X, Y, pts, 6.2, 4.6)
    d = lit_fill(c, shape, p["base"], p, hi=0.35)
    inside = d + 0.3
    # arc-length parameter of the nearest point, for bands and the tip
    seg = np.hypot(*(pts[1:] - pts[:-1]).T)
    acc = np.concatenate([[0.0], np.cumsum(seg)]) / seg.sum()
    best = np.full(c.X.shape, 1e9, np.float32)
    tpar = np.zeros(c.X.shape, np.float32)
    for i in range(len(pts) - 1):
        ax, ay = pts[i]
        bx, by = pts[i + 1]
        vx, vy = bx - ax, by - ay
        h = np.clip(((c.X - ax) * vx + (c.Y - ay) * vy) / (vx * vx + vy * vy), 0, 1)
        dd = np.hypot(c.X - ax - vx * h, c.Y - ay - vy * h)
        m = dd < best
        best = np.where(m, dd, best)
        tpar = np.where(m, acc[i] + (acc[i + 1] - acc[i]) * h, tpar)
    if p["stripe"] is not None:
        band = np.abs(((tpar * 6.0) % 1.0) - 0.5)
        bm = smoothstep(0.2, 0.14, band) * (tpar > 0.25) * (tpar < 0.92)
        c.fill(inside, p["stripe"], p["stripe_a"], clip=bm)
    if p["tail_tip"] is not None:
        c.fill(inside, p["tail_tip"], 1.0, clip=smoothstep(0.86, 0.9, tpar))
    if p.get("stars"):
        draw_stars(c, inside, np.random.default_rng(33), 3, (6, 56, 24, 90))
    c.shade(shape, p["dark"], (-2.5, -3.0), 0.3, 2.0, clip_d=d)
    if skin == "shadow":
        c.shade(shape, p["hi"], (1.5, 2.0), 0.55, 1.0, clip_d=d)
    return c


def leg_shape(hip, foot, thick, paw_r):
    hx, hy = hip
    fx, fy = foot

    def f(X, Y):
        leg = segment(X, Y, hx, hy, fx, fy - 3.0, thick, thick * 0.85)
        paw = ellipse(X, Y, fx + 2.0, fy, paw_r, 4.6)
        return smin(leg, paw, 2.5)
    return f


def draw_leg(p, which):
    part = "leg_" + which
    c = part_canvas(part)
    if which == "front":
        near = leg_shape((76.0, 104.0), (77.0, 119.5), 6.4, 7.6)
        far = leg_shape((68.0, 104.0), (67.0, 118.5), 5.8, 7.0)
    else:
        near = leg_shape((43.0, 104.0), (40.0, 119.5), 7.0, 7.8)
        far = leg_shape((35.0, 103.0), (31.0, 118.5), 6.2, 7.2)
    farcol = mix(p["base"], p["dark"], 0.55)
    dfar = far(c.X, c.Y)
    c.fill(dfar - OW, p["outline"])
    c.fill(dfar, farcol)
    if p["socks"]:
        c.fill(np.maximum(dfar, 113.5 - c.Y), mix(p["belly"], p["dark"], 0.35))
    if which == "back":
        hshape = lambda X, Y: smin(near(X, Y), ellipse(X, Y, 44.0, 101.0, 11.0, 10.0), 3.0)
    else:
        hshape = near
    d = lit_fill(c, hshape, p["base"], p, hi=0.35)
    if p["socks"]:
        c.fill(np.maximum(d + 0.3, 113.5 - c.Y), p["belly"])
    if p["stripe"] is not None:
        for y in (108.0, 112.0) if which == "front" else (98.0, 104.0):
            xs = 76.0 if which == "front" else 46.0
            s = segment(c.X, c.Y, xs - 6, y, xs + 4, y + 1.5, 1.4, 0.6)
            c.fill(np.maximum(s, d + 0.3), p["stripe"], p["stripe_a"] * 0.9)
    # toe lines
    fx = 79.0 if which == "front" else 42.0
    for dx in (-1.8, 1.8):
        c.fill(np.maximum(segment(c.X, c.Y, fx + dx, 121.2, fx + dx, 123.0, 0.45), d + 0.2), p["outline"], 0.55)
    c.shade(hshape, p["dark"], (-2.5, -3.0), 0.3, 2.0, clip_d=d)
    return c


def draw_eyes(p, skin, closed):
    part = "eyes_closed" if closed else "eyes_open"
    c = part_canvas(part)
    for (ex, ey), scale in ((EYE_L, 0.92), (EYE_R, 1.0)):
        if closed:
            pts = bezier((ex - 5.6 * scale, ey + 0.2), (ex, ey + 4.0), (ex + 5.6 * scale, ey + 0.2), 14)
            c.fill(polyline(c.X, c.Y, pts, 1.25), p["outline"])
            # lashes
            c.fill(segment(c.X, c.Y, ex + 5.4 * scale, ey + 0.5, ex + 7.4 * scale, ey - 1.2, 0.8, 0.4), p["outline"])
            continue
        rx, ry = 6.1 * scale, 7.5 * scale
        eye = lambda X, Y, ex=ex, ey=ey, rx=rx, ry=ry: ellipse(X, Y, ex, ey, rx, ry)
        d = eye(c.X, c.Y)
        c.fill(d - 1.1, p["outline"])
        # iris fills most of the eye: cute and readable when small
        t = np.clip((c.Y - (ey - ry)) / (2 * ry), 0, 1)
        iris = mix(p["iris_dark"], p["iris"], smoothstep(0.1, 0.85, t))
        c.fill(d, iris)
        pupil = ellipse(c.X, c.Y, ex + 0.6, ey + 0.3, 2.6 * scale, 4.8 * scale)
        c.fill(pupil, hexc("#140c1e"))
        # lid shadow
        c.shade(eye, hexc("#140c1e"), (0.0, 3.5), 0.35, 1.5)
        c.fill(circle(c.X, c.Y, ex - 1.8 * scale, ey - 2.8 * scale, 1.9 * scale), hexc("#ffffff"))
        c.fill(circle(c.X, c.Y, ex + 2.0 * scale, ey + 2.6 * scale, 0.95 * scale), hexc("#ffffff"), 0.9)
    return c


def draw_part(part, skin):
    p = pal(skin)
    if part == "body":
        return draw_body(p, skin)
    if part == "head":
        return draw_head(p, skin)
    if part in ("ear_l", "ear_r"):
        return draw_ear(p, part[-1])
    if part == "tail":
        return draw_tail(p, skin)
    if part in ("leg_front", "leg_back"):
        return draw_leg(p, part.split("_")[1])
    if part == "eyes_open":
        return draw_eyes(p, skin, False)
    if part == "eyes_closed":
        return draw_eyes(p, skin, True)
    raise ValueError(part)


# ----------------------------------------------------------------- skeleton

BONES = [
    # name, parent, pivot in the design frame
    ("root", None, ROOT),
    ("body", "root", PART_BOX["body"][1]),
    ("head", "body", PART_BOX["head"][1]),
    ("ear_l", "head", PART_BOX["ear_l"][1]),
    ("ear_r", "head", PART_BOX["ear_r"][1]),
    ("tail", "body", PART_BOX["tail"][1]),
    ("leg_front", "root", PART_BOX["leg_front"][1]),
    ("leg_back", "root", PART_BOX["leg_back"][1]),
]

SLOTS = [
    # slot, bone, set-up attachment (back to front)
    ("tail", "tail", "tail"),
    ("leg_back", "leg_back", "leg_back"),
    ("leg_front", "leg_front", "leg_front"),
    ("body", "body", "body"),
    ("ear_l", "ear_l", "ear_l"),
    ("ear_r", "ear_r", "ear_r"),
    ("head", "head", "head"),
    ("eyes", "head", "eyes_open"),
]

SLOT_ATTACHMENTS = {"eyes": ["eyes_open", "eyes_closed"]}


def to_ref(pt):
    """Design-frame point -> reference-frame pixels relative to the root, y up."""
    return ((pt[0] - ROOT[0]) * K, (ROOT[1] - pt[1]) * K)


def r3(v):
    return round(float(v), 3)


def idle_animation():
    dur = 1.2
    n = 8
    times = [dur * i / n for i in range(n + 1)]
    ph = [2 * math.pi * t / dur for t in times]
    body_scale = [{"time": r3(t), "x": r3(1 + 0.018 * (1 - math.cos(a)) / 2),
                   "y": r3(1 + 0.05 * (1 - math.cos(a)) / 2)} for t, a in zip(times, ph)]
    tail_rot = [{"time": r3(t), "angle": r3(-7.0 * math.sin(a))} for t, a in zip(times, ph)]
    head_rot = [{"time": r3(t), "angle": r3(2.0 * math.sin(a + math.pi / 2) - 2.0 * math.sin(math.pi / 2))}
                for t, a in zip(times, ph)]
    head_tr = [{"time": r3(t), "x": 0.0, "y": r3(-1.0 * (1 - math.cos(a)) / 2)} for t, a in zip(times, ph)]
    ear_rot = [{"time": r3(t), "angle": r3(3.0 * max(0.0, math.sin(2 * a)) if t > 0.55 else 0.0)}
               for t, a in zip(times, ph)]
    return {"duration": dur, "loop": True,
            "bones": {"body": {"scale": body_scale},
                      "tail": {"rotate": tail_rot},
                      "head": {"rotate": head_rot, "translate": head_tr},
                      "ear_r": {"rotate": ear_rot}},
            "slots": {}}


def blink_animation():
    return {"duration": 0.25, "loop": False, "bones": {},
            "slots": {"eyes": {"attachment": [{"time": 0.0, "name": "eyes_closed"},
                                              {"time": 0.15, "name": "eyes_open"}]}}}


def skeleton_json():
    pivots = {name: piv for name, _, piv in BONES}
    bones = []
    for name, parent, piv in BONES:
        if parent is None:
            x, y = 0.0, 0.0
        else:
            px, py = to_ref(pivots[parent])
            bx, by = to_ref(piv)
            x, y = bx - px, by - py
        bones.append({"name": name, "parent": parent, "x": r3(x), "y": r3(y), "rotation": 0.0,
                      "scale_x": 1.0, "scale_y": 1.0})
    slot_bone = {s: b for s, b, _ in SLOTS}
    attachments = {}
    for part in PARTS:
        (x0, y0, w, h), _ = PART_BOX[part]
        slot = "eyes" if part.startswith("eyes") else part
        bx, by = to_ref(pivots[slot_bone[slot]])
        cx, cy = to_ref((x0 + w / 2, y0 + h / 2))
        attachments[part] = {"x": r3(cx - bx), "y": r3(cy - by), "rotation": 0.0,
                             "width": w * K, "height": h * K}
    skins = []
    for skin in SKIN_ORDER:
        src = "tom" if skin == "default" else skin
        slots = {}
        for s, _, att in SLOTS:
            names = SLOT_ATTACHMENTS.get(s, [att])
            slots[s] = {a: "skeleton/%s/%s.png" % (src, a) for a in names}
        skins.append({"name": skin, "slots": slots})
    return {
        "format": "orbitcat-skeleton",
        "version": 1,
        "reference": {"width": FRAME * K, "height": FRAME * K, "root_px": [ROOT[0] * K, ROOT[1] * K]},
        "bones": bones,
        "slots": [{"name": s, "bone": b, "attachment": a, "order": i} for i, (s, b, a) in enumerate(SLOTS)],
        "attachments": attachments,
        "skins": skins,
        "animations": {"animation": idle_animation(), "blink": blink_animation()},
    }


# ----------------------------------------------------------------- posing (used for the composites and checks)

def sample(keys, t, fields, default):
    if not keys:
        return default
    if t <= keys[0]["time"]:
        return tuple(keys[0][f] for f in fields)
    for a, b in zip(keys, keys[1:]):
        if a["time"] <= t <= b["time"]:
            u = (t - a["time"]) / max(b["time"] - a["time"], 1e-9)
            return tuple(a[f] + (b[f] - a[f]) * u for f in fields)
    return tuple(keys[-1][f] for f in fields)


def world_transforms(sk, anim=None, t=0.0):
    """3x3 matrices (reference pixels, y up, root at origin) for every bone."""
    out = {}
    tl = (sk["animations"][anim]["bones"] if anim else {})
    for b in sk["bones"]:
        keys = tl.get(b["name"], {})
        (dr,) = sample(keys.get("rotate"), t, ("angle",), (0.0,))
        dx, dy = sample(keys.get("translate"), t, ("x", "y"), (0.0, 0.0))
        sx, sy = sample(keys.get("scale"), t, ("x", "y"), (1.0, 1.0))
        a = math.radians(b["rotation"] + dr)
        m = np.array([[math.cos(a) * b["scale_x"] * sx, -math.sin(a) * b["scale_y"] * sy, b["x"] + dx],
                      [math.sin(a) * b["scale_x"] * sx, math.cos(a) * b["scale_y"] * sy, b["y"] + dy],
                      [0, 0, 1]], np.float64)
        out[b["name"]] = m if b["parent"] is None else out[b["parent"]] @ m
    return out


def slot_attachment(sk, slot, anim, t):
    name = slot["attachment"]
    if anim:
        keys = sk["animations"][anim]["slots"].get(slot["name"], {}).get("attachment", [])
        for k in keys:
            if k["time"] <= t + 1e-9:
                name = k["name"]
    return name


def pose(sk, skin, anim=None, t=0.0, size=256):
    """Render the skeleton to a straight-alpha RGBA image of the reference size."""
    W = H = size
    acc = np.zeros((H, W, 4), np.float32)  # premultiplied
    rx, ry = sk["reference"]["root_px"]
    sc = size / sk["reference"]["width"]
    wt = world_transforms(sk, anim, t)
    skin_rec = next(s for s in sk["skins"] if s["name"] == skin)
    for slot in sorted(sk["slots"], key=lambda s: s["order"]):
        att = slot_attachment(sk, slot, anim, t)
        path = skin_rec["slots"][slot["name"]][att]
        im = Image.open(os.path.join(ASSETS, path)).convert("RGBA")
        ad = sk["attachments"][att]
        ar = math.radians(ad["rotation"])
        local = np.array([[math.cos(ar), -math.sin(ar), ad["x"]], [math.sin(ar), math.cos(ar), ad["y"]], [0, 0, 1]])
        m = wt[slot["bone"]] @ local
        # image pixel (u, v) -> attachment local (u - w/2, h/2 - v) -> reference (y up) -> output pixel
        flip = np.array([[1, 0, -ad["width"] / 2], [0, -1, ad["height"] / 2], [0, 0, 1]], np.float64)
        to_out = np.array([[sc, 0, rx * sc], [0, -sc, ry * sc], [0, 0, 1]], np.float64)
        full = to_out @ m @ flip
        inv = np.linalg.inv(full)
        arr = np.asarray(im, np.float32) / 255.0
        arr[..., :3] *= arr[..., 3:4]
        pm = Image.fromarray((arr * 255 + 0.5).astype(np.uint8), "RGBA")
        warped = pm.transform((W, H), Image.AFFINE, tuple(inv[:2].reshape(-1)), resample=Image.BICUBIC)
        layer = np.asarray(warped, np.float32) / 255.0
        acc = layer + acc * (1 - layer[..., 3:4])
    return acc


def premul_to_image(acc, down=1):
    if down > 1:
        h, w = acc.shape[0] // down, acc.shape[1] // down
        acc = acc.reshape(h, down, w, down, 4).mean(axis=(1, 3))
    out = np.zeros_like(acc)
    a = acc[..., 3]
    nz = a > 1e-6
    out[..., :3][nz] = acc[..., :3][nz] / a[nz][:, None]
    out[..., 3] = a
    return Image.fromarray((np.clip(out, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")


def main():
    for skin in SKINS:
        for part in PARTS:
            c = draw_part(part, skin)
            c.save(os.path.join(ASSETS, "skeleton", skin, part + ".png"))
    sk = skeleton_json()
    with open(os.path.join(ASSETS, "skeleton", "cat.json"), "w") as f:
        json.dump(sk, f, indent=1)
        f.write("\n")
    for skin in SKINS:
        img = premul_to_image(pose(sk, skin), down=2)
        os.makedirs(os.path.join(ASSETS, "sprites"), exist_ok=True)
        img.save(os.path.join(ASSETS, "sprites", "cat_%s.png" % skin), optimize=True)
    print("cat parts, skeleton and composites written")


if __name__ == "__main__":
    main()
