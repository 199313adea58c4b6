"""The creature's sprites (wings, body, light, halo) and the veil that hides each stage."""

import numpy as np
from PIL import Image

from .canvas import H, W, coords, downsample, encode, fbm, linear, mix, smoothstep

HALO = 256


def _polar():
    """Distance of each of the halo's pixel centres from its middle, 1 at the middle of an edge."""
    xx, yy = coords(HALO, HALO)
    return np.hypot((xx + 0.5) / (HALO / 2) - 1.0, (yy + 0.5) / (HALO / 2) - 1.0)


def halo(veil_picture):
    """The light around the awake creature. Over most of the game's light disc it is clear and warm, a
    thin golden wash that lights the stage rather than fogging it, brightest just around the creature.
    Only in the disc's outer sixth does it close in, through a dim amber, on the veil's own colour, which
    it reaches, opaque, just inside two thirds of the way out, where the disc ends: the lit stage comes
    down to the veil's level there and the disc's hard, stair-stepped rim cannot be seen. Beyond the disc
    the halo thins out to nothing well before its own edge."""
    r = _polar()
    # Blending happens on the encoded values, so the halo is mixed in sRGB, not in linear light. It closes
    # in on the veil's average colour: the veil's mist varies a little from place to place, and a copy of
    # its texture inside the disc would meet the real one at the edge with steps twice as large.
    mist = veil_picture.reshape(-1, 3).mean(axis=0).astype(np.float32) / 255.0
    core = np.exp(-(r / 0.1) ** 2)
    warm = mix(np.array([1.0, 0.78, 0.5], np.float32), np.array([1.0, 0.96, 0.86], np.float32), core)
    falloff = smoothstep(0.53, 0.645, r)
    # Little more than a tint across the disc, so whatever the dark picture holds shows through it.
    light_alpha = (0.5 * core + 0.09 * smoothstep(0.62, 0.2, r) + 0.04) * (1.0 - falloff)
    dark_alpha = (1.0 - light_alpha) * falloff * smoothstep(0.95, 0.74, r)
    # Where it starts to close in, the falloff is a dim amber glow rather than the mist itself, so that
    # a stage as dark as the veil still shows a pool of light.
    dusk = mix(np.array([0.42, 0.3, 0.24], np.float32), mist, smoothstep(0.53, 0.63, r) ** 0.7)
    alpha = light_alpha + dark_alpha
    colour = (warm * light_alpha[..., None] + dusk * dark_alpha[..., None]) / np.maximum(alpha, 1e-6)[..., None]
    return np.clip(np.round(colour * 255.0), 0, 255).astype(np.uint8), alpha


# Each sprite is painted at about the size the game draws it, at 10.24 pixels a playfield unit: a wing
# 5 by 10 units, the body 12 by 15, the light 10 by 14. A larger scale paints the same design bigger.
WING = (64, 128)
BODY = (128, 128)
LIGHT = (128, 128)
# Painted four times finer and averaged down, so no edge is stair-stepped.
FINE = 4


def _units(size, span, scale):
    """Sample points of a sprite in its own units, x to the right and y up, centred; and the factor
    by which they are finer than the sprite's texels."""
    w, h = size[0] * scale * FINE, size[1] * scale * FINE
    xx, yy = coords(h, w)
    return ((xx + 0.5) / w - 0.5) * span[0], (0.5 - (yy + 0.5) / h) * span[1]


def _finish(colour, alpha):
    rgb, a = downsample(colour, np.clip(alpha, 0.0, 1.0), FINE)
    return encode(rgb), a


def light(scale=1):
    """The creature's own light: a white core fading through gold into a wide, soft glow, painted
    round in playfield units (the game draws it 10 units wide and 14 tall)."""
    u, v = _units(LIGHT, (10.0, 14.0), scale)
    r = np.hypot(u, v / 1.15)
    alpha = np.exp(-(r / 0.55) ** 2) + 0.6 * np.exp(-(r / 1.5) ** 2) + 0.3 * np.exp(-(r / 2.8) ** 2)
    alpha = alpha * smoothstep(4.6, 3.2, r)
    colour = mix(linear("#ffc070"), linear("#ffe6b8"), np.exp(-(r / 1.6) ** 2))
    colour = mix(colour, linear("#fffdf8"), np.exp(-(r / 0.7) ** 2))
    return _finish(colour, alpha)


def wing(scale=1):
    """The left wing, its root at the middle of the right edge: a moth's forewing and hindwing with a
    pale, nearly opaque membrane, a bright rim and a few broad veins, all at least two texels wide where
    the game draws it, with a soft glow around. Measured in the texels of the 64 by 128 wing."""
    px, py = _units(WING, (64.0, 128.0), scale)
    px, py = px + 32.0, 64.0 - py
    root_x, root_y = 64.0, 64.0
    du, dv = px - root_x, py - root_y
    rho = np.hypot(du, dv)
    phi = np.arctan2(dv, du) % (2 * np.pi)
    # Each wing is a petal from the root: its reach along a direction falls off with the angle from the
    # petal's axis, so both meet the body at one point rather than along the picture's edge.
    reach = np.zeros_like(rho)
    for axis, length, spread, roundness in ((np.radians(230), 74.0, 1.9, 0.7), (np.radians(132), 66.0, 1.7, 0.6)):
        off = np.clip((phi - axis) * spread, -np.pi / 2, np.pi / 2)
        reach = np.maximum(reach, length * np.clip(np.cos(off), 0.0, 1.0) ** roundness)
    depth = reach - rho
    inside = smoothstep(-0.5, 0.5, depth)
    rim = inside * smoothstep(3.0, 1.6, depth)
    glow = np.exp(-(np.maximum(-depth, 0.0) / 3.0) ** 2) * (1.0 - inside) * smoothstep(4.0, 10.0, rho)

    veins = np.zeros_like(rho)
    for base in np.radians([212, 242, 116, 148]):
        theta = base + 0.003 * rho * np.sign(np.pi - base)
        dist = np.where(np.cos(phi - theta) > 0, rho * np.abs(np.sin(phi - theta)), 99.0)
        veins = np.maximum(veins, smoothstep(1.4, 0.8, dist) * smoothstep(8.0, 16.0, rho))
    veins = np.maximum(veins, 0.6 * smoothstep(1.4, 0.8, np.abs(rho - 0.55 * reach)) * smoothstep(14.0, 24.0, rho))
    veins *= inside * smoothstep(1.0, 2.5, depth) * (1.0 - 0.35 * smoothstep(20.0, 70.0, rho))

    base_glow = np.exp(-(rho / 14.0) ** 2)
    membrane = inside * (0.82 - 0.17 * smoothstep(10.0, 70.0, rho))
    alpha = np.maximum.reduce([membrane, veins, 0.95 * rim, 0.45 * glow, base_glow])
    # Only the root may touch the picture's edge, where the game hinges the wing to the body: elsewhere
    # the wing thins out toward the body instead of ending along a straight line.
    beside_body = np.maximum(smoothstep(64.0, 54.0, px), np.exp(-(rho / 12.0) ** 2))
    alpha = alpha * beside_body * smoothstep(0.0, 2.0, px) * smoothstep(0.0, 2.0, py) * smoothstep(128.0, 126.0, py)

    tint = 0.5 + 0.5 * np.sin(phi * 3.0 + rho / 14.0)
    colour = mix(linear("#c8d6ff"), linear("#ecd2ff"), tint)
    colour = mix(colour, linear("#fff8f0"), np.clip(veins + rim + glow, 0.0, 1.0))
    colour = mix(colour, linear("#fff0d0"), base_glow)
    return _finish(colour, alpha)


def body(scale=1):
    """The slender glowing body, head up, laid out in playfield units since the game draws this
    square 12 units wide and 15 tall around a point 2 units below the creature's centre."""
    u, v = _units(BODY, (12.0, 15.0), scale)
    # One texel is about 0.1 units across and 0.12 up: edges are two texels soft, lines two texels wide.
    def blob(cx, cy, a, b):
        return smoothstep(1.0 + 0.2 / min(a, b), 1.0 - 0.05 / min(a, b), np.hypot((u - cx) / a, (v - cy) / b))

    # The thorax sits 2 units above this square's centre, level with where the game hinges the wings.
    taper = np.clip((v + 3.2) / 3.8, 0.12, 1.0)
    abdomen = smoothstep(1.12, 0.95, np.hypot(u / (0.5 * taper ** 0.6 + 1e-3), (v + 0.7) / 2.5))
    shape = np.maximum.reduce([blob(0.0, 2.6, 0.48, 0.46), blob(0.0, 1.7, 0.62, 0.78), abdomen])
    for side in (-1.0, 1.0):
        t = np.clip((v - 2.9) / 1.2, 0.0, 1.0)
        antenna = smoothstep(0.16, 0.08, np.abs(u - side * (0.16 + 0.62 * t * t))) * smoothstep(2.8, 3.0, v) \
            * smoothstep(4.2, 4.0, v)
        shape = np.maximum(shape, 0.9 * antenna)
    aura = 0.55 * np.exp(-(u / 1.5) ** 2 - ((v + 0.3) / 3.4) ** 2) \
        + 0.25 * np.exp(-(u / 3.0) ** 2 - ((v + 0.3) / 5.0) ** 2)
    alpha = np.maximum(shape, aura) * smoothstep(0.93, 0.78, np.hypot(u / 6.0, v / 7.5))
    colour = mix(linear("#e2d8ff"), linear("#fff6e4"), smoothstep(-2.5, 1.5, v))
    colour = mix(colour, linear("#fffefa"), shape)
    return _finish(colour, alpha)


def creature(image, cx, cy, unit):
    """Lays the creature over an RGBA picture as the game draws it at full glow, at unit pixels per
    playfield unit: the wings spread, 5 by 10 units each, hinged 1 unit either side of the centre; the
    body 12 by 15 units, 2 below; the light 10 by 14 on top."""
    scale = 1
    while 10.24 * scale < unit:
        scale *= 2

    def paste(sprite, w, h, x, y, strength):
        rgb, alpha = sprite
        picture = Image.fromarray(np.dstack([rgb, np.clip(np.round(alpha * 255 * strength), 0, 255).astype(np.uint8)]),
                                  "RGBA")
        picture = picture.resize((max(1, int(round(w * unit))), max(1, int(round(h * unit)))), Image.BICUBIC)
        image.alpha_composite(picture, (int(round(x - picture.width / 2)), int(round(y - picture.height / 2))))

    wing_rgb, wing_alpha = wing(scale)
    paste((wing_rgb, wing_alpha), 5, 10, cx - unit * 3.5, cy, 0.46)
    paste((wing_rgb[:, ::-1], wing_alpha[:, ::-1]), 5, 10, cx + unit * 3.5, cy, 0.46)
    paste(body(scale), 12, 15, cx, cy + 2 * unit, 0.76)
    paste(light(scale), 10, 14, cx, cy, 1.0)


def veil():
    """Deep blue-violet mist in soft layers: banks, wisps and threads drifting sideways, each catching a
    little light along its upper edge, all dark and fully opaque so nothing of the stage shows through."""
    _, yy = coords()
    colour = np.broadcast_to(linear("#07071a"), (H, W, 3)).astype(np.float32)
    layers = ((81, 260, 2.6, "#2a2460", 0.55), (82, 120, 3.4, "#1f2c66", 0.5), (83, 48, 5.0, "#3a2f70", 0.35))
    for seed, scale, aspect, tint, strength in layers:
        field = fbm(seed, scale, 5, H, W, aspect=aspect)
        bank = smoothstep(-0.15, 0.55, field)
        # Light from above: where the bank thickens downward its top edge glows a little.
        drop = int(scale / 10)
        above = np.concatenate([np.repeat(bank[:1], drop, axis=0), bank[:-drop]])
        rim = np.clip(bank - above, 0.0, 1.0)
        amount = strength * bank * (0.55 + 0.45 * smoothstep(0.0, 0.35, rim))
        colour = colour + (linear(tint) - colour) * (0.15 * amount)[..., None]
    grain = 1.0 + 0.06 * fbm(84, 6, 3, H, W)
    return encode(colour * grain[..., None])
