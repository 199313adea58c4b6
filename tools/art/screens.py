"""The title and instructions screens: a night lake with the creature over it, and lettering."""

from dataclasses import replace

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from .canvas import H, W, Sketch, bezier, blur, fbm, fbm1d, rng, smoothstep
from .scene import LOOKS, Scene
from .shapes import Tree, bark, below, blades, broadleaf, canopy, fir, ridge, treeline
from . import sprites

SERIF = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"
SERIF_ITALIC = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf"
SANS = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"
SANS_LIGHT = "/usr/share/fonts/truetype/lato/Lato-Light.ttf"

CREATURE = (512.0, 452.0)
TITLE_LOOK = replace(LOOKS["source"], ambient=(0.05, 0.06, 0.12), moon_rim=(0.06, 0.08, 0.16), point=0.8,
                     bloom=0.7, sky_low="#2a3260", fog="#2a3260", mist="#37407a")


def lake():
    """A valley lake at night: the creature hovers over the water, its light on the mist."""
    waterline = 500.0
    s = Scene(7, CREATURE, waterline, (890.0, 96.0), source_depth=0.5, reach=150.0)
    x = np.arange(W, dtype=np.float32)
    far = ridge(71, 420, 40, 260) - 110 * np.exp(-((x - 470) / 130.0) ** 2)
    s.add(below(far, 2.2), "#7d80bc", 0.08, texture=0.1)
    s.add_mist(440, 40, 0.5, 0.15, 1)
    sides = 492 - 230 * np.exp(-((x + 60) / 300.0) ** 2) - 200 * np.exp(-((x - 1100) / 290.0) ** 2)
    sides = treeline(sides + 4 * fbm1d(72, 40, 4), 75, 26, 280, 760, (8, 18), (1.4, 2.2), broadleaf)
    sides = treeline(sides, 73, 70, -20, 400, (24, 70), (0.22, 0.32), fir)
    sides = treeline(sides, 74, 70, 640, W + 20, (24, 70), (0.22, 0.32), fir)
    s.add(below(sides, 1.0), "#3e5a6a", 0.35)
    s.add_water(waterline, 0.45, "#1f3d4c", 76)
    s.add_mist(505, 18, 0.6, 0.5, 2, scale=70)

    reeds = Sketch()
    blades(reeds, 77, 90, -10, 250, lambda px: 790.0 - 0.3 * px, (60, 200), 0.12, (2.5, 5.0))
    blades(reeds, 78, 90, 790, W + 10, lambda px: 790.0 - 0.3 * (W - px), (60, 200), 0.12, (2.5, 5.0))
    s.add(reeds.mask(), "#3d5534", 0.95)

    tree = Tree(79)
    tree.limb(bezier((-30, 800), (20, 600), (-10, 400), (40, 250), 20), 70, 30)
    arm = bezier((40, 260), (120, 180), (200, 120), (300, 90), 20)
    tree.limb(arm, 26, 7)
    tree.sprout(arm, 3, (0.5, 1.0), 50, 5, 3, spread=0.6, droop=0.04)
    tree.grow(40, 250, 1.65, 100, 22, 4, spread=0.5)
    r = rng(80)
    clumps = [(px + r.normal(0, 6), py + r.normal(0, 6), r.uniform(20, 34)) for px, py in tree.tips]
    leaves, shade = canopy(81, clumps)
    wood = tree.sketch.mask()
    s.add(wood, "#4e3c30", 0.9, texture=0.35, grain=0.12, shade=bark(wood))
    s.add(leaves, "#3a6636", 0.88, texture=0.2, shade=shade)

    d = np.maximum(s.yy - waterline, 0.0)
    column = np.exp(-((s.xx - CREATURE[0]) / (10 + 0.15 * d)) ** 2) * (s.yy > waterline)
    s.add_glint(0.3 * column * smoothstep(0.35, 0.8, fbm(82, 5, 3, aspect=9.0)) * np.exp(-d / 200.0))
    return s


def _text(size, items):
    """Lettering as a coverage mask: items are (text, font path, pixel size, centre x, baseline y)."""
    image = Image.new("L", size, 0)
    draw = ImageDraw.Draw(image)
    for text, path, px, x, y in items:
        draw.text((x, y), text, font=ImageFont.truetype(path, px), fill=255, anchor="ms")
    return np.asarray(image, np.float32) / 255.0


def _letter(base, mask, colour, glow_colour, glow_sigma, glow_strength):
    img = base.astype(np.float32) / 255.0
    halo = blur(mask, glow_sigma)
    img = img + np.array(glow_colour, np.float32) * (glow_strength * halo)[..., None]
    img = img + (np.array(colour, np.float32) - img) * mask[..., None]
    return np.clip(np.round(img * 255.0), 0, 255).astype(np.uint8)


def title(scene):
    picture = Image.fromarray(scene.render(TITLE_LOOK)).convert("RGBA")
    sprites.creature(picture, CREATURE[0], CREATURE[1], 6.0)
    base = np.asarray(picture.convert("RGB"))
    mask = _text((W, H), [("Duskmere", SERIF, 160, 512, 250)])
    base = _letter(base, mask, (0.97, 0.91, 0.8), (1.0, 0.72, 0.42), 18, 0.45)
    hint = _text((W, H), [("click to continue", SANS_LIGHT, 24, 512, 330)])
    return _letter(base, hint * 0.8, (0.8, 0.82, 0.95), (0.5, 0.55, 0.9), 6, 0.3)


LINES = ["Click the sleeping creature to wake it.",
         "Click anywhere to guide it through the dark.",
         "Find the hidden light in each scene.",
         "When the scene is revealed, click to go on.",
         "Up and Down arrow keys raise or lower its glow.",
         "Escape quits."]


def instructions(scene):
    night = scene.render("dark").astype(np.float32) / 255.0
    backdrop = np.stack([blur(night[..., c], 3) for c in range(3)], -1) * 0.55
    fade = smoothstep(120, 620, np.arange(H, dtype=np.float32))[:, None, None]
    base = np.clip(np.round(backdrop * (0.35 + 0.65 * fade) * 255), 0, 255).astype(np.uint8)
    heading = _text((W, H), [("How to play", SERIF, 72, 512, 150)])
    rule = Sketch()
    rule.polygon([(392, 186), (500, 184.8), (512, 181), (524, 184.8), (632, 186), (524, 187.2), (512, 191),
                  (500, 187.2)])
    heading = np.maximum(heading, rule.mask() * smoothstep(0.0, 60.0, 120.0 - np.abs(np.arange(W) - 512.0))[None, :])
    base = _letter(base, heading, (0.96, 0.9, 0.78), (1.0, 0.7, 0.4), 12, 0.35)
    items = [(line, SANS, 29, 512, 248 + 56 * i) for i, line in enumerate(LINES)]
    body = _text((W, H), items)
    base = _letter(base, body, (0.86, 0.88, 0.96), (0.4, 0.45, 0.8), 5, 0.25)
    footer = _text((W, H), [("click to begin", SERIF_ITALIC, 34, 512, 640)])
    return _letter(base, footer, (1.0, 0.86, 0.62), (1.0, 0.65, 0.3), 8, 0.4)
