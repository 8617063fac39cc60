#!/usr/bin/env python3
"""UI sprites for Orbit Cat: panel, buttons, icons, countdown ring, gift box,
sunburst, focus reticle, title logo, HUD fish, heart, the heartbeat vignette and a white texel.

Writes into assets/ui/, plus assets/ui/slices.json with the 9-slice border
insets (pixels from each edge that must not stretch) of the stretchable
images. Icons are white (with a soft shadow) so the UI may tint them.
Needs assets/skeleton/ from gen_cat.py for the cat on the logo.
"""

import json
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import (PAL, Canvas, blur, circle, ellipse, hexc, lighten, mix, polygon,  # noqa: E402
                    rbox, save_rgba, segment, smin, smoothstep, star_poly, assets_dir)
import gen_sprites  # noqa: E402  (fish drawing)

ASSETS = assets_dir()
OUT = os.path.join(ASSETS, "ui")
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
INK = PAL["ink"]

SLICES = {}


# ----------------------------------------------------------------- panel and buttons

def render_panel(W=128, H=128, name="panel.png"):
    """The rounded panel; panel.png is 128x128 for 9-slicing, bigger sizes are drawn whole so a
    panel shown 1:1 keeps crisp corners and borders."""
    cx, cy = W / 2, H / 2 - 2
    c = Canvas(W, H)
    shape = lambda X, Y: rbox(X, Y, cx, cy, W / 2 - 6, H / 2 - 8, 30)
    # soft shadow under the panel, kept inside the image
    sh = rbox(c.X, c.Y, cx, cy + 4, W / 2 - 6, H / 2 - 8, 30)
    c.paint(np.exp(-np.maximum(sh, 0) / 2.5) * 0.5 * (sh < 4), INK)
    d = shape(c.X, c.Y)
    c.fill(d, INK)
    t = np.clip((c.Y - 8) / (H - 16), 0, 1)
    c.fill(d + 3, mix(hexc("#7a68e0"), hexc("#4a3aa8"), t))          # bevel border
    inner = lambda X, Y: rbox(X, Y, cx, cy, W / 2 - 14, H / 2 - 16, 23)
    c.fill(inner(c.X, c.Y), mix(hexc("#33277a"), hexc("#241a5a"), t))  # face
    c.shade(inner, hexc("#160f3e"), (0, 5), 0.55, 4)                    # inner top shadow
    # thin highlight along the top edge of the border
    top = np.maximum(np.abs(d + 5.5) - 0.9, c.Y - 40)
    c.fill(top, hexc("#b4a8ff"), 0.6)
    c.save(os.path.join(OUT, name))
    if name == "panel.png":
        SLICES["panel.png"] = {"left": 40, "top": 40, "right": 40, "bottom": 44}


def render_button(pressed):
    W, H = 160, 96
    c = Canvas(W, H)
    lip = 3.0 if pressed else 9.0
    top_y = 8.0 + (6.0 if pressed else 0.0)
    bottom = 88.0
    # shadow
    sh = rbox(c.X, c.Y, 80, (top_y + bottom) / 2 + 3, 74, (bottom - top_y) / 2, 30)
    c.paint(np.exp(-np.maximum(sh, 0) / 2.0) * 0.45 * (sh < 5), INK)
    outer = rbox(c.X, c.Y, 80, (top_y + bottom) / 2, 74, (bottom - top_y) / 2, 32)
    c.fill(outer, INK)
    body = rbox(c.X, c.Y, 80, (top_y + bottom) / 2, 71, (bottom - top_y) / 2 - 3, 29)
    c.fill(body, hexc("#b8480c") if not pressed else hexc("#a8400a"))          # lip
    fb = bottom - 3 - lip
    face = lambda X, Y: rbox(X, Y, 80, (top_y + 3 + fb) / 2, 71, (fb - top_y - 3) / 2, 29)
    t = np.clip((c.Y - top_y) / (fb - top_y), 0, 1)
    top_col, bot_col = (hexc("#ffd35a"), hexc("#ff8a1e")) if not pressed else (hexc("#f2b444"), hexc("#e8761a"))
    c.fill(face(c.X, c.Y), mix(top_col, bot_col, t))
    c.shade(face, hexc("#ff6a10"), (0, -6), 0.4, 4)
    # gloss on the upper half
    gl = rbox(c.X, c.Y, 80, top_y + 3 + (fb - top_y) * 0.28, 62, (fb - top_y) * 0.2, 14)
    c.fill(gl, PAL["white"], 0.32 if not pressed else 0.18, soft=3)
    c.fill(circle(c.X, c.Y, 30, top_y + 16, 3.2), PAL["white"], 0.8 if not pressed else 0.45)
    c.fill(circle(c.X, c.Y, 40, top_y + 13, 1.8), PAL["white"], 0.7 if not pressed else 0.4)
    name = "button_pressed.png" if pressed else "button.png"
    c.save(os.path.join(OUT, name))
    SLICES[name] = {"left": 40, "top": 36, "right": 40, "bottom": 40}


# ----------------------------------------------------------------- icons

def icon_canvas():
    return Canvas(128, 128)


def finish_icon(c, d, name, color=None):
    """White glyph from an SDF with a dark rim and a soft drop shadow."""
    col = PAL["white"] if color is None else color
    shadow = Canvas(128, 128)
    dd = np.roll(d, int(5 * c.ss), axis=0)
    shadow.paint(np.clip(0.5 - dd / 3.5, 0, 1) * 0.45, INK)
    c.under(shadow)
    c.fill(d - 2.5, INK, 0.55)
    c.fill(d, col)
    c.save(os.path.join(OUT, name))


def render_icons():
    # play
    c = icon_canvas()
    d = polygon(c.X, c.Y, [(44, 30), (98, 64), (44, 98)]) - 6
    finish_icon(c, d, "icon_play.png")

    # home
    c = icon_canvas()
    roof = polygon(c.X, c.Y, [(64, 22), (108, 60), (20, 60)]) - 4
    house = rbox(c.X, c.Y, 64, 78, 30, 24, 5)
    door = rbox(c.X, c.Y, 64, 88, 9, 14, 4)
    chim = rbox(c.X, c.Y, 88, 34, 6, 12, 2)
    d = np.maximum(np.minimum(np.minimum(roof, house), chim), -door)
    finish_icon(c, d, "icon_home.png")

    # replay: arc with an arrow head
    c = icon_canvas()
    r = np.hypot(c.X - 64, c.Y - 66)
    ang = np.degrees(np.arctan2(c.Y - 66, c.X - 64))  # 0 = right, 90 = down
    ring = np.abs(r - 32) - 8
    gap = ((ang > -110) & (ang < -50))
    ring = np.where(gap, 99.0, ring)
    # round caps
    a1, a2 = math.radians(-110), math.radians(-50)
    cap1 = circle(c.X, c.Y, 64 + 32 * math.cos(a1), 66 + 32 * math.sin(a1), 8)
    ring = np.minimum(ring, cap1)
    ex, ey = 64 + 32 * math.cos(a2), 66 + 32 * math.sin(a2)
    head = polygon(c.X, c.Y, [(ex - 2, ey - 20), (ex + 20, ey + 2), (ex - 6, ey + 14)]) - 3
    d = np.minimum(ring, head)
    finish_icon(c, d, "icon_replay.png")

    # skins: cat head
    c = icon_canvas()
    head = ellipse(c.X, c.Y, 64, 72, 40, 32)
    el = polygon(c.X, c.Y, [(28, 62), (34, 20), (60, 44)]) - 4
    er = polygon(c.X, c.Y, [(68, 44), (94, 20), (100, 62)]) - 4
    d = smin(smin(head, el, 4), er, 4)
    eyes = np.minimum(ellipse(c.X, c.Y, 50, 70, 5.5, 7.5), ellipse(c.X, c.Y, 78, 70, 5.5, 7.5))
    nose = polygon(c.X, c.Y, [(59, 82), (69, 82), (64, 88)]) - 1.5
    d = np.maximum(d, -np.minimum(eyes, nose))
    finish_icon(c, d, "icon_skins.png")

    # back: arrow pointing left
    c = icon_canvas()
    shaft = segment(c.X, c.Y, 44, 64, 100, 64, 9)
    headp = polygon(c.X, c.Y, [(22, 64), (58, 30), (58, 98)]) - 5
    d = np.minimum(shaft, headp)
    finish_icon(c, d, "icon_back.png")

    # next / prev chevrons
    for name, sgn in (("icon_next.png", 1), ("icon_prev.png", -1)):
        c = icon_canvas()
        x0, x1 = 64 - 16 * sgn, 64 + 18 * sgn
        d = np.minimum(segment(c.X, c.Y, x0, 28, x1, 64, 11), segment(c.X, c.Y, x1, 64, x0, 100, 11))
        finish_icon(c, d, name)

    # ad: video camera with a play mark
    c = icon_canvas()
    body = rbox(c.X, c.Y, 52, 66, 36, 26, 9)
    lens = polygon(c.X, c.Y, [(86, 60), (114, 42), (114, 90), (86, 72)]) - 3
    play = polygon(c.X, c.Y, [(42, 52), (66, 66), (42, 80)]) - 2.5
    reel = np.minimum(circle(c.X, c.Y, 34, 30, 11), circle(c.X, c.Y, 62, 30, 11))
    d = np.maximum(np.minimum(np.minimum(body, lens), reel), -play)
    finish_icon(c, d, "icon_ad.png")

    # close
    c = icon_canvas()
    d = np.minimum(segment(c.X, c.Y, 34, 34, 94, 94, 11), segment(c.X, c.Y, 94, 34, 34, 94, 11))
    finish_icon(c, d, "icon_close.png")

    # plus / minus (the age buttons of the splash)
    c = icon_canvas()
    d = np.minimum(segment(c.X, c.Y, 30, 64, 98, 64, 11), segment(c.X, c.Y, 64, 30, 64, 98, 11))
    finish_icon(c, d, "icon_plus.png")
    c = icon_canvas()
    d = segment(c.X, c.Y, 30, 64, 98, 64, 11)
    finish_icon(c, d, "icon_minus.png")

    # sound on / off
    def speaker(c):
        box = rbox(c.X, c.Y, 32, 64, 12, 16, 3)
        cone = polygon(c.X, c.Y, [(36, 50), (64, 26), (64, 102), (36, 78)]) - 3
        return np.minimum(box, cone)

    c = icon_canvas()
    d = speaker(c)
    r = np.hypot(c.X - 62, c.Y - 64)
    ang = np.abs(np.degrees(np.arctan2(c.Y - 64, c.X - 62)))
    for rad in (22.0, 40.0):
        arc = np.where(ang < 48, np.abs(r - rad) - 5, 99.0)
        for s in (-1, 1):
            a = math.radians(48) * s
            arc = np.minimum(arc, circle(c.X, c.Y, 62 + rad * math.cos(a), 64 + rad * math.sin(a), 5))
        d = np.minimum(d, arc)
    finish_icon(c, d, "sound_on.png")

    c = icon_canvas()
    d = speaker(c)
    x = np.minimum(segment(c.X, c.Y, 80, 48, 108, 80, 7), segment(c.X, c.Y, 108, 48, 80, 80, 7))
    d = np.minimum(d, x)
    finish_icon(c, d, "sound_off.png")


# ----------------------------------------------------------------- ring, gift, sunburst, reticle

def render_ring():
    c = Canvas(256, 256)
    r = np.hypot(c.X - 128, c.Y - 128)
    d = np.abs(r - 106) - 16
    c.fill(d, PAL["white"])
    c.save(os.path.join(OUT, "ring.png"))


def render_gift():
    c = Canvas(256, 256)
    red_t, red_b = hexc("#ff6a7e"), hexc("#d8244a")
    gold_t, gold_b = hexc("#fff08a"), hexc("#f0a020")
    box = lambda X, Y: rbox(X, Y, 128, 176, 78, 58, 10)
    lid = lambda X, Y: rbox(X, Y, 128, 112, 90, 20, 10)
    loop_l = lambda X, Y: ellipse(X, Y, 96, 70, 34, 20, 25)
    loop_r = lambda X, Y: ellipse(X, Y, 160, 70, 34, 20, -25)
    knot = lambda X, Y: ellipse(X, Y, 128, 84, 16, 14)
    tails = lambda X, Y: np.minimum(polygon(X, Y, [(120, 88), (96, 128), (110, 126), (128, 96)]) - 2,
                                    polygon(X, Y, [(136, 88), (160, 128), (146, 126), (128, 96)]) - 2)
    all_d = np.minimum.reduce([box(c.X, c.Y), lid(c.X, c.Y), loop_l(c.X, c.Y), loop_r(c.X, c.Y)])
    # shadow on the ground
    c.fill(ellipse(c.X, c.Y, 128, 238, 84, 9), INK, 0.4, soft=6)
    c.fill(all_d - 4, INK)
    c.fill(loop_l(c.X, c.Y) - 4, INK)
    t = np.clip((c.Y - 110) / 130, 0, 1)
    c.fill(box(c.X, c.Y), mix(red_t, red_b, t))
    c.shade(box, hexc("#a0143a"), (-10, -4), 0.5, 6)
    # vertical ribbon on the box
    rib = np.maximum(np.abs(c.X - 128) - 16, box(c.X, c.Y))
    c.fill(rib, mix(gold_t, gold_b, t))
    c.fill(np.maximum(np.abs(c.X - 122) - 3, box(c.X, c.Y) + 2), PAL["white"], 0.35)
    # lid on top with its own ribbon
    c.fill(lid(c.X, c.Y) - 4, INK)
    tl = np.clip((c.Y - 92) / 40, 0, 1)
    c.fill(lid(c.X, c.Y), mix(lighten(red_t, 0.15), red_t, tl))
    c.shade(lid, hexc("#b81c44"), (0, -6), 0.5, 4)
    c.fill(np.maximum(np.abs(c.X - 128) - 18, lid(c.X, c.Y)), mix(gold_t, gold_b, tl))
    c.fill(np.maximum(np.abs(c.Y - 100) - 3, lid(c.X, c.Y) + 3), PAL["white"], 0.3)
    # bow
    for f in (loop_l, loop_r):
        c.fill(f(c.X, c.Y) - 4, INK)
    for f, cx in ((loop_l, 96), (loop_r, 160)):
        c.fill(f(c.X, c.Y), mix(gold_t, gold_b, np.clip((c.Y - 50) / 44, 0, 1)))
        hole = ellipse(c.X, c.Y, cx + (6 if cx < 128 else -6), 72, 14, 7, 25 if cx < 128 else -25)
        c.fill(hole, hexc("#c87a10"))
    c.fill(tails(c.X, c.Y) - 4, INK)
    c.fill(tails(c.X, c.Y), gold_b)
    c.fill(knot(c.X, c.Y) - 4, INK)
    c.fill(knot(c.X, c.Y), mix(gold_t, gold_b, np.clip((c.Y - 70) / 30, 0, 1)))
    c.fill(ellipse(c.X, c.Y, 122, 79, 6, 4, -20), PAL["white"], 0.7, soft=2)
    # sparkles
    for x, y, r in ((40, 60, 10), (222, 96, 8), (212, 40, 6)):
        c.fill(polygon(c.X, c.Y, star_poly(x, y, r, r * 0.3, 4)), hexc("#fff6c0"))
    c.save(os.path.join(OUT, "gift_box.png"))


def render_sunburst():
    S = 512
    c = Canvas(S, S, ss=2)
    r = np.hypot(c.X - 256, c.Y - 256)
    ang = np.arctan2(c.Y - 256, c.X - 256)
    rays = 16
    w = np.cos(ang * rays)
    ray = smoothstep(0.15, 0.35, w)
    fade = (1 - smoothstep(60, 250, r)) ** 1.2
    core = np.exp(-(r / 90) ** 2)
    a = np.clip(ray * fade * 0.85 + core * 0.6, 0, 1) * (r < 255)
    c.paint(a, hexc("#fff4d0"))
    c.save(os.path.join(OUT, "sunburst.png"))


def render_reticle():
    S = 128
    c = Canvas(S, S)
    L, T, m = 34.0, 7.0, 10.0  # bracket arm length, thickness, margin from the edge
    d = None
    for sx in (-1, 1):
        for sy in (-1, 1):
            cx = 64 + sx * (64 - m - T / 2)
            cy = 64 + sy * (64 - m - T / 2)
            h = segment(c.X, c.Y, cx, cy, cx - sx * L, cy, T / 2)
            v = segment(c.X, c.Y, cx, cy, cx, cy - sy * L, T / 2)
            b = np.minimum(h, v)
            d = b if d is None else np.minimum(d, b)
    c.paint(np.exp(-np.maximum(d, 0) / 3.0) * 0.55 * (d < 8), PAL["white"])
    c.fill(d - 1.5, INK, 0.5)
    c.fill(d, PAL["white"])
    c.save(os.path.join(OUT, "reticle_frame.png"))
    SLICES["reticle_frame.png"] = {"left": 48, "top": 48, "right": 48, "bottom": 48}


# ----------------------------------------------------------------- small icons

def render_fish_icon():
    c = Canvas(64, 64)
    gen_sprites.draw_fish(c, 34, 33, 24, hexc("#ffd84a"), hexc("#e08a12"), hexc("#5a2a08"), 3.0)
    c.save(os.path.join(OUT, "fish_icon.png"))


def heart_sdf(X, Y, cx, cy, s):
    # two lobes and a point, blended
    l = circle(X, Y, cx - 0.5 * s, cy - 0.25 * s, 0.55 * s)
    r = circle(X, Y, cx + 0.5 * s, cy - 0.25 * s, 0.55 * s)
    tip = polygon(X, Y, [(cx - 1.0 * s, cy - 0.05 * s), (cx + 1.0 * s, cy - 0.05 * s), (cx, cy + 1.0 * s)])
    return smin(np.minimum(l, r), tip - 0.02 * s, 0.25 * s)


def render_heart():
    c = Canvas(128, 128)
    f = lambda X, Y: heart_sdf(X, Y, 64, 60, 44)
    d = f(c.X, c.Y)
    c.glow(d, hexc("#ff3a5a"), 8, 0.35)
    c.fill(d - 4, INK)
    t = np.clip((c.Y - 20) / 90, 0, 1)
    c.fill(d, mix(hexc("#ff6a82"), hexc("#d8163e"), t))
    c.shade(f, hexc("#a80c30"), (-8, -9), 0.55, 6)
    c.fill(ellipse(c.X, c.Y, 42, 42, 11, 7, -35), PAL["white"], 0.75, soft=4)
    c.fill(circle(c.X, c.Y, 56, 34, 3), PAL["white"], 0.8)
    c.save(os.path.join(OUT, "heart.png"))


def render_vignette(W=135, H=240):
    """The heartbeat warning's overlay: white, clear in the middle, opaque towards the edges
    (stretched over the screen and tinted red by the game)."""
    y, x = np.mgrid[0:H, 0:W].astype(np.float32)
    dx = (x + 0.5) / W * 2 - 1
    dy = (y + 0.5) / H * 2 - 1
    r = np.sqrt(dx * dx + dy * dy)
    t = np.clip((r - 0.45) / (1.25 - 0.45), 0, 1)
    alpha = t * t * (3 - 2 * t)
    a = np.empty((H, W, 4), np.uint8)
    a[..., :3] = 255
    a[..., 3] = np.round(alpha * 255).astype(np.uint8)
    save_rgba(a, os.path.join(OUT, "vignette.png"))


def render_white():
    a = np.full((4, 4, 4), 255, np.uint8)
    save_rgba(a, os.path.join(OUT, "white.png"))


# ----------------------------------------------------------------- logo

def text_layer(shape, ss, items, stroke):
    """Masks (fill, outline) for words drawn at their left baseline, output px."""
    fill = Image.new("L", (shape[1], shape[0]), 0)
    outer = Image.new("L", (shape[1], shape[0]), 0)
    for text, size, x, y in items:
        font = ImageFont.truetype(FONT_BOLD, size * ss)
        ImageDraw.Draw(fill).text((x * ss, y * ss), text, font=font, fill=255, anchor="ls")
        ImageDraw.Draw(outer).text((x * ss, y * ss), text, font=font, fill=255, anchor="ls",
                                   stroke_width=int(stroke * ss), stroke_fill=255)
    return np.asarray(fill, np.float32) / 255, np.asarray(outer, np.float32) / 255


def paste_mask(dst_shape, m, x, y):
    out = np.zeros(dst_shape, np.float32)
    h, w = m.shape
    x, y = int(x), int(y)
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst_shape[1], x + w), min(dst_shape[0], y + h)
    out[y0:y1, x0:x1] = m[y0 - y:y1 - y, x0 - x:x1 - x]
    return out


def dilate(m, r_px):
    """Round-ish dilation of a mask by r_px array pixels (blur then threshold)."""
    b = blur(m, r_px * 0.5)
    return np.clip((b - 0.02) * 6.0, 0, 1)


def render_logo():
    import gen_cat
    W, H, ss = 800, 400, 4
    c = Canvas(W, H, ss=ss)
    HS = (H * ss, W * ss)
    stroke = 10
    rim_col = hexc("#a89aff")
    grad_top, grad_bot = hexc("#fff27a"), hexc("#ff7a1e")
    # planet standing in for the O of "Orbit"
    pcx, pcy, pr = 196.0, 180.0, 56.0
    base1, base2 = 236.0, 356.0
    fm, om = text_layer(HS, ss, [("rbit", 140, 262, base1), ("Cat", 150, 392, base2)], stroke)
    ring_d = lambda X, Y: np.abs(ellipse(X, Y, pcx, pcy, 104, 26, -14)) - 4.0
    rd = ring_d(c.X, c.Y)
    back = (c.Y - pcy) < (c.X - pcx) * math.tan(math.radians(-14))
    pd = circle(c.X, c.Y, pcx, pcy, pr)
    # cat silhouette sitting on the planet
    sk = json.load(open(os.path.join(ASSETS, "skeleton", "cat.json")))
    acc = gen_cat.pose(sk, "tom")
    alpha = Image.fromarray((np.clip(acc[..., 3], 0, 1) * 255).astype(np.uint8), "L")
    cat_px = 128
    a = np.asarray(alpha.resize((cat_px * ss, cat_px * ss), Image.BICUBIC), np.float32) / 255
    root = sk["reference"]["root_px"]
    fx = pcx + 4 - root[0] / 256 * cat_px
    fy = pcy - pr + 3 - root[1] / 256 * cat_px
    cat = paste_mask(HS, a, fx * ss, fy * ss)
    # everything that gets the ink outline
    planet_m = c.cov(pd - stroke)
    ring_m = c.cov(rd - 4)
    shapes = np.maximum.reduce([om, planet_m, ring_m, dilate(cat, 3 * ss)])
    halo = dilate(shapes, 5 * ss)
    # drop shadow and light rim around the whole logo (reads on the dark menu)
    sh = blur(np.roll(halo, 8 * ss, axis=0), 5 * ss)
    c.paint(sh * 0.6, hexc("#05030f"))
    c.paint(halo, rim_col)
    c.paint(shapes, INK)
    # ring, back half
    c.fill(np.where(back, rd, 99), hexc("#7fe0ff"))
    # letters
    ty = np.where(c.Y < 254, np.clip((c.Y - (base1 - 102)) / 102, 0, 1),
                  np.clip((c.Y - (base2 - 110)) / 110, 0, 1))
    c.paint(fm, mix(grad_top, grad_bot, ty))
    fm_up = np.roll(fm, -8 * ss, axis=0)
    c.paint(np.clip(fm - fm_up, 0, 1) * 0.4, hexc("#d03c0a"))
    fm_dn = np.roll(fm, 5 * ss, axis=0)
    c.paint(np.clip(fm - fm_dn, 0, 1) * 0.7, hexc("#fffff0"))
    # planet
    nx = (c.X - pcx) / pr
    ny = -(c.Y - pcy) / pr
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
    ndl = nx * -0.5 + ny * 0.6 + nz * 0.62
    wrap = np.clip((ndl + 0.3) / 1.3, 0, 1)
    band = 0.5 + 0.5 * np.sin((ny * 1.0 + nx * 0.25) * 7.0)
    base = mix(hexc("#ff5fa8"), hexc("#ff9a3c"), smoothstep(0.2, 0.8, band))
    col = base * (0.35 + 0.8 * wrap[..., None])
    col = mix(col, col * 0.55 + PAL["shadow"] * 0.35, (1 - wrap) ** 1.5 * 0.7)
    col = col + (np.clip(ndl, 0, 1) ** 30 * 0.6)[..., None]
    c.fill(pd, np.clip(col, 0, 1))
    # ring, front half, with a shine line
    c.fill(np.where(~back, rd + 0.0, 99) - 4, INK)
    c.fill(np.where(~back, rd, 99), hexc("#7fe0ff"))
    c.fill(np.where(~back, np.abs(rd + 2.0) - 0.8, 99), PAL["white"], 0.75)
    # the cat itself: a dark silhouette with a warm rim
    c.paint(dilate(cat, 2 * ss), hexc("#ffb347"))
    c.paint(cat, INK)
    # sparkles
    for x, y, r in ((60, 80, 15), (744, 110, 13), (720, 330, 9), (110, 318, 10), (600, 60, 8)):
        sd = polygon(c.X, c.Y, star_poly(x, y, r, r * 0.28, 4))
        c.fill(sd - 2.5, INK, 0.8)
        c.fill(sd, hexc("#fff6c0"))
    c.save(os.path.join(OUT, "logo.png"))


def main():
    os.makedirs(OUT, exist_ok=True)
    render_panel()
    render_panel(470, 740, "panel_tall.png")  # the splash's privacy panel, 1:1 on the 540x960 window
    render_button(False)
    render_button(True)
    render_icons()
    render_ring()
    render_gift()
    render_sunburst()
    render_reticle()
    render_fish_icon()
    render_heart()
    render_white()
    render_vignette()
    render_logo()
    with open(os.path.join(OUT, "slices.json"), "w") as f:
        json.dump({"_comment": "9-slice border insets in pixels from each edge; the centre stretches",
                   **SLICES}, f, indent=1)
        f.write("\n")
    print("ui written to", OUT)


if __name__ == "__main__":
    main()
