"""Silhouette makers for the stages: ridgelines, tree lines, branching trees, canopies, grass and reeds."""

import math

import numpy as np
from PIL import Image, ImageDraw

from .canvas import H, W, Sketch, blur, coords, decode, fbm, fbm1d, mix, rng, smoothstep

XX, YY = coords()


def ridge(seed, base, amp, scale, octaves=6):
    return base + amp * fbm1d(seed, scale, octaves)


def below(line, soft=0.7):
    """Everything under a ridgeline, its edge softened by soft pixels (far layers are blurrier)."""
    return smoothstep(-soft, soft, YY - line[None, :])


def fir(seed):
    """A pointed fir, its outline ragged and notched down each side into tiers of drooping branches."""
    jag = fbm1d(seed + 1, 5, 3)

    def profile(d, w, h, r):
        u = np.abs(d) / w
        tiers = np.abs((d / (w * 0.22) + r.random()) % 1.0 - 0.5) * 2.0
        return h * (np.clip(1.0 - u, 0.0, 1.0) ** 1.15 * (1.0 + 0.12 * jag) - 0.32 * u * (1.0 - u) * tiers)
    return profile


def broadleaf(seed):
    """A rounded, lumpy broadleaf crown."""
    lumpy = fbm1d(seed + 2, 14, 4)

    def profile(d, w, h, r):
        u = d / w
        return h * np.sqrt(np.clip(1.0 - u * u, 0.0, 1.0)) * (1.0 + 0.18 * lumpy)
    return profile


def treeline(line, seed, count, x0, x1, height, width, kind):
    """Raises a ridgeline into a row of trees; kind (fir or broadleaf) gives each tree's height above the line."""
    r = rng(seed)
    x = np.arange(W, dtype=np.float32)
    profile = kind(seed)
    top = line.copy()
    for _ in range(count):
        cx = r.uniform(x0, x1)
        h = r.uniform(*height)
        w = h * r.uniform(*width)
        d = x - cx
        inside = np.abs(d) / w < 1
        base = line[int(np.clip(cx, 0, W - 1))]
        top = np.where(inside, np.minimum(top, base - profile(d, w, h, r)), top)
    return top


class Tree:
    """A tree grown as recursive, slightly wandering branches; tips are kept for the canopy."""

    def __init__(self, seed, sketch=None):
        self.r = rng(seed)
        self.sketch = sketch or Sketch()
        self.tips = []

    def limb(self, points, w0, w1):
        self.sketch.stroke(points, w0, w1)

    def grow(self, x, y, angle, length, width, level, spread=0.55, decay=0.72, droop=0.0, wander=0.14):
        pts = [(x, y)]
        a = angle
        for _ in range(4):
            a += self.r.normal(0.0, wander) - droop * math.cos(a)
            x += math.cos(a) * length / 4
            y -= math.sin(a) * length / 4
            pts.append((x, y))
        self.sketch.stroke(pts, width, max(width * 0.68, 0.9))
        if level == 0 or width < 1.0:
            self.tips.append((x, y))
            return
        children = 2 if self.r.random() < 0.65 else 3
        for i in range(children):
            side = (i - (children - 1) / 2.0) * 2.0 / max(children - 1, 1)
            ca = a + side * spread + self.r.normal(0.0, 0.18)
            self.grow(x, y, ca, length * decay * self.r.uniform(0.8, 1.1), width * 0.66, level - 1,
                      spread, decay, droop, wander)

    def sprout(self, points, every, angle_range, length, width, level, **kw):
        """Side branches along a limb, alternating sides like a real bough."""
        pts = np.asarray(points, np.float32)
        for i in range(every, len(pts) - 1, every):
            d = pts[i + 1] - pts[i]
            heading = math.atan2(-d[1], d[0])
            sign = 1 if (i // every) % 2 else -1
            a = heading + sign * self.r.uniform(*angle_range)
            if math.sin(a) < -0.2:
                a = -a
            self.grow(pts[i][0], pts[i][1], a, length * self.r.uniform(0.7, 1.2), width, level, **kw)
        self.tips.append(tuple(pts[-1]))


def canopy(seed, clumps, light=(0.4, -0.9), leaf=8.0, roughness=0.35):
    """Foliage as a painter builds it: clumps of leafy puffs, each lit on its side toward the light.

    Returns the coverage mask and a shading factor; lower puffs are painted last so they overlap
    the ones above, which gives the canopy its depth.
    """
    r = rng(seed)
    puffs = []
    for x, y, radius in clumps:
        n = int(3 + (radius / leaf) ** 2 * 0.8)
        for px, py, pr in zip(x + r.normal(0, radius * 0.45, n), y + r.normal(0, radius * 0.32, n),
                              radius * r.uniform(0.3, 0.55, n)):
            puffs.append((py, px, pr))
    puffs.sort()
    fill = Image.new("L", (W, H), 0)
    lit = Image.new("L", (W, H), 0)
    fdraw, ldraw = ImageDraw.Draw(fill), ImageDraw.Draw(lit)
    lx, ly = light
    for py, px, pr in puffs:
        fdraw.ellipse([px - pr, py - pr, px + pr, py + pr], fill=255)
        ldraw.ellipse([px - pr, py - pr, px + pr, py + pr], fill=40)
        hx, hy, hr = px + lx * pr * 0.3, py + ly * pr * 0.3, pr * 0.72
        ldraw.ellipse([hx - hr, hy - hr, hx + hr, hy + hr], fill=255)
    field = blur(np.asarray(fill, np.float32) / 255.0, 2.5)
    leafy = fbm(seed, 12, 4, gain=0.6) + 0.5 * fbm(seed + 1, 4, 2)
    mask = smoothstep(0.42, 0.58, field + roughness * leafy)
    sun = np.clip(blur(np.asarray(lit, np.float32) / 255.0, 2.5) + 0.12 * fbm(seed + 2, 5, 3), 0.0, 1.0)
    shade = mix(np.array([0.32, 0.4, 0.55], np.float32), np.array([1.25, 1.2, 0.95], np.float32), sun)
    return mask, shade.astype(np.float32)


def bark(mask):
    """Rounds a trunk or bough: lighter down its middle, darker at its sides and on thin twigs."""
    return 0.5 + 0.65 * smoothstep(0.2, 0.95, blur(mask, 4))


def shadows(blobs, squash=0.3, drop=0.8):
    """Soft contact shadows on the ground under bushes and trees, so they sit rather than float."""
    sketch = Sketch(factor=1)
    for x, y, radius in blobs:
        sketch.ellipse(x, y + radius * drop, radius * 1.2, radius * squash * 1.2)
    return blur(sketch.mask(), 4)


def blade(sketch, x, y, h, bend, w):
    t = np.linspace(0.0, 1.0, 8)
    pts = [(x + bend * tt * tt, y - h * tt) for tt in t]
    left = [(px - w * (1 - tt) / 2, py) for (px, py), tt in zip(pts, t)]
    right = [(px + w * (1 - tt) / 2, py) for (px, py), tt in zip(pts, t)]
    sketch.polygon(left + right[::-1])


def blades(sketch, seed, count, x0, x1, ground, height, lean=0.25, width=(2.0, 4.0)):
    """Grass or reed blades: tapered, gently curved strokes rising from a ground line."""
    r = rng(seed)
    for _ in range(count):
        x = r.uniform(x0, x1)
        h = r.uniform(*height)
        blade(sketch, x, ground(x) + r.uniform(0, 8), h, r.normal(0.0, lean) * h, r.uniform(*width))


def perspective(y, horizon):
    """How big something standing at screen row y looks, 1 at the bottom edge."""
    return float(np.clip((y - horizon) / (H - horizon), 0.08, 1.0))


def tufts(sketch, seed, count, top, horizon, height=34.0, avoid=None):
    """Clumps of grass scattered over open ground, smaller and sparser toward the horizon."""
    r = rng(seed)
    placed = 0
    while placed < count:
        x = r.uniform(-10, W + 10)
        y = r.uniform(top[int(np.clip(x, 0, W - 1))], H + 10)
        k = perspective(y, horizon)
        if r.random() > k ** 0.5 or (avoid and avoid(x, y)):
            continue
        placed += 1
        for _ in range(int(r.integers(3, 8))):
            h = height * k * r.uniform(0.4, 1.0)
            blade(sketch, x + r.normal(0, 5 * k), y, h, r.normal(0.0, 0.3) * h, max(0.9, 3.2 * k))


def specks(seed, count, top, horizon, palette, size=4.0, drifts=14, span=(0, W)):
    """Wildflowers in drifts over a meadow: a mask and a matching colour picture, in linear light."""
    r = rng(seed)
    sketch = Sketch()
    paint = Image.new("RGB", (W, H), palette[0])
    draw = ImageDraw.Draw(paint)
    centres = []
    while len(centres) < drifts:
        x = r.uniform(*span)
        if top[int(x)] + 10 >= H:
            continue
        y = r.uniform(top[int(x)] + 10, H)
        if r.random() < perspective(y, horizon) ** 0.5:
            centres.append((x, y, palette[int(r.integers(0, len(palette)))]))
    for i in range(count):
        cx, cy, colour = centres[i % drifts]
        k = perspective(cy, horizon)
        x = float(np.clip(cx + r.normal(0, 70 * k), 0, W - 1))
        y = cy + r.normal(0, 18 * k)
        if y < top[int(x)] + 4:
            continue
        k = perspective(y, horizon)
        rad = max(0.8, size * k * r.uniform(0.6, 1.2))
        sketch.ellipse(x, y, rad, rad * 0.8)
        draw.ellipse([x - rad - 1, y - rad - 1, x + rad + 1, y + rad + 1], fill=colour)
    return sketch.mask(), decode(np.asarray(paint, np.float32) / 255.0)
