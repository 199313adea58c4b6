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


def treeline(line, seed, count, x0, x1, height, width, kind, light=None):
    """Raises a ridgeline into a row of trees; kind (fir or broadleaf) gives each tree's height above the line.

    With light (-1 for light from the left, 1 from the right) it also returns a shading factor for the
    row: each tree a shade of its own, lit on its side toward the light, its tiers of branches each lit
    on top and dark beneath, so that a row of firs is not one flat silhouette."""
    r = rng(seed)
    x = np.arange(W, dtype=np.float32)
    profile = kind(seed)
    top = line.copy()
    shade = None if light is None else np.ones((H, W), np.float32)
    for _ in range(count):
        cx = r.uniform(x0, x1)
        h = r.uniform(*height)
        w = h * r.uniform(*width)
        # No two trees alike: each leans a little, one side fuller than the other.
        skew = r.uniform(-0.22, 0.22)
        d = (x - cx) / (1.0 + skew * np.sign(x - cx))
        inside = np.abs(d) / w < 1
        base = line[int(np.clip(cx, 0, W - 1))]
        outline = base - profile(d, w, h, r)
        top = np.where(inside, np.minimum(top, outline), top)
        if shade is not None:
            cols = np.nonzero(inside)[0]
            rows = np.arange(max(0, int(base - h - 2)), min(H, int(base + 4)))
            if len(cols) == 0 or len(rows) == 0:
                continue
            yy = rows[:, None].astype(np.float32)
            dd = d[cols][None, :]
            tone, phase, tier = r.uniform(0.8, 1.15), r.random(), h * r.uniform(0.16, 0.24)
            frac = ((base - yy) / tier + phase) % 1.0
            lit = tone * (0.72 + 0.4 * smoothstep(0.05, 0.6, frac)) * (1.0 + 0.3 * np.clip(dd / w * light, -1, 1))
            mine = yy >= outline[cols][None, :]
            block = shade[rows[0]:rows[-1] + 1, cols[0]:cols[-1] + 1]
            sub = block[:, cols - cols[0]]
            block[:, cols - cols[0]] = np.where(mine, lit, sub)
    return top if shade is None else (top, shade)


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

    def clumps(self, seed, jitter, radius, keep=None):
        """Leaf clumps (x, y, radius) around the twig tips, those keep accepts."""
        r = rng(seed)
        found = [(x + r.normal(0, jitter), y + r.normal(0, jitter), r.uniform(*radius)) for x, y in self.tips]
        return [c for c in found if keep is None or keep(c[0], c[1])]


def leaves(items, fine=2, width=0.27):
    """Paints leaves: items are (x, y, length, angle, lit) with lit in 0..1, later ones over earlier;
    width is a leaf's width for its length.

    Returns the coverage mask and a shading factor: shadowed leaves cool and dark, lit ones warm.
    """
    fill = Image.new("L", (W * fine, H * fine), 0)
    lit = Image.new("L", (W * fine, H * fine), 0)
    fdraw, ldraw = ImageDraw.Draw(fill), ImageDraw.Draw(lit)
    ring = np.linspace(0.0, 2.0 * np.pi, 9)[:-1]
    cos_ring, sin_ring = np.cos(ring), np.sin(ring)
    for x, y, length, angle, value in items:
        c, s = math.cos(angle), math.sin(angle)
        a, b = length * fine / 2, length * fine * width
        px = x * fine + a * cos_ring * c - b * sin_ring * s
        py = y * fine + a * cos_ring * s + b * sin_ring * c
        pts = list(zip(px.tolist(), py.tolist()))
        fdraw.polygon(pts, fill=255)
        ldraw.polygon(pts, fill=int(round(40 + 215 * min(max(value, 0.0), 1.0))))
    cover = np.asarray(fill.reduce(fine), np.float32) / 255.0
    sun = np.asarray(lit.reduce(fine), np.float32) / 255.0 / np.maximum(cover, 1e-3)
    shade = mix(np.array([0.3, 0.38, 0.52], np.float32), np.array([1.3, 1.22, 0.95], np.float32),
                np.clip(sun, 0.0, 1.0))
    return cover, shade.astype(np.float32)


def canopy(seed, clumps, light=(0.6, -0.8), leaf=(4.0, 7.0), density=1.0):
    """Foliage as clusters of small leaves: each clump (x, y, radius) a loose ball of leaves lit on its
    side toward the light, thinning at its edge so the sky shows between clumps. Clumps on the lit side
    of the crown are brighter than those on its far side, and lit leaves lie over shaded ones."""
    r = rng(seed)
    lx, ly = light
    xs = np.array([c[0] for c in clumps], np.float32)
    ys = np.array([c[1] for c in clumps], np.float32)
    cx, cy = float(xs.mean()), float(ys.mean())
    extent = float(max(np.hypot(xs - cx, ys - cy).max(), 1.0))
    items = []
    for x, y, radius in sorted(clumps, key=lambda c: c[1]):
        crown = 0.6 + 0.4 * float(np.clip(((x - cx) * lx + (y - cy) * ly) / extent, -1.0, 1.0))
        n = int(density * 2.2 * (radius / np.mean(leaf)) ** 2) + 4
        reach = radius * r.random(n) ** 0.6
        turn = r.uniform(0.0, 2.0 * np.pi, n)
        px, py = x + reach * np.cos(turn), y + reach * np.sin(turn) * 0.85
        side = np.clip(((px - x) * lx + (py - y) * ly) / radius, -1.0, 1.0)
        value = crown * (0.45 + 0.55 * side) + r.normal(0.0, 0.12, n)
        sizes = r.uniform(*leaf, n)
        angles = r.uniform(0.0, np.pi, n)
        items += [(px[i], py[i], sizes[i], angles[i], value[i]) for i in np.argsort(value)]
    return leaves(items)


def strands(seed, tips, light=(0.6, -0.8), length=(60.0, 160.0), leaf=(6.0, 10.0), avoid=None):
    """A willow's hanging curtain: from each tip a few long strands droop and sway, hung all along with
    narrow leaves."""
    r = rng(seed)
    lx = light[0]
    xs = np.array([t[0] for t in tips], np.float32)
    cx = float(xs.mean())
    spread = float(max(np.abs(xs - cx).max(), 1.0))
    items = []
    for x0, y0 in tips:
        for _ in range(int(r.integers(3, 7))):
            total = r.uniform(*length)
            sway = r.normal(0.0, 0.1)
            x, y = x0 + r.normal(0, 8), y0 + r.normal(0, 5)
            steps = max(int(total / 3.0), 2)
            facing = 0.55 + 0.45 * float(np.clip((x - cx) / spread * lx, -1.0, 1.0))
            phase = r.uniform(0, 6)
            for k in range(steps):
                t = k / (steps - 1)
                px = x + sway * total * t * t + 2.0 * math.sin(k * 0.35 + phase)
                py = y + total * t
                if avoid and avoid(px, py):
                    continue
                value = facing * (0.95 - 0.45 * t) + r.normal(0.0, 0.12)
                side = 1 if k % 2 else -1
                items.append((px + side * 1.5, py, r.uniform(*leaf) * (1.0 - 0.3 * t),
                              math.pi / 2 + side * 0.35 + r.normal(0.0, 0.15), value))
    items.sort(key=lambda item: item[4])
    return leaves(items, width=0.16)


def bark(mask, light=(0.6, -0.8), birch=0.0, seed=0):
    """Rounds a trunk or bough: lit on its side toward the light, dark on the other, thin twigs darker.
    A birch is pale, with dark sideways marks."""
    soft = blur(mask, 4)
    gy, gx = np.gradient(soft)
    norm = np.hypot(gx, gy) + 1e-4
    # The surface faces away from the middle of the limb, that is against the gradient.
    side = -(gx * light[0] + gy * light[1]) / norm * smoothstep(0.0, 0.05, norm)
    shade = (0.5 + 0.6 * smoothstep(0.2, 0.95, soft)) * (0.8 + 0.35 * np.clip(side, -1.0, 1.0))
    if birch:
        marks = smoothstep(0.25, 0.55, fbm(seed, 10, 3, aspect=5.0)) * smoothstep(0.3, 0.9, soft)
        # Only the trunk and boughs are white; the twigs are dark.
        twigs = smoothstep(0.75, 0.35, soft)
        shade = shade * (1.0 - birch * 0.85 * marks) * (1.0 - birch * 0.7 * twigs)
    else:
        furrows = smoothstep(0.1, 0.6, fbm(seed, 9, 3, aspect=0.12)) * smoothstep(0.3, 0.8, soft)
        shade = shade * (1.0 - 0.35 * furrows)
    return shade


def plant(scene, tree, foliage, wood_colour, leaf_colour, depth, light=(0.6, -0.8), birch=0.0, seed=0):
    """Adds a tree to a stage: its wood, rounded and lit from one side, then its leaves just in front."""
    wood = tree.sketch.mask()
    scene.add(wood, wood_colour, depth, texture=0.12 if birch else 0.3, grain=0.12,
              shade=bark(wood, light, birch, seed))
    mask, shade = foliage
    scene.add(mask, leaf_colour, depth - 0.02, texture=0.12, shade=shade)


def shadows(blobs, squash=0.3, drop=0.8):
    """Soft contact shadows on the ground under bushes and trees, so they sit rather than float."""
    sketch = Sketch(factor=1)
    for x, y, radius in blobs:
        sketch.ellipse(x, y + radius * drop, radius * 1.2, radius * squash * 1.2)
    return blur(sketch.mask(), 4)


def blade(sketch, x, y, h, bend, w, tint=None):
    t = np.linspace(0.0, 1.0, 8)
    pts = [(x + bend * tt * tt, y - h * tt) for tt in t]
    left = [(px - w * (1 - tt) / 2, py) for (px, py), tt in zip(pts, t)]
    right = [(px + w * (1 - tt) / 2, py) for (px, py), tt in zip(pts, t)]
    sketch.polygon(left + right[::-1])
    if tint is not None:
        draw, colour = tint
        draw.polygon(left + right[::-1], fill=colour)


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


def tufts(seed, count, top, horizon, height=34.0, avoid=None, bands=(0.35, 0.7)):
    """Grass in clumps over open ground: tall, full tufts near the bottom of the picture, small sparse
    ones toward the horizon, no two alike: each has its own size, lean, fullness and shade of green, and
    they gather in loose patches with bare ground between. Returns one (mask, tint) pair per band of
    distance, farthest first, so each band can be hazed as far as it lies; bands are the sizes (1 at the
    bottom edge) where one band gives way to the next. A tint multiplies the band's colour."""
    r = rng(seed)
    sketches = [Sketch() for _ in range(len(bands) + 1)]
    tints = [Image.new("RGB", (W, H), (128, 128, 128)) for _ in sketches]
    draws = [ImageDraw.Draw(t) for t in tints]
    patches = fbm(seed + 1, 120, 3)
    placed = 0
    while placed < count:
        x = r.uniform(-10, W + 10)
        y = r.uniform(top[int(np.clip(x, 0, W - 1))], H + 10)
        k = perspective(y, horizon)
        patch = patches[int(np.clip(y, 0, H - 1)), int(np.clip(x, 0, W - 1))]
        if r.random() > k ** 0.5 * smoothstep(-0.35, 0.25, patch) or (avoid and avoid(x, y)):
            continue
        for _ in range(int(r.integers(1, 7))):
            tx, ty = x + r.normal(0, 26 * k), y + r.normal(0, 5 * k)
            if avoid and avoid(tx, ty):
                continue
            placed += 1
            kk = perspective(ty, horizon)
            band = int(np.searchsorted(bands, kk))
            size = r.uniform(0.55, 1.35)
            lean = r.normal(0.0, 0.25)
            # Dry, yellowish tufts and deep blue-green ones among the plain green.
            tone = r.normal(0.0, 1.0)
            colour = tuple(int(np.clip(128 * (1.0 + v), 0, 255)) for v in
                           (0.12 * tone + r.normal(0, 0.05), 0.06 * tone + r.normal(0, 0.08), -0.1 * tone))
            for _ in range(int((2 + 9 * kk) * r.uniform(0.5, 1.3) + r.integers(0, 3))):
                h = height * kk * size * r.uniform(0.35, 1.0)
                blade(sketches[band], tx + r.normal(0, 5 * kk * size), ty, h, (lean + r.normal(0.0, 0.22)) * h,
                      max(0.9, 3.2 * kk * r.uniform(0.7, 1.2)), (draws[band], colour))
            if kk > 0.6 and r.random() < 0.3:
                # Near tufts carry a seed head or two.
                sketches[band].ellipse(tx + r.normal(0, 3), ty - height * kk * size * 1.05, 1.6 * kk + 0.8,
                                       4.0 * kk + 1.0)
    return [(sketch.mask(), np.asarray(tint, np.float32) / 128.0) for sketch, tint in zip(sketches, tints)]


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
        # Flowers gather thickly in the middle of a drift and thin out at its edges, where they stray.
        spread = 40 * k if r.random() < 0.75 else 90 * k
        x = float(np.clip(cx + r.normal(0, spread), 0, W - 1))
        y = cy + r.normal(0, spread * 0.22)
        if y < top[int(x)] + 4:
            continue
        k = perspective(y, horizon)
        rad = max(0.7, size * k * r.lognormal(-0.15, 0.35))
        sketch.ellipse(x, y, rad, rad * r.uniform(0.6, 0.9))
        shade = r.uniform(0.75, 1.1)
        fill = tuple(int(np.clip(int(colour[i:i + 2], 16) * shade, 0, 255)) for i in (1, 3, 5))
        draw.ellipse([x - rad - 1, y - rad - 1, x + rad + 1, y + rad + 1], fill=fill)
    return sketch.mask(), decode(np.asarray(paint, np.float32) / 255.0)
