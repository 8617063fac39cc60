#!/usr/bin/env python3
"""World sprites for Orbit Cat: planets, orbit ring, coin, obstacles, glows,
particles, stars, the tiled space background and the jet-flame flip-book.

Writes into assets/sprites/. Deterministic: every random draw comes from a
fixed seed. Run through tools/gen_all.sh (needs Debian's python3-numpy and
python3-pil).

Sizes and anchors the game relies on:
  planet_N.png  256x256, planet centred; the surface (outline included) has a
                radius of 96 px, the rest is atmosphere glow. At 160 px per
                world unit the surface radius is 0.6, the planets' collider.
  rink.png      256x256, thin ring of radius 104 px (just above the surface).
  jet_K.png     64x128, nozzle at the top centre (32, 6), flame points down.
  particle_spark.png  streak along +x (stretch it along the velocity).
  background.png      540x960 opaque, tiles seamlessly in x and y.
"""

import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import (PAL, Canvas, Noise, blur, circle, ellipse, hexc, lighten, mix,  # noqa: E402
                    polygon, save_rgba, segment, smin, smoothstep, star_poly, assets_dir)

OUT = os.path.join(assets_dir(), "sprites")

PLANET_R = 96.0      # surface radius in px, outline included
PLANET_SIZE = 256
LIGHT = np.array([-0.55, 0.60, 0.58], np.float32)
LIGHT /= np.linalg.norm(LIGHT)


# ----------------------------------------------------------------- planets

def rotate3(v, ax, ay):
    """Rotate unit vectors (N, 3) about x then y by degrees (gives each planet its own tilt)."""
    x, y, z = v[:, 0], v[:, 1], v[:, 2]
    a = math.radians(ax)
    y, z = y * math.cos(a) - z * math.sin(a), y * math.sin(a) + z * math.cos(a)
    b = math.radians(ay)
    x, z = x * math.cos(b) + z * math.sin(b), -x * math.sin(b) + z * math.cos(b)
    return np.stack([x, y, z], 1)


def ridged(n, p, octaves=4):
    v = n.fbm3(p[:, 0], p[:, 1], p[:, 2], octaves)
    return 1.0 - np.abs(2.0 * v - 1.0)


def random_dirs(rng, k):
    v = rng.normal(size=(k, 3)).astype(np.float32)
    return v / np.linalg.norm(v, axis=1, keepdims=True)


def surface_lava(p, rng):
    n = Noise(101)
    f = n.fbm3(p[:, 0] * 1.8, p[:, 1] * 1.8, p[:, 2] * 1.8, 5)
    r = ridged(Noise(102), p * 2.4, 4)
    crust = mix(hexc("#4a2030"), hexc("#8a3a38"), smoothstep(0.35, 0.7, f))
    crust = mix(crust, hexc("#93443a"), smoothstep(0.62, 0.8, f) * 0.6)
    crack = smoothstep(0.9, 0.975, r)
    pool = smoothstep(0.60, 0.66, n.fbm3(p[:, 0] * 1.1 + 9, p[:, 1] * 1.1, p[:, 2] * 1.1, 3))
    hot = np.maximum(crack, pool * 0.95)
    lava = mix(hexc("#ff5a1f"), hexc("#ffd04a"), smoothstep(0.3, 1.0, hot))
    emis = lava * hot[:, None] * 1.0
    base = mix(crust, hexc("#ff7a2a"), hot * 0.7)
    return base, emis, 0.05


def surface_jungle(p, rng):
    n = Noise(201)
    f = n.fbm3(p[:, 0] * 1.6, p[:, 1] * 1.6, p[:, 2] * 1.6, 6)
    land = smoothstep(0.42, 0.46, f)
    sea = mix(hexc("#1e6fd0"), hexc("#3fb8f0"), smoothstep(0.25, 0.44, f))
    g = Noise(202).fbm3(p[:, 0] * 4, p[:, 1] * 4, p[:, 2] * 4, 4)
    green = mix(hexc("#2e9a3e"), hexc("#7fdc4a"), smoothstep(0.35, 0.7, g))
    green = mix(green, hexc("#1d6b3a"), smoothstep(0.58, 0.75, f) * 0.8)
    beach = smoothstep(0.42, 0.45, f) * (1 - smoothstep(0.45, 0.48, f))
    base = mix(sea, green, land)
    base = mix(base, hexc("#f2e08a"), beach * 0.7)
    q = rotate3(p, 20, 50)
    c = Noise(203).fbm3(q[:, 0] * 2.2, q[:, 1] * 4.0, q[:, 2] * 2.2, 5)
    cloud = smoothstep(0.55, 0.68, c) * 0.85
    base = mix(base, hexc("#ffffff"), cloud)
    shine = 0.35 * (1 - land) * (1 - cloud)
    return base, None, shine


def surface_desert(p, rng):
    n = Noise(301)
    f = n.fbm3(p[:, 0] * 2.0, p[:, 1] * 2.0, p[:, 2] * 2.0, 5)
    band = 0.5 + 0.5 * np.sin(p[:, 1] * 9.0 + f * 5.0)
    base = mix(hexc("#e8893a"), hexc("#ffc46a"), band)
    base = mix(base, hexc("#c8602e"), smoothstep(0.55, 0.75, f) * 0.6)
    # craters: dark rim, lighter floor
    for d in random_dirs(rng, 16):
        size = rng.uniform(0.08, 0.2)
        ang = np.arccos(np.clip(p @ d, -1, 1))
        rim = np.exp(-((ang - size) / (size * 0.16)) ** 2)
        floor = 1 - smoothstep(size * 0.7, size, ang)
        base = mix(base, hexc("#b4532a"), floor * 0.45)
        base = mix(base, hexc("#ffd890"), rim * 0.4)
    return base, None, 0.05


def surface_ice(p, rng):
    n = Noise(401)
    f = n.fbm3(p[:, 0] * 2.2, p[:, 1] * 2.2, p[:, 2] * 2.2, 5)
    base = mix(hexc("#6fc4f0"), hexc("#c9f2ff"), smoothstep(0.3, 0.65, f))
    snow = smoothstep(0.58, 0.66, f)
    base = mix(base, hexc("#ffffff"), snow * 0.9)
    r = ridged(Noise(402), p * 3.0, 4)
    crack = smoothstep(0.9, 0.98, r) * (1 - snow)
    base = mix(base, hexc("#3a86d8"), crack * 0.8)
    cap = smoothstep(0.72, 0.8, p[:, 1] + 0.08 * f)
    base = mix(base, hexc("#f4fcff"), cap)
    return base, None, 0.55


def surface_candy(p, rng):
    q = rotate3(p, -35, 20)
    lon = np.arctan2(q[:, 2], q[:, 0])
    s = 0.5 + 0.5 * np.sin(q[:, 1] * 11.0 + np.sin(lon * 3.0) * 0.9)
    base = mix(hexc("#ff5fa8"), hexc("#ff9ccc"), smoothstep(0.3, 0.7, s))
    stripe = smoothstep(0.84, 0.9, s)
    base = mix(base, hexc("#fff2f8"), stripe)
    mint = 1 - smoothstep(0.1, 0.16, s)
    base = mix(base, hexc("#7ee8c8"), mint)
    cols = [hexc("#7ef0d0"), hexc("#fff27a"), hexc("#8fd0ff"), hexc("#ffffff"), hexc("#b98cff")]
    for i, d in enumerate(random_dirs(rng, 70)):
        ang = np.arccos(np.clip(p @ d, -1, 1))
        dot = 1 - smoothstep(0.045, 0.06, ang)
        base = mix(base, cols[i % len(cols)], dot)
    return base, None, 0.6


PLANETS = [
    # file, surface, tilt, atmosphere colour, outline colour
    ("planet_1.png", surface_lava, (15, 30), hexc("#ff6a2a"), hexc("#3a0f20")),
    ("planet_2.png", surface_jungle, (10, 0), hexc("#66e0ff"), hexc("#0f2f3a")),
    ("planet_3.png", surface_desert, (-12, 40), hexc("#ffb066"), hexc("#4a1e18")),
    ("planet_4.png", surface_ice, (25, 10), hexc("#9fe8ff"), hexc("#16305a")),
    ("planet_5.png", surface_candy, (0, 0), hexc("#ff8ad0"), hexc("#4a1240")),
]


def render_planet(fname, surface, tilt, atmo, outline, seed):
    size = PLANET_SIZE
    c = Canvas(size, size)
    cx = cy = size / 2
    R = PLANET_R
    inner = R - 2.5  # shaded sphere inside the outline
    d = circle(c.X, c.Y, cx, cy, R)
    # atmosphere glow outside
    glow = np.exp(-np.maximum(d, 0) / 9.0) * (d > -1)
    c.paint(glow * 0.55, atmo)
    # outline
    c.fill(d, outline)
    # sphere
    nx = (c.X - cx) / inner
    ny = -(c.Y - cy) / inner
    rr = nx * nx + ny * ny
    mask = rr < 1.0
    nz = np.sqrt(np.clip(1 - rr, 0, 1))
    N = np.stack([nx[mask], ny[mask], nz[mask]], 1).astype(np.float32)
    P = rotate3(N, *tilt)
    rng = np.random.default_rng(seed)
    base, emis, shine = surface(P, rng)
    ndl = N @ LIGHT
    wrap = np.clip((ndl + 0.35) / 1.35, 0, 1)
    lit = base * (0.30 + 0.85 * wrap[:, None] ** 1.2)
    # shadows lean towards the game's violet
    lit = mix(lit, lit * 0.55 + PAL["shadow"] * 0.35, (1 - wrap) ** 1.5 * 0.75)
    # rim light in the atmosphere's colour
    fres = (1 - N[:, 2]) ** 3
    lit = lit + atmo * fres[:, None] * (0.25 + 0.5 * wrap[:, None])
    # specular
    H = LIGHT + np.array([0, 0, 1], np.float32)
    H /= np.linalg.norm(H)
    sp = np.clip(N @ H, 0, 1) ** 40
    shine = np.broadcast_to(np.asarray(shine, np.float32), sp.shape)
    lit = lit + (sp * shine)[:, None] * 0.9
    # soft broad highlight
    lit = lit + (np.clip(N @ H, 0, 1) ** 6 * 0.08)[:, None]
    if emis is not None:
        lit = lit + emis * (0.65 + 0.35 * (1 - wrap[:, None]))
    col = np.zeros(c.rgb.shape, np.float32)
    col[mask] = np.clip(lit, 0, 1)
    # anti-aliased edge of the inner sphere
    ci = c.cov(circle(c.X, c.Y, cx, cy, inner))
    c.paint(ci, col)
    c.save(os.path.join(OUT, fname))


def render_rink():
    size = 256
    c = Canvas(size, size)
    cx = cy = size / 2
    r = 104.0
    ring = np.abs(np.hypot(c.X - cx, c.Y - cy) - r)
    c.paint(np.exp(-ring / 3.5) * 0.35, PAL["white"])
    c.fill(ring - 1.4, PAL["white"], 0.85)
    # brighter dashes every 15 degrees read as motion when the ring turns
    ang = np.degrees(np.arctan2(c.Y - cy, c.X - cx)) % 15.0
    dash = (np.abs(ang - 7.5) < 2.2).astype(np.float32)
    c.fill(ring - 2.4, PAL["white"], 1.0, clip=dash)
    c.save(os.path.join(OUT, "rink.png"))


# ----------------------------------------------------------------- coin and fish

def fish_shape(X, Y, cx, cy, s, deg=0.0):
    """Cartoon fish facing right, centred at (cx, cy), length about 2*s."""
    a = math.radians(deg)
    dx, dy = X - cx, Y - cy
    px = dx * math.cos(a) + dy * math.sin(a)
    py = -dx * math.sin(a) + dy * math.cos(a)
    body = ellipse(px, py, 0.12 * s, 0, 0.68 * s, 0.46 * s)
    tail = polygon(px, py, [(-0.42 * s, 0), (-1.0 * s, -0.46 * s), (-0.86 * s, 0), (-1.0 * s, 0.46 * s)])
    return smin(body, tail - 0.06 * s, 0.12 * s)


def draw_fish(c, cx, cy, s, body_col, dark_col, outline_col, ow):
    f = lambda X, Y: fish_shape(X, Y, cx, cy, s)
    d = f(c.X, c.Y)
    c.fill(d - ow, outline_col)
    c.fill(d, body_col)
    c.shade(f, dark_col, (-0.18 * s, -0.22 * s), 0.55, 0.12 * s)
    c.shade(f, lighten(body_col, 0.6), (0.12 * s, 0.16 * s), 0.6, 0.08 * s)
    # gill line and eye
    gill = np.abs(circle(c.X, c.Y, cx + 0.62 * s, cy, 0.42 * s)) - 0.05 * s
    gill = np.maximum(gill, -(c.X - (cx + 0.28 * s)) )
    gill = np.maximum(gill, c.X - (cx + 0.36 * s))
    c.fill(gill, dark_col, 0.7)
    c.fill(circle(c.X, c.Y, cx + 0.5 * s, cy - 0.1 * s, 0.12 * s), outline_col)
    c.fill(circle(c.X, c.Y, cx + 0.53 * s, cy - 0.14 * s, 0.04 * s), PAL["white"])


def render_coin():
    size = 128
    c = Canvas(size, size)
    cx = cy = 64
    R = 56
    outer = lambda X, Y: circle(X, Y, cx, cy, R)
    c.fill(outer(c.X, c.Y) - 3, hexc("#6a3208"))
    # rim gradient, light from the top left
    t = np.clip((c.Y - (cy - R)) / (2 * R), 0, 1)
    rim = mix(hexc("#fff0a0"), hexc("#e08a10"), t)
    c.fill(outer(c.X, c.Y), rim)
    face = lambda X, Y: circle(X, Y, cx, cy, R - 9)
    tf = np.clip((c.Y - (cy - R)) / (2 * R), 0, 1)
    facecol = mix(hexc("#f0a820"), hexc("#ffd84a"), tf)
    c.fill(face(c.X, c.Y) - 1.5, hexc("#b86a0c"))
    c.fill(face(c.X, c.Y), facecol)
    c.shade(face, hexc("#c87812"), (-4, -5), 0.6, 4)
    # dotted inner ring
    ang = np.arctan2(c.Y - cy, c.X - cx)
    dots = np.abs(np.hypot(c.X - cx, c.Y - cy) - (R - 14))
    beads = (np.cos(ang * 24) > 0.2).astype(np.float32)
    c.fill(dots - 1.3, hexc("#fff2a0"), 0.7, clip=beads)
    draw_fish(c, cx + 2, cy + 1, 27, hexc("#ffe680"), hexc("#e0901a"), hexc("#8a4608"), 2.2)
    # shine streak
    streak = np.abs((c.X - cx) + (c.Y - cy) * 1.0 + 34) - 5
    c.fill(np.maximum(streak, outer(c.X, c.Y) + 2), PAL["white"], 0.35)
    streak2 = np.abs((c.X - cx) + (c.Y - cy) * 1.0 + 20) - 2
    c.fill(np.maximum(streak2, outer(c.X, c.Y) + 2), PAL["white"], 0.3)
    c.fill(ellipse(c.X, c.Y, cx - 26, cy - 30, 7, 4, -40), PAL["white"], 0.85, soft=3)
    c.save(os.path.join(OUT, "fish_coin.png"))


# ----------------------------------------------------------------- obstacles

def render_asteroid():
    size = 128
    c = Canvas(size, size)
    cx = cy = 64
    rng = np.random.default_rng(7)
    n = Noise(77)
    th = np.linspace(0, 2 * np.pi, 96, endpoint=False)
    rad = 44 * (1 + 0.16 * (n.noise2(np.cos(th) * 2 + 5, np.sin(th) * 2 + 5) - 0.5) * 2)
    pts = [(cx + r * math.cos(a), cy + r * math.sin(a)) for r, a in zip(rad, th)]
    shape = lambda X, Y: polygon(X, Y, pts) - 1.0
    d = shape(c.X, c.Y)
    c.glow(d, hexc("#ff5a3a"), 10, 0.35)
    c.fill(d - 3, PAL["ink"])
    # pseudo-sphere normal for shading
    nx = (c.X - cx) / 46
    ny = -(c.Y - cy) / 46
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0.05, 1))
    ndl = (nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / np.sqrt(nx * nx + ny * ny + nz * nz)
    tex = n.fbm2(c.X / 14, c.Y / 14, 5)
    base = mix(hexc("#7a5e6e"), hexc("#b0909a"), smoothstep(0.3, 0.75, tex))
    wrap = np.clip((ndl + 0.3) / 1.3, 0, 1)
    col = base * (0.35 + 0.8 * wrap[..., None])
    col = mix(col, col * 0.5 + PAL["shadow"] * 0.3, (1 - wrap) * 0.7)
    c.fill(d, np.clip(col, 0, 1))
    for i in range(7):
        a = i * 2.4 + rng.uniform(-0.4, 0.4)
        rr = 8 + 24 * math.sqrt((i + 0.5) / 7)
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        s = rng.uniform(4, 8) * (1.4 if i == 0 else 1.0)
        cr = lambda X, Y, x=x, y=y, s=s: circle(X, Y, x, y, s)
        c.fill(np.maximum(cr(c.X, c.Y), d), hexc("#5a4258"), 0.8)
        c.shade(cr, hexc("#d8bcc0"), (s * 0.35, s * 0.35), 0.7, s * 0.2,
                clip_d=np.maximum(cr(c.X, c.Y), d))
    c.shade(shape, PAL["white"], (5, 6), 0.18, 5)
    c.save(os.path.join(OUT, "asteroid.png"))


def render_mine():
    size = 128
    c = Canvas(size, size)
    cx = cy = 64
    R = 32
    spikes = []
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        spikes.append((math.cos(a), math.sin(a)))
    sp = None
    for ca, sa in spikes:
        px, py = -sa, ca
        pts = [(cx + ca * (R - 6) + px * 8, cy + sa * (R - 6) + py * 8),
               (cx + ca * (R + 17), cy + sa * (R + 17)),
               (cx + ca * (R - 6) - px * 8, cy + sa * (R - 6) - py * 8)]
        s = polygon(c.X, c.Y, pts) - 1.5
        sp = s if sp is None else np.minimum(sp, s)
    tips = None
    for ca, sa in spikes:
        t = circle(c.X, c.Y, cx + ca * (R + 16), cy + sa * (R + 16), 2.6)
        tips = t if tips is None else np.minimum(tips, t)
    body = lambda X, Y: circle(X, Y, cx, cy, R)
    allsh = np.minimum(np.minimum(sp, tips), body(c.X, c.Y))
    c.glow(allsh, hexc("#ff3a5a"), 10, 0.7)
    c.fill(allsh - 3, PAL["ink"])
    # metal spikes, lit from the top left
    ndl_s = ((c.X - cx) * LIGHT[0] - (c.Y - cy) * LIGHT[1]) / (R + 18)
    c.fill(sp, mix(hexc("#5a5f82"), hexc("#c8cde8"), np.clip(0.5 + ndl_s, 0, 1)))
    c.fill(tips, hexc("#ff6a7a"))
    # body sphere
    nx = (c.X - cx) / R
    ny = -(c.Y - cy) / R
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
    ndl = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]
    wrap = np.clip((ndl + 0.3) / 1.3, 0, 1)
    base = mix(hexc("#3a3c62"), hexc("#9aa0d0"), wrap)
    c.fill(body(c.X, c.Y), base)
    # equator band with rivets
    band = np.abs(c.Y - cy) - 4.5
    c.fill(np.maximum(band, body(c.X, c.Y)), hexc("#c8304a"))
    c.fill(np.maximum(np.abs(c.Y - cy + 4.5) - 0.8, body(c.X, c.Y)), hexc("#ffa0b0"), 0.7)
    for k in range(-3, 4):
        x = cx + k * 8.5
        c.fill(circle(c.X, c.Y, x, cy, 1.8), hexc("#ffe0e6"), 0.9)
    # red warning light
    c.glow(circle(c.X, c.Y, cx, cy - 15, 6), hexc("#ff3050"), 8, 0.8)
    c.fill(circle(c.X, c.Y, cx, cy - 15, 7.5), PAL["ink"])
    c.fill(circle(c.X, c.Y, cx, cy - 15, 6), hexc("#ff3a50"))
    c.fill(circle(c.X, c.Y, cx - 2, cy - 17, 2.2), hexc("#ffd0d8"))
    # gloss
    c.fill(ellipse(c.X, c.Y, cx - 13, cy - 13, 8, 4, -45), PAL["white"], 0.5, soft=4)
    c.save(os.path.join(OUT, "mine.png"))


# ----------------------------------------------------------------- soft bits

def gauss_img(size, sigma_frac, core=0.0, power=1.0):
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float32)
    c = (size - 1) / 2
    r = np.hypot(xx - c, yy - c) / (size / 2)
    a = np.exp(-(r / sigma_frac) ** 2 * 0.5) ** power
    if core:
        a = np.maximum(a, np.exp(-(r / core) ** 2 * 0.5))
    a = a * (1 - smoothstep(0.85, 1.0, r))
    out = np.zeros((size, size, 4), np.uint8)
    out[..., :3] = 255
    out[..., 3] = (np.clip(a, 0, 1) * 255 + 0.5).astype(np.uint8)
    return out


def render_soft():
    # big background glow: smooth falloff to exactly zero at the rim
    size = 256
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float32)
    r = np.hypot(xx - 127.5, yy - 127.5) / 128.0
    a = np.clip(1 - r, 0, 1) ** 2.2
    g = np.zeros((size, size, 4), np.uint8)
    g[..., :3] = 255
    g[..., 3] = (a * 255 + 0.5).astype(np.uint8)
    save_rgba(g, os.path.join(OUT, "glow.png"))
    save_rgba(gauss_img(32, 0.32, core=0.12), os.path.join(OUT, "particle_dot.png"))

    # spark: thin bright streak along +x
    c = Canvas(32, 32)
    d = segment(c.X, c.Y, 3, 16, 29, 16, 0.4, 0.4)
    c.paint(np.exp(-np.maximum(d, 0) / 2.2) * 0.6 * (1 - smoothstep(10, 13, np.abs(c.X - 16))), PAL["white"])
    e = ellipse(c.X, c.Y, 16, 16, 13, 2.2)
    c.fill(e, PAL["white"], 1.0, soft=1.5)
    c.save(os.path.join(OUT, "particle_spark.png"))

    # five-point star with a soft halo
    c = Canvas(32, 32)
    pts = star_poly(16, 16.8, 14, 6.2, 5)
    d = polygon(c.X, c.Y, pts) - 0.8
    c.paint(np.exp(-np.maximum(d, 0) / 2.0) * 0.45, PAL["white"])
    c.fill(d, PAL["white"])
    c.save(os.path.join(OUT, "particle_star.png"))

    # four-point twinkle
    c = Canvas(32, 32)
    cx = cy = 16
    ax = np.abs(c.X - cx)
    ay = np.abs(c.Y - cy)
    fx = np.clip(1 - ax / 15, 0, 1) ** 2.2
    fy = np.clip(1 - ay / 15, 0, 1) ** 2.2
    ray = np.minimum(np.maximum(ay - 1.3 * fx - 0.1, ax - 15),
                     np.maximum(ax - 1.3 * fy - 0.1, ay - 15))
    c.paint(np.exp(-np.hypot(c.X - cx, c.Y - cy) / 3.0) * 0.9, PAL["white"])
    c.fill(ray, PAL["white"], 1.0, soft=0.8)
    c.fill(circle(c.X, c.Y, cx, cy, 2.2), PAL["white"], soft=1.2)
    c.save(os.path.join(OUT, "star.png"))


# ----------------------------------------------------------------- background

def render_background():
    W, H = 540, 960
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    u, v = xx / W, yy / H
    n = Noise(901)
    # periodic vertical gradient: navy at the seams, violet through the middle
    g = 0.5 - 0.5 * np.cos(2 * np.pi * v)
    base = mix(PAL["space_top"], PAL["space_mid"], g)
    big = n.fbm2(u * 3, v * 4, 5, period=(3, 4))
    base = mix(base, PAL["space_violet"], smoothstep(0.45, 0.75, big) * 0.55)
    # nebula: two tinted clouds with dusty structure
    neb1 = Noise(902).fbm2(u * 4, v * 6, 6, period=(4, 6))
    neb2 = Noise(903).fbm2(u * 3, v * 5, 6, period=(3, 5))
    m1 = smoothstep(0.5, 0.78, neb1)
    m2 = smoothstep(0.52, 0.8, neb2)
    base = base + hexc("#c0308a")[None, None, :] * (m1 ** 1.4)[..., None] * 0.36
    base = base + hexc("#2aa0d8")[None, None, :] * (m2 ** 1.4)[..., None] * 0.30
    dust = blur(Noise(904).fbm2(u * 12, v * 20, 4, period=(12, 20)), 2.0, wrap=True)
    base = base * (0.88 + 0.24 * dust[..., None])
    rng = np.random.default_rng(905)
    stars = np.zeros((H, W), np.float32)
    tint = np.zeros((H, W, 3), np.float32)
    palette = [hexc("#ffffff"), hexc("#ffe8c0"), hexc("#c8d8ff"), hexc("#ffd0f0")]

    def splat(x, y, sigma, amp, col):
        r = int(math.ceil(sigma * 4)) + 1
        xs = np.arange(int(x) - r, int(x) + r + 1)
        ys = np.arange(int(y) - r, int(y) + r + 1)
        gx = np.exp(-((xs + 0.5 - x) ** 2) / (2 * sigma * sigma))
        gy = np.exp(-((ys + 0.5 - y) ** 2) / (2 * sigma * sigma))
        k = np.outer(gy, gx).astype(np.float32) * amp
        iy = ys[:, None] % H
        ix = xs[None, :] % W
        stars[iy, ix] += k
        tint[iy, ix] += k[..., None] * col

    for _ in range(900):
        splat(rng.uniform(0, W), rng.uniform(0, H), rng.uniform(0.45, 0.7),
              rng.uniform(0.15, 0.7) ** 1.5, palette[rng.integers(0, 4)])
    for _ in range(90):
        splat(rng.uniform(0, W), rng.uniform(0, H), rng.uniform(0.8, 1.2),
              rng.uniform(0.5, 1.0), palette[rng.integers(0, 4)])
    # a few bright stars with a soft cross
    for _ in range(10):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        col = palette[rng.integers(0, 4)]
        splat(x, y, 1.4, 1.0, col)
        splat(x, y, 5.0, 0.12, col)
        for k in range(1, 9):
            a = 0.35 * (1 - k / 9) ** 2
            for dx, dy in ((k, 0), (-k, 0), (0, k), (0, -k)):
                splat(x + dx, y + dy, 0.6, a, col)
    out = base + tint
    out = np.clip(out, 0, 1)
    img = (out * 255 + 0.5).astype(np.uint8)
    os.makedirs(OUT, exist_ok=True)
    Image.fromarray(img, "RGB").save(os.path.join(OUT, "background.png"), optimize=True)


# ----------------------------------------------------------------- jet flames

def render_jets(frames=6):
    n = Noise(1001)
    for f in range(frames):
        ph = 2 * np.pi * f / frames
        c = Canvas(64, 128)
        cx, top = 32.0, 6.0
        L = 100 + 10 * math.sin(ph) + 5 * math.sin(2 * ph + 1.3)

        def flame(scale_l, scale_w, wob):
            t = (c.Y - top) / (L * scale_l)
            tt = np.clip(t, 0, 1)
            # noise loops with the frame phase
            nn = n.noise2(tt * 5 + math.cos(ph) * 1.5 + 3, math.sin(ph) * 1.5 + 3 + scale_w * 4)
            w = 16.5 * scale_w * (np.clip(1 - tt, 0, 1) ** 0.75) * (0.78 + 0.55 * np.sqrt(tt)) * (0.85 + 0.3 * nn)
            off = wob * np.sin(tt * 7 - ph) * tt * 5.0
            d = np.abs(c.X - cx - off) - w
            d = np.where(t < 0, np.hypot(c.X - cx, (c.Y - top) * 1.6) - 16.5 * scale_w * 0.78, d)
            d = np.where(t > 1, 99.0, d)
            return d, tt

        d0, t0 = flame(1.0, 1.15, 1.0)
        c.paint(np.exp(-np.maximum(d0, 0) / 5.0) * 0.35 * (1 - t0), hexc("#ff5a2a"))
        col0 = mix(hexc("#ff7a2a"), hexc("#e0203a"), smoothstep(0.2, 1.0, t0))
        c.fill(d0, col0, 0.9 * (1 - smoothstep(0.65, 1.0, t0) * 0.8))
        d1, t1 = flame(0.72, 0.75, 0.8)
        c.fill(d1, mix(hexc("#ffd23a"), hexc("#ff8a2a"), smoothstep(0.3, 1.0, t1)), 0.95)
        d2, t2 = flame(0.42, 0.42, 0.5)
        c.fill(d2, mix(hexc("#ffffff"), hexc("#fff0a0"), t2), 1.0, soft=1.2)
        # nozzle ring glow
        c.paint(np.exp(-np.hypot(c.X - cx, (c.Y - top) * 1.5) / 7) * 0.6, hexc("#fff4d0"))
        c.save(os.path.join(OUT, "jet_%d.png" % f))


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, (fname, surf, tilt, atmo, outline) in enumerate(PLANETS):
        render_planet(fname, surf, tilt, atmo, outline, 500 + i)
    render_rink()
    render_coin()
    render_asteroid()
    render_mine()
    render_soft()
    render_background()
    render_jets()
    print("sprites written to", OUT)


if __name__ == "__main__":
    main()
