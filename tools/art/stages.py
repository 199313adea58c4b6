"""The three stage compositions, each built once and painted dark, source and full."""

import math

import numpy as np

from .canvas import H, W, Sketch, bezier, blur, fbm, fbm1d, glow, linear, mix, playfield_to_pixel, rng, smoothstep
from .scene import Scene
from .shapes import (XX, YY, Tree, below, blades, broadleaf, canopy, fir, plant, ridge, shadows, specks, strands,
                     treeline, tufts)
from .sources import source_points

# Where the moon lies in each stage, for leaves and bark lit from its side: right and up, or left and up.
MOONWARD = (0.6, -0.8)
MOONWARD_LEFT = (-0.6, -0.8)
# The low sun of the cottage's last light, behind the hills to the right.
SUNWARD = (0.9, -0.4)

# Where the game hides each stage's light, in playfield units; every scene is composed around its point.
SOURCES = source_points()


def lantern_tree():
    """Stage 1: a lantern hanging from an old tree's long bough, above a still lake."""
    sx, sy = playfield_to_pixel(*SOURCES[1])
    waterline = 470.0
    s = Scene(1, (sx, sy), waterline, (830.0, 128.0), source_depth=0.78, reach=120.0, hour="blue hour",
              hour_detail=1.8)

    far = ridge(11, 392, 48, 330)
    far = far - 60 * np.exp(-((np.arange(W) - 700) / 140.0) ** 2)
    s.add(below(far, 2.2), "#7577b4", 0.08, texture=0.1)
    s.add_mist(410, 45, 0.5, 0.15, 1)

    hills = ridge(12, 446, 20, 220)
    hills = treeline(hills, 13, 40, 430, W + 40, (16, 34), (1.2, 2.2), broadleaf)
    s.add(below(hills, 1.3), "#52767e", 0.3)

    shore = ridge(14, 468, 3, 120)
    shore, fir_shade = treeline(shore, 15, 55, 520, W + 30, (18, 62), (0.22, 0.34), fir, light=1)
    s.add(below(shore, 0.8), "#36604a", 0.45, shade=fir_shade)
    s.add_water(waterline, 0.5, "#1f3d4c", 16)
    s.add_mist(478, 16, 0.55, 0.55, 2, scale=70)

    bank_line = 598 + 14 * fbm1d(17, 90, 5) + 0.0065 * np.maximum(np.arange(W) - 250.0, 0) ** 2
    bank = below(bank_line, 0.8)
    s.add(bank, linear_mix("#4c7036", "#2c4626", smoothstep(600, 768, YY)), 0.86, texture=0.2, relief=0.3)
    bloom, colours = specks(26, 70, bank_line + 14, 560.0, ["#f4efe0", "#e8c0e6"], size=3.0, drifts=4,
                            span=(0, 330))
    s.add(bloom, colours, 0.87, texture=0.0)

    tree = Tree(18)
    trunk = bezier((160, 800), (205, 600), (140, 420), (214, 262), 20)
    trunk += np.stack([6 * fbm1d(19, 6, 3, n=20), np.zeros(20)], 1)
    tree.limb(trunk, 88, 40)
    roots = [((150, 640), (135, 690), (100, 712), (50, 728)), ((196, 640), (205, 690), (240, 716), (292, 730)),
             ((170, 660), (172, 700), (160, 740), (140, 780))]
    for a, b, c, d in roots:
        tree.limb(bezier(a, b, c, d, 14), 44, 5)
    bough = bezier((214, 262), (262, 150), (300, 70), (500, 52), 28)
    tree.limb(bough, 34, 7)
    left = bezier((205, 280), (150, 200), (90, 170), (-20, 150), 20)
    tree.limb(left, 26, 8)
    upper = bezier((214, 262), (240, 190), (200, 110), (236, -20), 20)
    tree.limb(upper, 26, 10)
    tree.sprout(bough, 4, (0.5, 1.0), 60, 6, 3, spread=0.6, droop=0.05)
    tree.sprout(left, 4, (0.5, 1.1), 70, 6, 3, spread=0.6, droop=0.05)
    tree.sprout(upper, 4, (0.4, 0.9), 70, 6, 3, spread=0.6)

    hang_x = sx
    hang_y = bough[np.argmin(np.abs(bough[:, 0] - hang_x))][1]
    tree.sketch.line([(hang_x, hang_y), (hang_x, sy - 20)], 1.4)

    # An old willow: a light crown, and curtains of leaves hanging from every twig. The lantern hangs
    # in a gap in the leaves: hidden foliage would swallow the one light that matters.
    clear = lambda x, y: math.hypot(x - sx, y - sy) < 46 or (abs(x - sx) < 14 and y < sy)
    crown = tree.clumps(20, 6, (14, 24), keep=lambda x, y: y < 300 and not clear(x, y))
    mask, shade = canopy(21, crown, MOONWARD, leaf=(3.0, 6.0), density=0.8)
    hanging, hanging_shade = strands(27, [t for t in tree.tips if t[1] < 320], MOONWARD, (50.0, 190.0),
                                     avoid=clear)
    foliage = (np.maximum(mask, hanging), np.where((hanging > mask)[..., None], hanging_shade, shade))
    plant(s, tree, foliage, "#5e4636", "#5d8a4a", 0.8, MOONWARD, seed=28)

    lamp = Sketch()
    lamp.ellipse(sx, sy - 20, 3.5, 3.5)
    lamp.polygon([(sx - 5, sy - 17), (sx + 5, sy - 17), (sx + 12, sy - 11), (sx - 12, sy - 11)])
    lamp.polygon([(sx - 10, sy - 11), (sx + 10, sy - 11), (sx + 11, sy + 13), (sx - 11, sy + 13)])
    lamp.polygon([(sx - 12, sy + 13), (sx + 12, sy + 13), (sx + 8, sy + 18), (sx - 8, sy + 18)])
    panes = Sketch()
    for x0 in (-8.0, 1.5):
        panes.polygon([(sx + x0, sy - 9), (sx + x0 + 6.5, sy - 9), (sx + x0 + 6.8, sy + 11), (sx + x0 - 0.3, sy + 11)])
    glass = blur(panes.mask(), 0.6)
    s.add(lamp.mask(), "#3a2e28", 0.8, texture=0.0, emit=(glass, "#ffd68a"))

    grass = Sketch()
    blades(grass, 22, 160, -10, 470, lambda x: bank_line[int(np.clip(x, 0, W - 1))] + 4, (8, 34), 0.3)
    s.add(grass.mask(), "#4d6e34", 0.9)

    reeds = Sketch()
    ground = lambda x: 790.0 - 40 * math.exp(-((x - 930) / 120.0) ** 2)
    blades(reeds, 23, 70, 780, 1040, ground, (90, 230), 0.12, (2.5, 5.0))
    rr = rng(24)
    for _ in range(9):
        x = rr.uniform(820, 1010)
        h = rr.uniform(150, 240)
        reeds.line([(x, 800), (x + rr.normal(0, 8), 760 - h)], 2.4)
        reeds.ellipse(x + rr.normal(0, 1), 760 - h + 22, 4.2, 17)
    s.add(reeds.mask(), "#3d5534", 0.95)

    d = np.maximum(YY - waterline, 0.0)
    sparkle = smoothstep(0.35, 0.8, fbm(25, 5, 3, aspect=9.0))
    column = np.exp(-((XX - sx) / (14 + 0.12 * d)) ** 2) * (YY > waterline) * (1.0 - bank)
    s.add_glint(0.22 * column * sparkle * np.exp(-d / 220.0))
    return s


def cottage():
    """Stage 2: a cottage on a hilltop, one window lit, a path winding down to the meadow below."""
    sx, sy = playfield_to_pixel(*SOURCES[2])
    s = Scene(2, (sx, sy), 380.0, (872.0, 112.0), source_depth=0.56, reach=100.0, hour="last light",
              sun=(940.0, 330.0), hour_detail=1.6)
    x = np.arange(W, dtype=np.float32)

    far = ridge(31, 318, 46, 300) - 70 * np.exp(-((x - 250) / 120.0) ** 2) - 40 * np.exp(-((x - 820) / 90.0) ** 2)
    s.add(below(far, 2.2), "#7d7fba", 0.08, texture=0.1)
    s.add_mist(345, 40, 0.5, 0.15, 1)

    hills = ridge(32, 372, 16, 200)
    hills = treeline(hills, 33, 30, -40, 300, (14, 30), (1.2, 2.0), broadleaf)
    hills = treeline(hills, 34, 24, 760, W + 30, (20, 48), (0.25, 0.35), fir)
    s.add(below(hills, 1.3), "#52708e", 0.28)
    s.add_mist(395, 30, 0.55, 0.35, 2)

    hill = 270 + 150 * (1 - np.exp(-((x - 565) / 330.0) ** 2)) + 5 * fbm1d(35, 80, 5)
    hill_mask = below(hill, 0.8)
    ground = linear_mix("#79a852", "#3f7038", smoothstep(270, 768, YY))
    # The low sun rakes the slope from the right: its far side glows, the near left falls into shade.
    sunward = (0.78 + 0.4 * smoothstep(80, 1000, XX)) * (1.0 - 0.25 * smoothstep(420, 768, YY))
    s.add(hill_mask, _meadow_ground(ground, 34), 0.55, texture=0.18, relief=0.45, shade=sunward)

    path = Sketch()
    centre = np.concatenate([bezier((524, 282), (540, 330), (420, 360), (450, 430), 30),
                             bezier((450, 430), (480, 500), (640, 560), (560, 800), 40)[1:]])
    path.ribbon(centre, 14 + 150 * ((centre[:, 1] - 282) / 518) ** 1.7)
    track = path.mask() * hill_mask
    # Worn into two ruts with grass down the middle, and stones showing here and there.
    ruts = Sketch()
    for side in (-1, 1):
        offset = side * (3 + 40 * ((centre[:, 1] - 282) / 518) ** 1.7)
        ruts.ribbon(centre + np.stack([offset, np.zeros_like(offset)], 1),
                    2 + 22 * ((centre[:, 1] - 282) / 518) ** 1.7)
    pebbles = smoothstep(0.45, 0.7, fbm(36, 5, 2))
    s.add(track, "#b39b76", 0.58, texture=0.25,
          shade=(0.78 + 0.3 * ruts.mask()) * (1.0 - 0.25 * pebbles) * (1.0 + 0.12 * fbm(37, 18, 3, aspect=0.4)))

    flowers, colours = specks(47, 220, hill + 30, 300.0, ["#f6f0dc", "#f2cf5e", "#e3a0c8"], drifts=10)
    s.add(flowers * (1 - blur(track, 3)), colours, 0.6, texture=0.0)
    on_path = lambda px, py: track[int(np.clip(py, 0, H - 1)), int(np.clip(px, 0, W - 1))] > 0.05
    for (grass, tint), depth, colour in zip(tufts(48, 650, hill + 20, 300.0, 30.0, avoid=on_path),
                                            (0.56, 0.6, 0.66), ("#6a9650", "#5b8c42", "#4f803a")):
        s.add(grass, colour, depth, texture=0.15, shade=tint)

    shrubs = [(330, hill[330] + 8, 20), (352, hill[352] + 2, 14), (236, hill[236] + 14, 12),
              (838, hill[838] + 46, 22), (866, hill[866] + 52, 16), (990, hill[990] - 6, 26),
              (1020, hill[1020] - 14, 22), (960, hill[960] + 4, 14), (150, hill[150] + 150, 24),
              (190, hill[190] + 160, 16)]
    # An old hedgerow runs across the slope on the right, gappy, with brambles of every size along it.
    r = rng(52)
    hedge = bezier((640, 520), (720, 470), (860, 470), (1040, 440), 40)
    for hx, hy in hedge[::2]:
        if r.random() < 0.8:
            shrubs.append((float(hx + r.normal(0, 5)), float(hy + r.normal(0, 4)), float(r.uniform(8, 18))))
    shrubs += [(260, 520, 12), (232, 530, 8), (700, 600, 10), (380, 420, 9)]
    s.add(0.55 * shadows(shrubs), "#1c3020", 0.6, texture=0.0)
    _bushes(s, 49, shrubs, SUNWARD, 0.6)

    fence = Sketch()
    for fx in np.arange(470, 150, -34.0):
        fy = hill[int(fx)] + 4
        fence.line([(fx, fy), (fx + 1, fy - 26 + (470 - fx) * -0.02)], 3.2)
    rail = [(fx, hill[int(fx)] - 14) for fx in np.arange(470, 150, -17.0)]
    fence.line(rail, 2.0)
    fence.line([(fx, fy + 9) for fx, fy in rail], 2.0)
    s.add(fence.mask(), "#7a6048", 0.6, texture=0.1)

    # A rowan behind the cottage, light and airy beside the oak.
    rowan = Tree(36)
    rowan.limb(bezier((716, 316), (712, 280), (722, 250), (716, 214), 10), 14, 8)
    rowan.grow(716, 220, math.pi / 2, 50, 8, 3, spread=0.7)
    crown = rowan.clumps(37, 5, (16, 24)) + [(716, 192, 24), (694, 212, 18), (740, 214, 18), (716, 226, 16)]
    plant(s, rowan, canopy(38, crown, SUNWARD, leaf=(3.0, 5.0), density=1.5), "#6a5444", "#5a8a44", 0.545,
          SUNWARD, seed=39)

    _cottage_house(s, sx, sy, hill)

    smoke = np.zeros((H, W), np.float32)
    for t in np.linspace(0, 1, 18):
        px, py = 606 + 150 * t ** 1.6, 92 - 88 * t
        smoke += 0.5 * (1 - t) * glow(px, py, 6 + 26 * t)
    s.add_vapour(np.clip(smoke, 0, 0.6) * smoothstep(-0.5, 0.6, fbm(40, 30, 4)), 0.5)

    near_left = 610 + 40 * fbm1d(41, 120, 5) + 0.0012 * (x - 80) ** 2
    near_right = 640 + 30 * fbm1d(42, 110, 5) + 0.0016 * (x - 980) ** 2
    s.add_mist(560, 40, 0.25, 0.7, 3)
    s.add(below(np.minimum(near_left, near_right), 0.8), linear_mix("#3f6a36", "#2c4a2a", smoothstep(560, 768, YY)),
          0.82, texture=0.2)
    grass = Sketch()
    edge = np.minimum(near_left, near_right)
    blades(grass, 43, 260, -10, W + 10, lambda px: edge[int(np.clip(px, 0, W - 1))] + 6, (10, 40), 0.3)
    s.add(grass.mask(), "#4e7438", 0.88)

    # An old oak frames the left side: a thick, leaning trunk and broad clumps of leaves.
    oak = Tree(44)
    oak.limb(bezier((40, 800), (70, 600), (20, 420), (60, 300), 20), 64, 30)
    arm = bezier((60, 320), (110, 240), (170, 170), (250, 130), 16)
    oak.limb(arm, 26, 8)
    oak.limb(bezier((55, 330), (20, 250), (-10, 200), (-40, 170), 12), 22, 8)
    oak.sprout(arm, 3, (0.5, 1.0), 50, 5, 3, spread=0.6)
    oak.grow(60, 300, 1.7, 90, 20, 4, spread=0.55)
    crown = oak.clumps(45, 8, (26, 40), keep=lambda px, py: py < 300)
    plant(s, oak, canopy(46, crown, SUNWARD, leaf=(5.0, 8.0), density=1.5), "#4e3c30", "#3f6a36", 0.9, SUNWARD,
          seed=47)
    return s


def _bushes(s, seed, bushes, light, depth, colour="#3e6a3a"):
    """Shrubs (x, y, radius), each a mound of leaf clumps lit on its side toward the light."""
    r = rng(seed)
    clumps = []
    for x, y, radius in bushes:
        for _ in range(5):
            clumps.append((x + r.normal(0, radius * 0.5), y - abs(r.normal(0, radius * 0.35)),
                           radius * r.uniform(0.45, 0.7)))
    mask, shade = canopy(seed, clumps, light, leaf=(3.5, 6.0), density=1.6)
    s.add(mask, colour, depth, texture=0.12, shade=shade)


def _cottage_house(s, sx, sy, hill):
    """The cottage: plaster walls on a stone base, a shingled roof with deep eaves and a chimney, a plank
    door, and the window around the stage's light, its glow spilling onto the grass in front."""
    left, right, eaves, ground = 496.0, 638.0, 184.0, 286.0
    house = Sketch()
    house.polygon([(left, eaves - 6), (right, eaves - 6), (right, ground), (left, ground)])
    stones = Sketch()
    r = rng(50)
    for row, top in enumerate(np.arange(262.0, ground, 8.0)):
        bx = left + (row % 2) * 7.0
        while bx < right:
            w = r.uniform(11.0, 17.0)
            stones.ellipse(min(bx + w / 2, right - 4), top + 4, w / 2 - 0.8, 3.6)
            bx += w
    base = Sketch()
    base.polygon([(left - 2, 260), (right + 2, 260), (right + 2, ground), (left - 2, ground)])
    roof = Sketch()
    roof.polygon([(left - 20, eaves), (left + 24, 112), (right - 24, 112), (right + 20, eaves)])
    fascia = Sketch()
    fascia.polygon([(left - 20, eaves), (right + 20, eaves), (right + 18, eaves + 5), (left - 18, eaves + 5)])
    chimney = Sketch()
    chimney.polygon([(594, 96), (614, 96), (614, 140), (594, 140)])
    chimney.polygon([(590, 90), (618, 90), (618, 98), (590, 98)])
    door = Sketch()
    door.polygon([(510, 232), (536, 232), (536, ground - 2), (510, ground - 2)])
    door.ellipse(523, 232, 13, 10)
    frame = Sketch()
    frame.polygon([(sx - 17, sy - 19), (sx + 17, sy - 19), (sx + 17, sy + 19), (sx - 17, sy + 19)])
    shutters = Sketch()
    for side in (-1, 1):
        shutters.polygon([(sx + side * 19, sy - 18), (sx + side * 30, sy - 18), (sx + side * 30, sy + 18),
                          (sx + side * 19, sy + 18)])
    panes = Sketch()
    for px in (-12.5, 1.5):
        for py in (-14.5, 1.5):
            panes.polygon([(sx + px, sy + py), (sx + px + 11, sy + py), (sx + px + 11, sy + py + 13),
                           (sx + px, sy + py + 13)])
    sill = Sketch()
    sill.polygon([(sx - 22, sy + 19), (sx + 22, sy + 19), (sx + 20, sy + 25), (sx - 20, sy + 25)])

    # Shingles in staggered rows, each row's lower edge in shadow; plaster darkening under the eaves.
    rows = ((YY - 112.0) % 9.0) / 9.0
    joints = np.abs(((XX + 6.0 * np.floor((YY - 112.0) / 9.0) * 1.7) % 12.0) - 6.0) / 6.0
    shingles = (0.75 + 0.35 * smoothstep(0.0, 0.7, rows) * smoothstep(1.0, 0.85, rows)) \
        * (0.9 + 0.1 * smoothstep(0.0, 0.3, joints))
    wall_shade = (1.0 - 0.45 * smoothstep(eaves + 16, eaves, YY)) * (1.0 - 0.15 * smoothstep(200, 280, YY))
    planks = 0.85 + 0.15 * smoothstep(0.0, 0.25, np.abs(((XX - 510.0) % 6.5) / 6.5 - 0.5) * 2)
    stone_shade = 0.55 + 0.45 * stones.mask()

    s.add(chimney.mask(), "#8a7c70", 0.56, texture=0.3)
    # Weathered ochre plaster, mid-toned, so that the pale creature still shows in front of it.
    s.add(house.mask(), "#946a4c", 0.56, texture=0.22, shade=wall_shade)
    s.add(base.mask(), "#8e8678", 0.562, texture=0.2, shade=stone_shade)
    s.add(roof.mask(), "#7a4a38", 0.565, texture=0.2, grain=6.0, shade=shingles)
    s.add(fascia.mask(), "#3e2a20", 0.566, texture=0.1)
    s.add(door.mask() * house.mask(), "#5d3f2c", 0.566, texture=0.15, grain=0.3, shade=planks)
    s.add(shutters.mask(), "#3f5a48", 0.566, texture=0.15, grain=0.3, shade=planks)
    s.add(frame.mask(), "#4a3428", 0.567, texture=0.0, emit=(blur(panes.mask(), 0.5), "#ffd28a"))
    s.add(sill.mask(), "#6e5040", 0.567, texture=0.1)
    _bushes(s, 51, [(482, 282, 18), (500, 288, 12), (650, 278, 16), (632, 286, 11)], SUNWARD, 0.57, "#446e3c")

    # The window's light falls out onto the grass in front of the house, once it burns.
    spill = np.exp(-((XX - sx) / 70.0) ** 2 - ((YY - (ground + 16)) / 14.0) ** 2) * (YY > ground - 2)
    s.add_glint(0.35 * spill * below(hill, 0.8))


def meadow():
    """Stage 3: a glowing flower in a meadow clearing, firs behind, mist in the dips."""
    sx, sy = playfield_to_pixel(*SOURCES[3])
    s = Scene(3, (sx, sy), 430.0, (236.0, 132.0), source_depth=0.66, reach=120.0, hour="moonlight", hour_detail=1.2)
    x = np.arange(W, dtype=np.float32)

    far = ridge(51, 350, 50, 280) - 90 * np.exp(-((x - 760) / 110.0) ** 2) - 50 * np.exp(-((x - 430) / 150.0) ** 2)
    s.add(below(far, 2.2), "#7c7eba", 0.08, texture=0.1)
    s.add_mist(380, 40, 0.5, 0.15, 1)

    forest = ridge(52, 410, 10, 200)
    forest = treeline(forest, 53, 110, -30, W + 30, (24, 70), (0.22, 0.33), fir)
    s.add(below(forest, 1.4), "#4a6e78", 0.22)
    s.add_mist(425, 22, 0.55, 0.26, 4)
    edge = ridge(65, 446, 4, 120)
    edge, left_shade = treeline(edge, 66, 40, -30, 420, (30, 96), (0.24, 0.34), fir, light=-1)
    edge, right_shade = treeline(edge, 67, 26, 660, W + 30, (30, 90), (0.24, 0.34), fir, light=-1)
    s.add(below(edge, 0.9), "#30584a", 0.36, shade=left_shade * right_shade)
    s.add_mist(446, 18, 0.55, 0.4, 2)

    field = 452 + 8 * fbm1d(54, 160, 5) - 20 * np.exp(-((x - 900) / 200.0) ** 2)
    ground = linear_mix("#8aa85e", "#4a7a3a", smoothstep(450, 768, YY) ** 0.7)
    s.add(below(field, 0.8), _meadow_ground(ground, 55), 0.55, texture=0.22, relief=0.35)

    # A few small trees at the meadow's far edge, each grown like the birch: a leaning trunk that forks,
    # and a ragged crown of clumps of different sizes, never a ball on a stick.
    for seed, cx, height, lean in ((68, 122.0, 44.0, 0.12), (69, 176.0, 30.0, -0.2), (70, 866.0, 52.0, 0.08)):
        base = field[int(cx)] + 4
        small = Tree(seed)
        top = (cx + lean * height, base - 0.45 * height)
        small.limb(bezier((cx, base), (cx, base - 0.2 * height), (top[0] - 2, top[1] + 6), top, 8),
                   0.11 * height, 0.07 * height)
        small.grow(top[0], top[1], math.pi / 2 + lean, 0.3 * height, 0.06 * height, 2, spread=0.8)
        crown = small.clumps(seed + 10, 0.12 * height, (0.14 * height, 0.26 * height))
        crown += [(top[0] + small.r.normal(0, 0.2 * height), top[1] - small.r.uniform(0.2, 0.5) * height,
                   small.r.uniform(0.15, 0.25) * height) for _ in range(3)]
        plant(s, small, canopy(seed + 20, crown, MOONWARD_LEFT, leaf=(2.5, 4.0), density=1.3), "#4e3c30",
              "#4a7444", 0.5, MOONWARD_LEFT, seed=seed)
    _bushes(s, 56, [(100, field[100] + 6, 10), (150, field[150] + 8, 8), (890, field[890] + 6, 12)],
            MOONWARD_LEFT, 0.5, "#4a7444")
    s.add_mist(492, 22, 0.3, 0.6, 3)

    flowers, colours = specks(63, 200, field + 20, 440.0, ["#f4efe0", "#f2d26a", "#d9a3d8", "#9fb8f0"])
    s.add(flowers, colours, 0.62, texture=0.0)

    stones = Sketch()
    for cx, cy, rx, ry in ((548, 590, 22, 15), (724, 598, 26, 17), (760, 606, 12, 8), (505, 612, 10, 7)):
        stones.ellipse(cx, cy, rx, ry)
        stones.polygon([(cx - rx, cy), (cx + rx, cy), (cx + rx * 0.9, cy + ry * 0.8), (cx - rx * 0.9, cy + ry * 0.8)])
    s.add(stones.mask(), "#8a8a94", 0.64, texture=0.3, shade=1.0 - 0.35 * smoothstep(570, 620, YY))

    flower = Sketch()
    stem = bezier((652, 640), (654, 606), (630, 590), (sx, sy + 12), 20)
    flower.ribbon(stem, np.linspace(4.5, 3.0, len(stem)))
    for lx, ly, ang, ln in ((645, 618, 2.6, 40), (650, 604, 0.5, 34)):
        t = np.linspace(0, 1, 12)
        spine = np.stack([lx + math.cos(ang) * ln * t, ly - math.sin(ang) * ln * t + 10 * t * t], 1)
        flower.ribbon(spine, 11 * np.sin(np.linspace(0.05, math.pi - 0.05, 12)))
    s.add(flower.mask(), "#5a8a3e", 0.66, texture=0.1)

    bloom = Sketch()
    for ang in np.linspace(-2.75, -0.4, 6):
        t = np.linspace(0, 1, 10)
        spine = np.stack([sx + math.cos(ang) * 24 * t, sy + 8 + math.sin(ang) * 22 * t], 1)
        bloom.ribbon(spine, 13 * np.sin(np.linspace(0.1, math.pi - 0.1, 10)) ** 0.7)
    bloom.ellipse(sx, sy + 8, 13, 7)
    petals = bloom.mask()
    # Pale petals would give the flower away in the dark: they are lavender, and their glow sits mostly
    # in the heart of the bloom.
    s.add(petals, "#b4a4c4", 0.66, texture=0.05,
          emit=(petals * (0.15 + 0.85 * glow(sx, sy + 6, 9)), "#ffe2a8"))

    by_flower = lambda px, py: abs(px - sx) < 26 and py < sy + 30
    for (grass, tint), depth, colour in zip(tufts(57, 420, field + 12, 440.0, 44.0, avoid=by_flower),
                                            (0.58, 0.66, 0.76), ("#6f9c54", "#5f9444", "#4e843a")):
        s.add(grass, colour, depth, texture=0.15, shade=tint)

    near = Sketch()
    blades(near, 59, 260, -10, 380, lambda px: 735 + 0.002 * (px - 380) ** 2, (30, 110), 0.25)
    blades(near, 64, 160, 820, W + 10, lambda px: 745 + 0.003 * (px - 820) ** 2, (30, 100), 0.25)
    s.add(near.mask(), "#44703a", 0.92, texture=0.15)

    # A silver birch on the right: a slender pale trunk, drooping twigs and small, airy leaf clusters.
    birch = Tree(60)
    birch.limb(bezier((962, 800), (948, 640), (978, 480), (952, 280), 20), 40, 16)
    boughs = [bezier((956, 380), (910, 320), (850, 290), (780, 290), 16),
              bezier((953, 320), (960, 230), (940, 150), (915, 50), 16),
              bezier((960, 420), (1000, 360), (1030, 330), (1060, 320), 12)]
    # Its twigs reach out and only just droop at their ends: long hanging ones would read as a net.
    for b in boughs:
        birch.limb(b, 14, 5)
        birch.sprout(b, 3, (0.5, 1.0), 42, 3.5, 3, spread=0.6, droop=0.05)
    crown = birch.clumps(61, 6, (12, 22), keep=lambda px, py: py < 360)
    plant(s, birch, canopy(62, crown, MOONWARD_LEFT, leaf=(3.0, 5.0), density=1.2), "#e8e4da", "#5e8a40", 0.88,
          MOONWARD_LEFT, birch=1.0, seed=63)

    motes = np.zeros((H, W), np.float32)
    r = rng(64)
    for _ in range(14):
        mx, my = sx + r.normal(0, 70), sy + r.normal(-30, 40)
        motes += glow(mx, my, 1.6) * r.uniform(0.4, 1.0)
    s.add_glint(motes)
    return s


def _meadow_ground(ground, seed):
    """Open grass as a painter lays it in: patches of dry, yellowed grass and of deep, lush green in broad
    sideways strokes, and finer strokes of lighter and darker green across them, smaller with distance."""
    dry = smoothstep(0.0, 0.5, fbm(seed * 7 + 1, 140, 4, aspect=3.0))
    lush = smoothstep(0.0, 0.45, fbm(seed * 7 + 2, 100, 4, aspect=2.5))
    strokes = fbm(seed * 7 + 3, 22, 3, aspect=5.0) * (0.4 + 0.6 * smoothstep(250, 768, YY))
    ground = mix(ground, ground * linear("#d8b868") / linear("#7a9a58"), dry)
    ground = mix(ground, ground * np.array([0.5, 0.58, 0.6], np.float32), 0.8 * lush)
    return (ground * (1.0 + 0.45 * strokes)[..., None]).astype(np.float32)


def linear_mix(a, b, t):
    """A per-pixel blend of two hex colours in linear light, for ground that darkens toward the viewer."""
    return mix(linear(a), linear(b), t).astype(np.float32)


STAGES = {1: lantern_tree, 2: cottage, 3: meadow}
