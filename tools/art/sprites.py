"""The creature's sprites (wings, body, light, halo) and the veil that hides each stage."""

import numpy as np
from PIL import Image

from .canvas import H, W, coords, encode, fbm, linear, mix, smoothstep, tonemap

SIZE = 256


def _polar():
    """Pixel centres of a sprite in -1..1, y up."""
    xx, yy = coords(SIZE, SIZE)
    u = (xx + 0.5) / (SIZE / 2) - 1.0
    v = 1.0 - (yy + 0.5) / (SIZE / 2)
    return u, v, np.hypot(u, v)


def halo():
    """A soft warm glow that is fully transparent well inside the square, so its edge never shows."""
    _, _, r = _polar()
    alpha = (0.55 * np.exp(-(r / 0.2) ** 2) + 0.35 * np.exp(-(r / 0.42) ** 2)) * smoothstep(0.88, 0.55, r)
    colour = mix(linear("#ffa850"), linear("#ffe6b0"), np.exp(-(r / 0.25) ** 2))
    return encode(colour), alpha


def light():
    """The creature's own light: a white-hot core fading through gold to nothing."""
    _, _, r = _polar()
    alpha = np.clip(np.exp(-(r / 0.1) ** 2) + 0.55 * np.exp(-(r / 0.3) ** 2), 0.0, 1.0)
    alpha *= smoothstep(0.85, 0.5, r)
    colour = mix(linear("#ffc878"), linear("#fffaf0"), np.exp(-(r / 0.16) ** 2))
    return encode(colour), alpha


def _ellipse(px, py, cx, cy, angle, a, b):
    """Normalised radius of an ellipse (1 on its outline) and the pixel width of that outline."""
    c, s = np.cos(angle), np.sin(angle)
    du, dv = px - cx, py - cy
    along, across = du * c + dv * s, -du * s + dv * c
    return np.sqrt((along / a) ** 2 + (across / b) ** 2), 1.0 / min(a, b)


def wing():
    """The left wing, its root at the middle of the right edge: a moth-like forewing and hindwing,
    translucent membrane, veins fanning from the root, a brighter rim."""
    xx, yy = coords(SIZE, SIZE)
    px, py = xx + 0.5, yy + 0.5
    rx, ry = SIZE - 1.0, SIZE / 2.0
    lobes = []
    for angle, length, width in ((np.radians(202), 246, 112), (np.radians(146), 178, 88)):
        cx, cy = rx + np.cos(angle) * length / 2, ry + np.sin(angle) * length / 2
        lobes.append(_ellipse(px, py, cx, cy, angle, length / 2, width / 2))
    edge = min(w for _, w in lobes)
    outline = np.minimum(lobes[0][0], lobes[1][0])
    inside = smoothstep(1.0 + edge, 1.0 - edge, outline)
    rim = np.exp(-((outline - 1.0) / (2.5 * edge)) ** 2) * inside

    du, dv = px - rx, py - ry
    rho = np.hypot(du, dv)
    phi = np.arctan2(dv, du)
    veins = np.zeros_like(rho)
    # Veins thin out and fade toward the tip, so the squeezed wing still reads as light at its edge.
    for base in np.radians([128, 140, 153, 168, 186, 199, 212, 226]):
        theta = base + 0.0012 * rho * np.sign(np.pi - base)
        dist = rho * np.abs(np.sin(phi - theta))
        dist = np.where(np.cos(phi - theta) > 0, dist, 99.0)
        veins = np.maximum(veins, np.exp(-(dist / (1.7 - rho / 200.0)) ** 2) * (1.0 - 0.5 * smoothstep(40, 240, rho)))
    wave = 9.0 * fbm(71, 40, 3, SIZE, SIZE)
    for radius in (84.0, 150.0):
        veins = np.maximum(veins, 0.45 * np.exp(-((rho - radius - wave) / 0.9) ** 2) * smoothstep(30, 60, rho))
    veins *= inside

    base_glow = np.exp(-(rho / 46.0) ** 2)
    membrane = inside * (0.42 - 0.22 * smoothstep(20.0, 230.0, rho)) * (1.0 + 0.15 * fbm(72, 24, 4, SIZE, SIZE))
    alpha = np.clip(np.maximum.reduce([membrane, 0.85 * veins, 0.75 * rim, inside * base_glow * 0.9]), 0, 1)

    tint = 0.5 + 0.5 * np.sin(phi * 3.0 + rho / 40.0 + 2.0 * fbm(73, 50, 3, SIZE, SIZE))
    colour = mix(linear("#a9c4ff"), linear("#f0c0ff"), tint)
    colour = mix(colour, linear("#fff6e6"), np.clip(veins + rim, 0.0, 1.0))
    colour = mix(colour, linear("#ffe2a6"), base_glow)
    return encode(colour), alpha


def body():
    """The slender glowing body, head up, laid out in playfield units since the game draws
    this square 12 units wide and 15 tall around a point 2 units below the creature's centre."""
    xx, yy = coords(SIZE, SIZE)
    u = ((xx + 0.5) / SIZE - 0.5) * 12.0
    v = (0.5 - (yy + 0.5) / SIZE) * 15.0
    px = 12.0 / SIZE

    def blob(cx, cy, a, b):
        return smoothstep(1.0 + px / min(a, b) * 1.5, 1.0, np.hypot((u - cx) / a, (v - cy) / b))

    # The thorax sits 2 units above this square's centre, level with where the game hinges the wings.
    taper = np.clip((v + 3.0) / 3.6, 0.15, 1.0)
    abdomen = smoothstep(1.0 + 0.1, 1.0, np.hypot(u / (0.42 * taper ** 0.6 + 1e-3), (v + 0.65) / 2.35))
    shape = np.maximum.reduce([blob(0.0, 2.55, 0.42, 0.42), blob(0.0, 1.7, 0.55, 0.72), abdomen])
    for side in (-1.0, 1.0):
        t = np.clip((v - 2.8) / 1.0, 0.0, 1.0)
        antenna = np.exp(-((u - side * (0.15 + 0.55 * t * t)) / 0.06) ** 2) * ((v > 2.8) & (v < 3.8))
        shape = np.maximum(shape, 0.8 * antenna)
    bands = 1.0 - 0.12 * (0.5 + 0.5 * np.cos((v + 0.65) * 7.0)) * (v < 1.0) * abdomen
    aura = 0.35 * np.exp(-(u / 1.3) ** 2 - ((v + 0.2) / 3.4) ** 2)
    alpha = np.clip(np.maximum(shape * bands, aura), 0.0, 1.0) * smoothstep(5.8, 4.5, np.abs(u)) \
        * smoothstep(7.3, 6.0, np.abs(v))
    colour = mix(linear("#d8c8ff"), linear("#fff4dc"), smoothstep(-2.5, 1.5, v))
    colour = mix(colour, linear("#fffdf6"), shape * np.exp(-((v - 1.8) / 1.2) ** 2))
    return encode(colour), alpha


def creature(image, cx, cy, unit):
    """Lays the creature's own sprites over an RGBA picture, at unit pixels per playfield unit."""
    def paste(rgb, alpha, w, h, x, y, strength):
        sprite = Image.fromarray(np.dstack([rgb, np.clip(alpha * 255 * strength, 0, 255).astype(np.uint8)]), "RGBA")
        sprite = sprite.resize((max(1, int(round(w * unit))), max(1, int(round(h * unit)))), Image.BICUBIC)
        image.alpha_composite(sprite, (int(round(x - sprite.width / 2)), int(round(y - sprite.height / 2))))

    wing_rgb, wing_a = wing()
    span = 3.6
    paste(wing_rgb, wing_a, span, 10, cx - unit * (1 + span / 2), cy, 0.55)
    paste(wing_rgb[:, ::-1], wing_a[:, ::-1], span, 10, cx + unit * (1 + span / 2), cy, 0.55)
    paste(*body(), 12, 15, cx, cy + 2 * unit, 0.9)
    paste(*light(), 10, 14, cx, cy, 0.9)


def veil():
    """Near-black with slow drifting mist, so the dark never looks like a flat fill."""
    mist = smoothstep(-0.5, 0.9, fbm(81, 220, 5, H, W, aspect=2.2))
    wisps = smoothstep(0.1, 0.8, fbm(82, 90, 5, H, W, aspect=3.5))
    _, yy = coords()
    low = smoothstep(200, 768, yy)
    amount = 0.004 + 0.009 * mist + 0.006 * wisps * (0.5 + 0.5 * low)
    colour = linear("#4a4c8a")[None, None, :] * amount[..., None] / 0.2
    return tonemap(colour)
