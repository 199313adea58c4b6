#!/usr/bin/python3
"""Checks the art generator: repeatable output, committed pictures in step, and what the game relies on."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATOR = os.path.join(ROOT, "tools", "make_art.py")
# The source tree is no place for byte-code caches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
from picture_table import pictures  # noqa: E402
from art.sources import source_points  # noqa: E402
COMMITTED = os.path.join(ROOT, "images")
COMMITTED_ICONS = os.path.join(ROOT, "data", "icons")
COMMITTED_TITLE_LINE = os.path.join(ROOT, "src", "platform", "web", "title_line.js")

# Whole-window pictures, and sprites drawn over a part of it.
WINDOW = [picture.file for picture in pictures() if picture.covers]
SPRITES = [picture.file for picture in pictures() if not picture.covers]
FILES = {picture.list: picture.file for picture in pictures()}
ICON_SIZES = (16, 32, 48, 64, 128, 256)
DESKTOP_ICONS = [f"duskmere-{size}.png" for size in ICON_SIZES]
# The installed page's: round as the desktop's, and opaque squares for platforms that cut their own shape.
ROUND_WEB_ICONS = {"duskmere-web-192.png": 192, "duskmere-web-512.png": 512}
OPAQUE_WEB_ICONS = {"duskmere-web-maskable-512.png": 512, "duskmere-web-touch-180.png": 180}
ICONS = DESKTOP_ICONS + list(ROUND_WEB_ICONS) + list(OPAQUE_WEB_ICONS)

# Where the game hides each stage's light, in playfield units (x -50..50, y 0..75, y up).
SOURCES = source_points()


def to_pixel(x, y):
    return (x + 50.0) * 10.24, (75.0 - y) * 10.24


def luminance(path):
    rgb = np.asarray(Image.open(path).convert("RGB"), np.float32)
    return rgb @ np.array([0.2126, 0.7152, 0.0722], np.float32)


def alpha(path):
    return np.asarray(Image.open(path), np.float32)[..., 3] / 255.0


class ArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.runs = [os.path.join(cls.tmp.name, name) for name in ("first", "second")]
        cls.icon_runs = [os.path.join(run, "icons") for run in cls.runs]
        cls.title_lines = [os.path.join(run, "title_line.js") for run in cls.runs]
        # Two runs side by side: they must agree byte for byte however the work is scheduled.
        jobs = [subprocess.Popen([sys.executable, GENERATOR, "--out", os.path.join(run, "images"), "--icons", icons,
                                  "--page", title_line], cwd=cls.tmp.name)
                for run, icons, title_line in zip(cls.runs, cls.icon_runs, cls.title_lines)]
        codes = [job.wait() for job in jobs]
        if any(codes):
            raise RuntimeError(f"the generator failed: exit codes {codes}")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def made(self, name, run=0):
        return os.path.join(self.runs[run], "images", name)

    def made_icon(self, name, run=0):
        return os.path.join(self.icon_runs[run], name)

    def test_runs_give_identical_bytes(self):
        self.assertEqual(sorted(os.listdir(os.path.join(self.runs[0], "images"))), sorted(WINDOW + SPRITES))
        self.assertEqual(sorted(os.listdir(self.icon_runs[0])), sorted(ICONS))
        pairs = [(self.made(name), self.made(name, 1)) for name in WINDOW + SPRITES]
        pairs += [(self.made_icon(name), self.made_icon(name, 1)) for name in ICONS]
        pairs.append(tuple(self.title_lines))
        for first, second in pairs:
            with open(first, "rb") as a, open(second, "rb") as b:
                self.assertEqual(a.read(), b.read(), first)

    def test_committed_pictures_match_the_generator(self):
        # numpy picks its vector code by CPU, so another machine rounds some values the other way, by a
        # level or a few, in well under one value in a hundred. A stale picture differs visibly: by more
        # than a few levels, in more than a few dozen values.
        pairs = [(os.path.join(COMMITTED, name), self.made(name)) for name in WINDOW + SPRITES]
        pairs += [(os.path.join(COMMITTED_ICONS, name), self.made_icon(name)) for name in ICONS]
        for kept_path, fresh_path in pairs:
            with self.subTest(picture=os.path.basename(kept_path)), Image.open(kept_path) as kept, \
                    Image.open(fresh_path) as fresh:
                self.assertEqual((kept.mode, kept.size), (fresh.mode, fresh.size))
                diff = np.abs(np.asarray(kept, np.int16) - np.asarray(fresh, np.int16))
                self.assertLess(np.count_nonzero(diff > 4), 50)
                self.assertLess(np.count_nonzero(diff), diff.size // 100)

    def test_title_line_in_step_and_where_the_title_letters_it(self):
        def read(path):
            with open(path, encoding="utf-8") as f:
                return json.loads(f.read().split("=", 1)[1].strip().rstrip(";"))

        def rgb(colour):
            return [int(colour[i:i + 2], 16) for i in (1, 3, 5)]

        kept, fresh = read(COMMITTED_TITLE_LINE), read(self.title_lines[0])
        # The colour around the line comes from the painted picture, which may round a level the other way.
        behind = rgb(kept.pop("behind")), rgb(fresh.pop("behind"))
        self.assertEqual(kept, fresh)
        self.assertLessEqual(max(abs(a - b) for a, b in zip(*behind)), 2)
        # The line's letters, near white, fill the box it gives for their ink to within the soft edges of
        # their strokes, 3 pixels; a star or two about it, a pixel or two across, are not letters.
        left, top, right, bottom = kept["ink"]
        title = np.asarray(Image.open(os.path.join(COMMITTED, FILES["titleList"])).convert("RGB"))
        letters = title[top - 30:bottom + 30, left - 60:right + 60].min(axis=2) > 200
        columns = np.nonzero(letters.sum(axis=0) >= 2)[0] + left - 60
        rows = np.nonzero(letters.sum(axis=1) >= 2)[0] + top - 30
        for first, last, start, end in ((columns[0], columns[-1], left, right), (rows[0], rows[-1], top, bottom)):
            self.assertTrue(start <= first <= start + 3 and end - 4 <= last < end, (first, last, kept["ink"]))

    def test_formats_and_sizes(self):
        for name in WINDOW:
            with Image.open(self.made(name)) as im:
                self.assertEqual((im.format, im.mode, im.size), ("PNG", "RGB", (1024, 768)), name)
        for name in SPRITES:
            with Image.open(self.made(name)) as im:
                self.assertEqual((im.format, im.mode), ("PNG", "RGBA"), name)
                for side in im.size:
                    self.assertIn(side, (64, 128, 256, 512, 1024), name)
        # The night pictures carry as much fine detail as the revealed ones, for the creature's light to
        # show, and cost about as many bytes; start-up decodes them all.
        total = sum(os.path.getsize(self.made(name)) for name in WINDOW + SPRITES)
        self.assertLess(total, 6_000_000)

    @staticmethod
    def radii(size):
        """Each pixel's distance from an icon's centre, in half its side."""
        yy, xx = np.mgrid[0:size, 0:size]
        return np.hypot(xx + 0.5 - size / 2, yy + 0.5 - size / 2) / (size / 2)

    def test_icons_are_square_with_transparent_corners_and_an_opaque_centre(self):
        for size, name in list(zip(ICON_SIZES, DESKTOP_ICONS)) + [(s, n) for n, s in ROUND_WEB_ICONS.items()]:
            with self.subTest(icon=name), Image.open(self.made_icon(name)) as im:
                self.assertEqual((im.format, im.mode, im.size), ("PNG", "RGBA", (size, size)))
                a = np.asarray(im, np.float32)[..., 3] / 255.0
                r = self.radii(size)
                self.assertEqual(a[r > 1.0].max(), 0.0, "the corners stay clear")
                self.assertEqual(a[r < 0.8].min(), 1.0, "the creature sits on an opaque backdrop")
                # A near-white creature on a dark ground reads on a light desktop and a dark one alike.
                grey = np.asarray(im.convert("RGB"), np.float32) @ np.array([0.2126, 0.7152, 0.0722], np.float32)
                self.assertGreater(grey.max(), 230)
                self.assertLess(grey[(r > 0.8) & (r < 0.95)].mean(), 70)

    def test_opaque_icons_keep_their_art_inside_the_safe_zone(self):
        # A maskable icon may be cut to any shape that holds the central circle of 80 % of its side, and iOS
        # fills transparency with black: opaque to the corners, and nothing but the plain dark night outside
        # that circle, where the creature's wings (grey 100 and more) would show.
        for name, size in OPAQUE_WEB_ICONS.items():
            with self.subTest(icon=name), Image.open(self.made_icon(name)) as im:
                self.assertEqual((im.format, im.mode, im.size), ("PNG", "RGB", (size, size)))
                grey = np.asarray(im, np.float32) @ np.array([0.2126, 0.7152, 0.0722], np.float32)
                r = self.radii(size)
                self.assertLess(grey[r > 0.8].max(), 20)
                self.assertGreater(grey[r < 0.8].max(), 230)

    def test_source_is_lit_at_its_point_and_nowhere_else(self):
        yy, xx = np.mgrid[0:768, 0:1024]
        for kind, point in SOURCES.items():
            with self.subTest(stage=kind):
                dark, source, full = (luminance(self.made(FILES[f"bg{kind}{look.capitalize()}"]))
                                      for look in ("dark", "source", "full"))
                px, py = to_pixel(*point)
                r = np.hypot(xx + 0.5 - px, yy + 0.5 - py)
                near, far = r < 30, r > 360
                self.assertGreater(source[near].mean(), dark[near].mean() + 80)
                self.assertLess(np.abs(source[far] - dark[far]).mean(), 3.0)
                self.assertLess(dark.mean(), 40)
                self.assertGreater(full.mean(), dark.mean() + 50)

    def test_glows_fade_to_nothing_before_the_edges(self):
        for name, centre in ((FILES["overlay"], 0.5), (FILES["light"], 0.9), (FILES["body"], 0.8)):
            with self.subTest(sprite=name):
                a = alpha(self.made(name))
                h, w = a.shape
                yy, xx = np.mgrid[0:h, 0:w]
                r = np.hypot((xx + 0.5) / (w / 2) - 1, (yy + 0.5) / (h / 2) - 1)
                self.assertGreater(a[h // 2 - 2:h // 2 + 2, w // 2 - 2:w // 2 + 2].mean(), centre)
                self.assertEqual(a[r > 0.95].max(), 0.0)

    def test_halo_fades_into_the_veil_by_the_edge_of_the_light_disc(self):
        # The game's light disc ends two thirds of the way from the halo's middle to its edge. By then the
        # halo must be opaque and of the veil's own colour, so that the disc's hard rim cannot be seen.
        with Image.open(self.made(FILES["overlay"])) as im:
            halo = np.asarray(im, np.float32)
        with Image.open(self.made(FILES["background"])) as im:
            veil = np.asarray(im, np.float32).reshape(-1, 3).mean(axis=0)
        n = halo.shape[0]
        yy, xx = np.mgrid[0:n, 0:n]
        r = np.hypot(xx + 0.5 - n / 2, yy + 0.5 - n / 2) / (n / 2)
        a = halo[..., 3] / 255.0
        rim = (r > 0.64) & (r < 0.69)
        self.assertGreater(a[rim].min(), 0.97)
        self.assertLess(np.abs(halo[rim][:, :3].mean(axis=0) - veil).max(), 3.0)
        # Laid over a plain stage, as the game blends it, the light falls off steadily from the middle to
        # the rim: no ring is brighter than the one inside it.
        stage = 128.0
        lit = (stage * (1 - a[..., None]) + halo[..., :3] * a[..., None]) @ np.array([0.2126, 0.7152, 0.0722])
        rings = [lit[(r >= lo) & (r < lo + 0.05)].mean() for lo in np.arange(0.0, 0.65, 0.05)]
        self.assertTrue(all(b <= c + 0.5 for c, b in zip(rings, rings[1:])), rings)
        self.assertGreater(rings[0], stage + 40)
        # In the middle it is light: warm, and thin enough that the stage shows through.
        middle = halo[r < 0.05]
        self.assertLess(middle[:, 3].mean() / 255.0, 0.8)
        self.assertGreater(middle[:, 0].mean(), middle[:, 2].mean() + 20)

    def test_halo_is_clear_and_warm_over_most_of_the_light_disc(self):
        # It lights the stage rather than fogging it: from just outside the creature to three quarters of
        # the way to the disc's edge the stage shows through almost untouched, under a warm tint.
        with Image.open(self.made(FILES["overlay"])) as im:
            halo = np.asarray(im, np.float32)
        n = halo.shape[0]
        yy, xx = np.mgrid[0:n, 0:n]
        r = np.hypot(xx + 0.5 - n / 2, yy + 0.5 - n / 2) / (n / 2)
        clear = (r > 0.2) & (r < 0.5)
        self.assertLess(halo[clear][:, 3].max() / 255.0, 0.2)
        self.assertTrue((halo[clear][:, 0] > halo[clear][:, 2] + 40).all())

    def test_wings_are_rooted_at_their_inner_edge(self):
        for name, root in ((FILES["wing"], "right"), (FILES["wing2"], "left")):
            with self.subTest(wing=name):
                a = alpha(self.made(name))
                if root == "left":
                    a = a[:, ::-1]
                h, w = a.shape
                self.assertGreater(a[h // 2 - 4:h // 2 + 4, -2:].mean(), 0.5)
                self.assertLess(a[:, :4].sum(), 0.05 * a[:, -4:].sum() + 1.0)
                columns = a.sum(axis=0)
                self.assertGreater(columns[w // 2:].sum(), columns[:w // 2].sum())

    def test_veil_is_near_black_but_not_flat(self):
        veil = luminance(self.made(FILES["background"]))
        self.assertLess(veil.mean(), 16)
        self.assertLess(np.percentile(veil, 99), 30)
        self.assertGreater(veil.std(), 1.0)


class SourcePointsTest(unittest.TestCase):
    """The art reads the hidden lights from the game's own table, however it is laid out."""

    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "Stage.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return source_points(path)

    def test_the_table_is_read_whatever_its_layout(self):
        expected = {1: (-14.35546875, 63.57421875), 2: (5.37109375, 54.98046875), 3: (12.3046875, 21.58203125)}
        layouts = [
            "constexpr SourcePoint sourcePoints[] = {{-14.35546875f, 63.57421875f}, {5.37109375f, 54.98046875f}, "
            "{12.3046875f, 21.58203125f}};",
            "constexpr SourcePoint sourcePoints [ ] =\n{\n    { -14.35546875f ,63.57421875f },\n"
            "    {5.37109375f, 54.98046875f},\n    {12.3046875f,\n     21.58203125f}\n} ;\n",
            "// before\nconstexpr SourcePoint sourcePoints[] = {{-14.35546875, 63.57421875}, {5.37109375F, "
            "54.98046875F}, {12.3046875, 21.58203125}};\n// after {1.0f, 2.0f};",
        ]
        for layout in layouts:
            with self.subTest(layout=layout):
                self.assertEqual(self.read(layout), expected)

    def test_a_missing_or_odd_table_fails_loudly(self):
        for text in ("constexpr double arrivalRadiusSquared = 25;",
                     "constexpr SourcePoint sourcePoints[] = {{1.0f, 2.0f}, {3.0f, 4.0f}};",
                     "constexpr SourcePoint sourcePoints[] = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, x}};"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                self.read(text)
        with self.assertRaises(OSError):
            source_points(os.path.join(ROOT, "no-such-file.cpp"))


if __name__ == "__main__":
    unittest.main()
