"""The title and instructions screens: a night lake with the creature over it, and lettering."""

from dataclasses import replace

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from .canvas import H, W, Sketch, bezier, blur, fbm, fbm1d, smoothstep
from .scene import LOOKS, Scene
from .shapes import Tree, below, blades, broadleaf, canopy, fir, plant, ridge, treeline
from . import sprites

SERIF = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"
SERIF_ITALIC = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf"
SANS = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"
SANS_LIGHT = "/usr/share/fonts/truetype/lato/Lato-Light.ttf"

CREATURE = (512.0, 452.0)
# The title's line for a mouse, as _text takes it, and its colours: the page lays its own words for touch over
# it, in the same style (title_line).
TITLE_LINE = ("click to continue", SANS, 26, 512, 318)
TITLE_LINE_COLOUR = (0.98, 0.97, 1.0)
TITLE_LINE_GLOW = (0.55, 0.6, 1.0)
TITLE_LOOK = replace(LOOKS["source"], ambient=(0.05, 0.06, 0.12), moon_rim=(0.06, 0.08, 0.16), point=0.8,
                     bloom=0.7, sky_low="#2a3260", fog="#2a3260", mist="#37407a", haze=0.72, hour_detail=0.0)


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

    # The tree leans in from the left edge but keeps its crown clear of the title's first letter.
    tree = Tree(79)
    tree.limb(bezier((-30, 800), (20, 600), (-10, 400), (30, 260), 20), 70, 30)
    arm = bezier((30, 270), (80, 210), (110, 130), (120, 40), 20)
    tree.limb(arm, 26, 7)
    tree.sprout(arm, 3, (0.4, 0.8), 34, 5, 3, spread=0.5, droop=0.04)
    tree.grow(30, 260, 1.9, 90, 22, 4, spread=0.5)
    crown = tree.clumps(80, 6, (20, 32), keep=lambda px, py: px < 140 - 0.25 * max(py - 120, 0))
    crown += [(10, 60, 34), (60, 20, 30), (-10, 150, 32), (30, 110, 26), (-5, 230, 26)]
    plant(s, tree, canopy(81, crown, (0.6, -0.8), leaf=(5.0, 8.0), density=1.4), "#4e3c30", "#3a6636", 0.9,
          seed=82)

    d = np.maximum(s.yy - waterline, 0.0)
    column = np.exp(-((s.xx - CREATURE[0]) / (10 + 0.15 * d)) ** 2) * (s.yy > waterline)
    s.add_glint(0.3 * column * smoothstep(0.35, 0.8, fbm(83, 5, 3, aspect=9.0)) * np.exp(-d / 200.0))
    return s


def _text(size, items):
    """Lettering as a coverage mask: items are (text, font path, pixel size, x, baseline y), optionally
    with an anchor ("ms" centres the text on x, "rs" ends it there, "ls" starts it there)."""
    image = Image.new("L", size, 0)
    draw = ImageDraw.Draw(image)
    for text, path, px, x, y, *anchor in items:
        draw.text((x, y), text, font=ImageFont.truetype(path, px), fill=255, anchor=anchor[0] if anchor else "ms")
    return np.asarray(image, np.float32) / 255.0


def _letter(base, mask, colour, glow_colour, glow_sigma, glow_strength, scrim=0.0):
    """Letters over a picture with a soft glow around them; a scrim first darkens the picture behind
    them, so that small lettering stands out from a bright scene."""
    img = base.astype(np.float32) / 255.0
    if scrim:
        img = img * (1.0 - scrim * np.clip(blur(mask, 9) * 4.0, 0.0, 1.0))[..., None]
    halo = blur(mask, glow_sigma)
    img = img + np.array(glow_colour, np.float32) * (glow_strength * halo)[..., None]
    img = img + (np.array(colour, np.float32) - img) * mask[..., None]
    return np.clip(np.round(img * 255.0), 0, 255).astype(np.uint8)


def title(scene):
    picture = Image.fromarray(scene.render(TITLE_LOOK)).convert("RGBA")
    sprites.creature(picture, CREATURE[0], CREATURE[1], 13.0)
    base = np.asarray(picture.convert("RGB"))
    mask = _text((W, H), [("Duskmere", SERIF, 160, 512, 250)])
    base = _letter(base, mask, (0.97, 0.91, 0.8), (1.0, 0.72, 0.42), 18, 0.45)
    hint = _text((W, H), [TITLE_LINE])
    return _letter(base, hint, TITLE_LINE_COLOUR, TITLE_LINE_GLOW, 5, 0.25, scrim=0.55)


def _hex(colour):
    return "#" + "".join(f"{round(float(c) * 255):02x}" for c in colour)


def title_line(picture):
    """Where and how the title picture (as painted, H by W by 3) writes its line, in its own pixels, for a
    page that lays other words over it: the font, its size, the centre and baseline, the ink's box
    [left, top, right, bottom], the colours, and the colour just around the line, which words laid over it
    go on."""
    text, path, px, x, baseline = TITLE_LINE
    font = ImageFont.truetype(path, px)
    left, top, right, bottom = font.getbbox(text, anchor="ms")
    ink = [x + left, baseline + top, x + right, baseline + bottom]
    # A frame a few pixels clear of the letters, where the scrim has darkened the sky behind them.
    around = np.zeros((H, W), bool)
    around[ink[1] - 12:ink[3] + 12, ink[0] - 12:ink[2] + 12] = True
    around[ink[1] - 4:ink[3] + 4, ink[0] - 4:ink[2] + 4] = False
    behind = np.median(picture[around].astype(np.float32), axis=0) / 255.0
    return {"width": W, "height": H, "text": text, "font": font.getname()[0], "size": px, "x": x,
            "baseline": baseline, "ink": ink, "colour": _hex(TITLE_LINE_COLOUR), "glow": _hex(TITLE_LINE_GLOW),
            "behind": _hex(behind)}


STORY = ["A small creature of light sleeps somewhere in the dark.",
         "Guide it to the light hidden in each scene, then click to go on."]
CONTROLS = [("Left click", "wakes the creature, then guides it"),
            ("Right click", "reveals the scene around an awake creature"),
            ("Up / Down", "brighten or dim its glow"),
            ("Escape", "quits")]
HINT = "Asleep, it glows only faintly: press Up to make it easier to find."


def instructions(scene):
    night = scene.render("dark").astype(np.float32) / 255.0
    backdrop = np.stack([blur(night[..., c], 5) for c in range(3)], -1) * 0.55
    fade = smoothstep(120, 620, np.arange(H, dtype=np.float32))[:, None, None]
    base = np.clip(np.round(backdrop * (0.35 + 0.65 * fade) * 255), 0, 255).astype(np.uint8)
    heading = _text((W, H), [("How to play", SERIF, 72, 512, 140)])
    rule = Sketch()
    rule.polygon([(392, 176), (500, 174.8), (512, 171), (524, 174.8), (632, 176), (524, 177.2), (512, 181),
                  (500, 177.2)])
    heading = np.maximum(heading, rule.mask() * smoothstep(0.0, 60.0, 120.0 - np.abs(np.arange(W) - 512.0))[None, :])
    base = _letter(base, heading, (0.96, 0.9, 0.78), (1.0, 0.7, 0.4), 12, 0.35)
    story = _text((W, H), [(line, SERIF_ITALIC, 31, 512, 238 + 40 * i) for i, line in enumerate(STORY)])
    base = _letter(base, story, (0.93, 0.88, 0.8), (0.9, 0.6, 0.35), 6, 0.2)
    # The controls as a small table: what to press on the left, what it does on the right.
    keys = _text((W, H), [(key, SANS, 26, 384, 350 + 44 * i, "rs") for i, (key, _) in enumerate(CONTROLS)])
    base = _letter(base, keys, (1.0, 0.84, 0.56), (1.0, 0.6, 0.3), 5, 0.2)
    actions = _text((W, H), [(action, SANS_LIGHT, 26, 412, 350 + 44 * i, "ls")
                             for i, (_, action) in enumerate(CONTROLS)])
    base = _letter(base, actions, (0.88, 0.9, 0.98), (0.4, 0.45, 0.8), 5, 0.2)
    hint = _text((W, H), [(HINT, SANS_LIGHT, 22, 512, 560)])
    base = _letter(base, hint, (0.78, 0.8, 0.92), (0.4, 0.45, 0.8), 5, 0.2)
    footer = _text((W, H), [("click to begin", SERIF_ITALIC, 34, 512, 650)])
    return _letter(base, footer, (1.0, 0.86, 0.62), (1.0, 0.65, 0.3), 8, 0.4)
