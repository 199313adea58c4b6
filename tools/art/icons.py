"""The installed game's icons: the creature over a dark soft disc, so it reads on light and dark desktops."""

import numpy as np
from PIL import Image

from .canvas import coords, downsample, encode, linear, mix, smoothstep
from . import sprites

SIZES = (16, 32, 48, 64, 128, 256)
# Painted this many times larger and averaged down, so even the 48-pixel icon has clean edges.
SUPERSAMPLE = 4


def icon(size):
    """An icon of size by size pixels, as sRGB bytes and a 0..1 alpha."""
    n = size * SUPERSAMPLE
    xx, yy = coords(n, n)
    r = np.hypot(xx + 0.5 - n / 2, yy + 0.5 - n / 2) / (n / 2)
    disc = smoothstep(0.985, 0.93, r)
    # A faint moonlit rim marks the disc's edge on a dark desktop; the disc itself carries it on a light one.
    night = mix(linear("#080918"), linear("#262a5e"), np.exp(-(r / 0.6) ** 2))
    night = night + linear("#6a6ab0") * (0.35 * np.exp(-((r - 0.9) / 0.035) ** 2))[..., None]
    picture = Image.fromarray(np.dstack([encode(night), np.round(disc * 255).astype(np.uint8)]), "RGBA")

    unit = n / 14.5
    sprites.creature(picture, n / 2, n / 2 - 0.4 * unit, unit)

    # The wing tips fade out at the rim rather than reach into the corners.
    rgba = np.asarray(picture, np.float32) / 255.0
    rgb, alpha = downsample(rgba[..., :3], rgba[..., 3] * smoothstep(0.975, 0.94, r), SUPERSAMPLE)
    return np.clip(np.round(rgb * 255.0), 0, 255).astype(np.uint8), alpha
