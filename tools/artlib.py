"""Small drawing kit shared by the sprite, cat and UI generators.

Everything is drawn with signed distance functions (SDFs) on a supersampled
float canvas (default 4x) and box-filtered down on save, which gives clean
anti-aliased edges. Shapes are plain functions of the pixel grid (X, Y) that
return the signed distance in *output* pixels (negative inside), so they can be
combined (min = union, max = intersection), offset (outlines) and evaluated at
shifted coordinates (soft cartoon shading).

Usage:
    c = Canvas(128, 128)
    body = lambda X, Y: circle(X, Y, 64, 64, 40)
    c.fill(body(c.X, c.Y) - 3, hexc("#2a1a40"))        # outline, 3 px
    c.fill(body(c.X, c.Y), hexc("#f28c28"))             # body
    c.shade(body, hexc("#c45a12"), (4, 5), 0.6)          # soft shadow crescent
    c.save("out.png")
"""

import math
import os

import numpy as np
from PIL import Image

SS = 4  # supersampling factor used unless a canvas asks for another


# ----------------------------------------------------------------- colours

def hexc(s):
    """'#rrggbb' -> float RGB triple in 0..1."""
    s = s.lstrip("#")
    return np.array([int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], np.float32)


def mix(a, b, t):
    """Linear blend of colours or arrays; t may be an array (broadcast on the last axis)."""
    a = np.asarray(a, np.float32)
    b = np.asarray(b, np.float32)
    t = np.asarray(t, np.float32)
    if t.ndim > 0 and (a.ndim > 0 and a.shape[-1] == 3):
        t = t[..., None]
    return a + (b - a) * t


def lighten(c, k):
    return mix(c, np.ones(3, np.float32), k)


def darken(c, k):
    return np.asarray(c, np.float32) * (1.0 - k)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# ----------------------------------------------------------------- SDFs

def rot(X, Y, cx, cy, deg):
    """Rotate the sample grid about (cx, cy) by -deg, so a shape drawn in the
    returned frame appears rotated by +deg (clockwise on screen, y down)."""
    if not deg:
        return X - cx, Y - cy
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    dx, dy = X - cx, Y - cy
    return dx * ca + dy * sa, -dx * sa + dy * ca


def circle(X, Y, cx, cy, r):
    return np.hypot(X - cx, Y - cy) - r


def ellipse(X, Y, cx, cy, rx, ry, deg=0.0):
    px, py = rot(X, Y, cx, cy, deg)
    k0 = np.hypot(px / rx, py / ry)
    k1 = np.hypot(px / (rx * rx), py / (ry * ry))
    return k0 * (k0 - 1.0) / np.maximum(k1, 1e-6)


def rbox(X, Y, cx, cy, hw, hh, r=0.0, deg=0.0):
    px, py = rot(X, Y, cx, cy, deg)
    qx = np.abs(px) - hw + r
    qy = np.abs(py) - hh + r
    return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - r


def segment(X, Y, ax, ay, bx, by, r1, r2=None):
    """Capsule from a to b; the radius runs from r1 to r2 (tapered)."""
    if r2 is None:
        r2 = r1
    pax, pay = X - ax, Y - ay
    bax, bay = bx - ax, by - ay
    h = np.clip((pax * bax + pay * bay) / max(bax * bax + bay * bay, 1e-9), 0.0, 1.0)
    return np.hypot(pax - bax * h, pay - bay * h) - (r1 + (r2 - r1) * h)


def polyline(X, Y, pts, r1, r2=None):
    """Thick stroke along a list of points; radius tapers from r1 to r2 along its length."""
    if r2 is None:
        r2 = r1
    pts = np.asarray(pts, np.float32)
    seg = np.hypot(*(pts[1:] - pts[:-1]).T)
    total = max(float(seg.sum()), 1e-6)
    acc = np.concatenate([[0.0], np.cumsum(seg)]) / total
    d = None
    for i in range(len(pts) - 1):
        ra = r1 + (r2 - r1) * acc[i]
        rb = r1 + (r2 - r1) * acc[i + 1]
        di = segment(X, Y, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], ra, rb)
        d = di if d is None else np.minimum(d, di)
    return d


def polygon(X, Y, pts):
    """Exact SDF of a closed simple polygon (list of (x, y))."""
    pts = [(float(a), float(b)) for a, b in pts]
    n = len(pts)
    d = (X - pts[0][0]) ** 2 + (Y - pts[0][1]) ** 2
    s = np.ones_like(X)
    j = n - 1
    for i in range(n):
        vix, viy = pts[i]
        vjx, vjy = pts[j]
        ex, ey = vjx - vix, vjy - viy
        wx, wy = X - vix, Y - viy
        h = np.clip((wx * ex + wy * ey) / max(ex * ex + ey * ey, 1e-9), 0.0, 1.0)
        bx, by = wx - ex * h, wy - ey * h
        d = np.minimum(d, bx * bx + by * by)
        c1 = Y >= viy
        c2 = Y < vjy
        c3 = ex * wy > ey * wx
        flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
        s = np.where(flip, -s, s)
        j = i
    return s * np.sqrt(d)


def star_poly(cx, cy, r_out, r_in, n=5, deg=-90.0):
    pts = []
    for i in range(n * 2):
        a = math.radians(deg + i * 180.0 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def smin(a, b, k):
    """Smooth union with blend radius k (pixels)."""
    h = np.clip(0.5 + 0.5 * (b - a) / k, 0.0, 1.0)
    return b + (a - b) * h - k * h * (1.0 - h)


def union(*ds):
    out = ds[0]
    for d in ds[1:]:
        out = np.minimum(out, d)
    return out


def subtract(a, b):
    return np.maximum(a, -b)


def bezier(p0, p1, p2, n=24, p3=None):
    """Points along a quadratic (or cubic, with p3) Bezier curve."""
    t = np.linspace(0.0, 1.0, n)[:, None]
    p0, p1, p2 = (np.asarray(p, np.float32) for p in (p0, p1, p2))
    if p3 is None:
        return ((1 - t) ** 2) * p0 + 2 * (1 - t) * t * p1 + t * t * p2
    p3 = np.asarray(p3, np.float32)
    return ((1 - t) ** 3) * p0 + 3 * ((1 - t) ** 2) * t * p1 + 3 * (1 - t) * t * t * p2 + t ** 3 * p3


# ----------------------------------------------------------------- noise

class Noise:
    """Seeded value noise in 2D and 3D with optional wrap-around (tileable)."""

    def __init__(self, seed, size=256):
        rng = np.random.default_rng(seed)
        self.size = size
        self.perm = rng.permutation(size).astype(np.int64)
        self.perm = np.concatenate([self.perm, self.perm])
        self.vals = rng.random(size).astype(np.float32)

    def _h(self, *idx):
        p = self.perm
        h = p[idx[0] % self.size]
        for i in idx[1:]:
            h = p[(h + i) % self.size]
        return self.vals[h]

    def noise2(self, x, y, period=None):
        xi = np.floor(x).astype(np.int64)
        yi = np.floor(y).astype(np.int64)
        fx, fy = x - xi, y - yi
        ux, uy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        if period:
            px, py = period
            x0, x1 = xi % px, (xi + 1) % px
            y0, y1 = yi % py, (yi + 1) % py
        else:
            x0, x1, y0, y1 = xi, xi + 1, yi, yi + 1
        a = self._h(x0, y0)
        b = self._h(x1, y0)
        c = self._h(x0, y1)
        d = self._h(x1, y1)
        return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy

    def noise3(self, x, y, z):
        xi = np.floor(x).astype(np.int64)
        yi = np.floor(y).astype(np.int64)
        zi = np.floor(z).astype(np.int64)
        fx, fy, fz = x - xi, y - yi, z - zi
        ux, uy, uz = (f * f * (3 - 2 * f) for f in (fx, fy, fz))
        out = 0.0
        for dz in (0, 1):
            wz = uz if dz else 1 - uz
            for dy in (0, 1):
                wy = uy if dy else 1 - uy
                for dx in (0, 1):
                    wx = ux if dx else 1 - ux
                    out = out + self._h(xi + dx, yi + dy, zi + dz) * wx * wy * wz
        return out

    def fbm2(self, x, y, octaves=5, period=None, lac=2.0, gain=0.5):
        """Fractal value noise; with period=(px, py) it wraps every px, py units."""
        total, amp, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            f = lac ** o
            per = (int(round(period[0] * f)), int(round(period[1] * f))) if period else None
            total = total + amp * self.noise2(x * f + 17 * o, y * f + 31 * o, per)
            norm += amp
            amp *= gain
        return total / norm

    def fbm3(self, x, y, z, octaves=5, lac=2.0, gain=0.5):
        total, amp, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            f = lac ** o
            total = total + amp * self.noise3(x * f + o * 7.1, y * f + o * 3.3, z * f + o * 5.9)
            norm += amp
            amp *= gain
        return total / norm


# ----------------------------------------------------------------- blur

def box_blur(a, r, axis):
    if r < 1:
        return a
    r = int(r)
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="edge")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma, wrap=False):
    """Approximate Gaussian blur (three box passes); sigma in array pixels."""
    if sigma <= 0:
        return a
    r = max(1, int(round(math.sqrt(12 * sigma * sigma / 3 + 1) / 2)))
    out = a.astype(np.float32)
    for axis in (0, 1):
        for _ in range(3):
            if wrap:
                out = np.concatenate([np.take(out, range(-r - 1, 0), axis=axis), out,
                                      np.take(out, range(0, r), axis=axis)], axis=axis)
                out = box_blur(out, r, axis)
                out = np.take(out, range(r + 1, out.shape[axis] - r), axis=axis)
            else:
                out = box_blur(out, r, axis)
    return out


# ----------------------------------------------------------------- canvas

class Canvas:
    """Premultiplied RGBA float canvas of w x h output pixels, stored at ss x."""

    def __init__(self, w, h, ss=SS, scale=1.0, origin=(0.0, 0.0)):
        """w, h: output pixels. With scale/origin the drawing coordinates are
        'design units': X = pixel / scale + origin (used by the cat, whose
        parts are designed on a 128 frame and rendered at 2x)."""
        self.w, self.h, self.ss, self.scale = w, h, ss, float(scale)
        H, W = h * ss, w * ss
        self.rgb = np.zeros((H, W, 3), np.float32)
        self.a = np.zeros((H, W), np.float32)
        ys, xs = np.mgrid[0:H, 0:W].astype(np.float32)
        self.X = (xs + 0.5) / ss / self.scale + origin[0]
        self.Y = (ys + 0.5) / ss / self.scale + origin[1]

    # coverage of an SDF (design units), 1 hi-res pixel of edge ramp
    def cov(self, d, soft=0.0):
        if soft > 0:
            return np.clip(0.5 - d / soft, 0.0, 1.0)
        return np.clip(0.5 - d * self.ss * self.scale, 0.0, 1.0)

    def paint(self, alpha, color):
        """Paint colour (triple or HxWx3 array) with per-pixel alpha over the canvas."""
        col = np.asarray(color, np.float32)
        if col.ndim == 1:
            col = col[None, None, :]
        al = np.clip(alpha, 0.0, 1.0).astype(np.float32)
        self.rgb = self.rgb * (1.0 - al[..., None]) + col * al[..., None]
        self.a = self.a * (1.0 - al) + al

    def add(self, alpha, color):
        """Additive light (keeps alpha at least as large as the added light)."""
        col = np.asarray(color, np.float32)
        if col.ndim == 1:
            col = col[None, None, :]
        al = np.clip(alpha, 0.0, 1.0).astype(np.float32)
        self.rgb = np.minimum(self.rgb + col * al[..., None], 1.0)
        self.a = np.maximum(self.a, np.minimum(al * col.max(axis=-1) if col.shape[-1] == 3 else al, 1.0))

    def fill(self, d, color, opacity=1.0, soft=0.0, clip=None):
        m = self.cov(d, soft) * opacity
        if clip is not None:
            m = m * clip
        self.paint(m, color)

    def shade(self, shape, color, offset, opacity=0.5, soft=3.0, clip_d=None):
        """Soft crescent inside `shape`: the part not covered by `shape` moved by `offset`.
        offset (dx, dy) points from the lit side to the shaded side."""
        inside = self.cov(shape(self.X, self.Y) if clip_d is None else clip_d)
        moved = shape(self.X + offset[0], self.Y + offset[1])
        m = inside * smoothstep(-soft, soft, moved) * opacity
        self.paint(m, color)

    def glow(self, d, color, radius, opacity=1.0):
        """Soft outer glow around an SDF, fading over `radius` pixels."""
        m = np.exp(-np.maximum(d, 0) / max(radius, 1e-3) * 2.5) * (d > -2) * opacity
        self.paint(m, color)

    def drop_shadow(self, dx, dy, sigma, opacity, color=(0, 0, 0)):
        """Put a blurred copy of the current alpha under the drawing."""
        k = self.ss * self.scale
        sh = np.roll(np.roll(self.a, int(dy * k), axis=0), int(dx * k), axis=1)
        sh = blur(sh, sigma * k) * opacity
        col = np.asarray(color, np.float32)[None, None, :]
        rgb = col * sh[..., None]
        self.rgb = self.rgb + rgb * (1.0 - self.a[..., None])
        self.a = self.a + sh * (1.0 - self.a)

    def over(self, other, opacity=1.0):
        """Composite another canvas of the same size on top."""
        a = other.a * opacity
        self.rgb = self.rgb * (1.0 - a[..., None]) + other.rgb * opacity
        self.a = self.a * (1.0 - a) + a

    def under(self, other):
        self.rgb = other.rgb * (1.0 - self.a[..., None]) + self.rgb
        self.a = other.a * (1.0 - self.a) + self.a

    def array(self):
        """Downsampled straight-alpha RGBA uint8 array."""
        s, h, w = self.ss, self.h, self.w
        rgb = self.rgb.reshape(h, s, w, s, 3).mean(axis=(1, 3))
        a = self.a.reshape(h, s, w, s).mean(axis=(1, 3))
        out = np.zeros((h, w, 4), np.float32)
        nz = a > 1e-6
        out[..., :3][nz] = rgb[nz] / a[nz][:, None]
        out[..., 3] = a
        return (np.clip(out, 0, 1) * 255.0 + 0.5).astype(np.uint8)

    def image(self):
        return Image.fromarray(self.array(), "RGBA")

    def save(self, path, opaque=False):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        im = self.image()
        if opaque:
            im = im.convert("RGB")
        im.save(path, optimize=True)
        return path


def save_rgba(arr, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    Image.fromarray(arr, "RGBA").save(path, optimize=True)
    return path


def assets_dir():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "assets"))


# ----------------------------------------------------------------- palette

PAL = {
    "space_top": hexc("#0a0f2e"),
    "space_mid": hexc("#1b1450"),
    "space_violet": hexc("#3a1a66"),
    "ink": hexc("#1e1233"),        # outline colour used across the game
    "ink_soft": hexc("#2e1d4a"),
    "shadow": hexc("#3b2a6e"),     # violet that shadows lean towards
    "gold": hexc("#ffc83a"),
    "gold_dark": hexc("#d98a12"),
    "gold_light": hexc("#fff2a8"),
    "orange": hexc("#ff9a2e"),
    "red": hexc("#ff4d5e"),
    "cyan": hexc("#5fe3ff"),
    "white": hexc("#ffffff"),
}
