"""The game's icons: the creature over a dark soft disc, so it reads on light and dark desktops; and for the
page, the same icon at the sizes browsers install, and a square of night for platforms that cut their own
shape from it."""

import numpy as np
from PIL import Image

from .canvas import coords, downsample, encode, linear, mix, smoothstep
from . import sprites

SIZES = (16, 32, 48, 64, 128, 256)
# The installed page's icons (its manifest and Safari's apple-touch-icon), by file name: the round icon as
# the desktop has it, and opaque squares, which Android's maskable shapes and iOS's rounded corners cut into.
WEB = {"duskmere-web-192.png": (192, False), "duskmere-web-512.png": (512, False),
       "duskmere-web-maskable-512.png": (512, True), "duskmere-web-touch-180.png": (180, True)}
# Painted this many times larger and averaged down, so even the 48-pixel icon has clean edges.
SUPERSAMPLE = 4
# What a maskable icon's platform may keep of it: the central circle of this share of its side. The opaque
# icons keep their art inside it.
SAFE_ZONE = 0.8


def icon(size, opaque=False):
    """An icon of size by size pixels, as sRGB bytes and a 0..1 alpha: the round icon, or, opaque, the night
    to the corners with the creature inside the safe zone."""
    n = size * SUPERSAMPLE
    xx, yy = coords(n, n)
    # Distances from the centre in the art's own radius, which the opaque icons shrink into the safe zone.
    reach = SAFE_ZONE * 0.98 if opaque else 1.0
    r = np.hypot(xx + 0.5 - n / 2, yy + 0.5 - n / 2) / (reach * n / 2)
    night = mix(linear("#080918"), linear("#262a5e"), np.exp(-(r / 0.6) ** 2))
    if opaque:
        cover = np.ones_like(r)
    else:
        # A faint moonlit rim marks the disc's edge on a dark desktop; the disc itself carries it on a light one.
        night = night + linear("#6a6ab0") * (0.35 * np.exp(-((r - 0.9) / 0.035) ** 2))[..., None]
        cover = smoothstep(0.985, 0.93, r)
    picture = Image.fromarray(np.dstack([encode(night), np.round(cover * 255).astype(np.uint8)]), "RGBA")

    unit = reach * n / 14.5
    sprites.creature(picture, n / 2, n / 2 - 0.4 * unit, unit)

    # The wing tips fade out at the rim rather than reach into the corners; in an opaque icon they fade
    # into the night.
    rgba = np.asarray(picture, np.float32) / 255.0
    fade = smoothstep(0.975, 0.94, r)
    if opaque:
        plain = np.asarray(Image.fromarray(encode(night)), np.float32) / 255.0
        rgba = np.dstack([rgba[..., :3] * fade[..., None] + plain * (1 - fade[..., None]), cover])
        fade = cover
    rgb, alpha = downsample(rgba[..., :3], rgba[..., 3] * fade, SUPERSAMPLE)
    return np.clip(np.round(rgb * 255.0), 0, 255).astype(np.uint8), alpha
