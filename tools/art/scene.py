"""The stage painter: one set of layers lit three ways (dark, source, full) so the cross-fades line up."""

from dataclasses import dataclass, replace

import numpy as np

from .canvas import H, W, blur, coords, fbm, glow, linear, mix, rng, smoothstep, tonemap


@dataclass
class Look:
    """How one picture of a stage is lit. Every stage has the same night (dark and source); each has
    an hour of its own for the full picture."""
    sky_top: str
    sky_mid: str
    sky_low: str
    ambient: tuple
    moon_rim: tuple
    point: float
    key: float
    emit: float
    bloom: float
    stars: float
    mist: str
    fog: str
    haze: float
    night: float
    saturation: float = 1.0
    key_colour: str = "#ffd0a0"
    # Light from the stage's sun (or moon) across the whole scene, brightest on the edges facing it.
    sun: float = 0.0
    sun_colour: str = "#ffc080"
    # The glow of a low sun in the sky around it.
    sun_glow: float = 0.0
    moon: float = 1.0
    cloud_colour: str = "#3a4270"
    cloud_light: float = 0.35
    # How strongly a night picture takes on the fine light and shade of the stage's own hour: the shapes
    # the player will find there, seen by the creature's light (an exponent on their relative contrast).
    hour_detail: float = 0.0


# The night pictures take the hour's fine detail this strongly: enough for the creature's light to show
# well over half of what the revealed picture holds there.
HOUR_DETAIL = 2.0
# Small enough to be fine detail, the size of a leaf or a blade of grass, not of a tree.
DETAIL_SIGMA = 3.0
# A clear night: little haze, and moonlight on every edge, so that shapes read in the creature's light.
_NIGHT = dict(sky_top="#05060f", sky_mid="#0b0e22", sky_low="#1b2142", ambient=(0.04, 0.048, 0.1),
              moon_rim=(0.09, 0.11, 0.2), key=0.0, stars=1.0, mist="#252c52", fog="#1b2142", haze=0.3,
              night=1.0)
LOOKS = {
    # The lamp is out but its glass still catches a little moonlight, so it can be found.
    "dark": Look(point=0.0, emit=0.015, bloom=0.0, hour_detail=HOUR_DETAIL, **_NIGHT),
    "source": Look(point=1.0, emit=1.0, bloom=1.0, hour_detail=HOUR_DETAIL, **_NIGHT),
    "full": Look(sky_top="#1d2a66", sky_mid="#6a5a9c", sky_low="#f0ae7c", ambient=(0.2, 0.24, 0.4),
                 moon_rim=(0.1, 0.12, 0.2), point=1.3, key=1.25, emit=1.2, bloom=1.2, stars=0.25,
                 mist="#e8b89a", fog="#b89ab8", haze=0.38, night=0.0, saturation=1.18, cloud_colour="#ffc6a8",
                 cloud_light=0.75),
}
HOURS = {
    # A blue hour over the lake: the sun long gone, the sky deep blue over a last pale band, cool and still.
    "blue hour": replace(LOOKS["full"], sky_top="#0e1a4a", sky_mid="#2c4a8a", sky_low="#b9b4c8",
                         ambient=(0.16, 0.22, 0.42), moon_rim=(0.12, 0.16, 0.3), key=0.75, key_colour="#c8d8ff",
                         stars=1.0, mist="#8ea4cc", fog="#6f86b8", haze=0.42, saturation=1.05, sun=0.25,
                         sun_colour="#e6c8d8", cloud_colour="#d8b8d0", cloud_light=0.6),
    # The last warm light on the hill: a low sun behind the far hills, gold on every edge that faces it.
    "last light": replace(LOOKS["full"], sky_top="#3a3f86", sky_mid="#c87a8a", sky_low="#ffc47a",
                          ambient=(0.2, 0.18, 0.26), moon_rim=(0.0, 0.0, 0.0), key=0.8, key_colour="#ffc890",
                          stars=1.0, mist="#f0b890", fog="#d8a0a0", haze=0.36, saturation=1.15, sun=1.3,
                          sun_colour="#ffb060", sun_glow=1.0, moon=0.0),
    # A moonlit meadow: night, but bright as a dream of it, silver and blue, every star out.
    "moonlight": replace(LOOKS["full"], sky_top="#060c2a", sky_mid="#15265a", sky_low="#3c5088",
                         ambient=(0.14, 0.19, 0.34), moon_rim=(0.3, 0.36, 0.5), key=0.7, key_colour="#d8e4ff",
                         stars=1.0, mist="#8898c8", fog="#4a5c90", haze=0.4, saturation=0.82, sun=0.9,
                         sun_colour="#c8d8ff", night=0.0, cloud_colour="#8c9cc8", cloud_light=0.5),
}

WARM = linear("#ffb25c")
MARGIN = 48


def falloff(r, radius):
    """Light from a small source: bright nearby with a short tail, so it stays local."""
    return 1.0 / (1.0 + (r / radius) ** 2) ** 2


class Scene:
    """A stage: sky, then layers painted back to front, then the source's glow and a vignette.

    Each layer keeps only the box of the window it covers, which keeps the three renders quick.
    """

    def __init__(self, seed, source, horizon, moon, source_depth=0.6, reach=110.0, hour="full", sun=None,
                 hour_detail=HOUR_DETAIL):
        self.seed = seed
        self.looks = dict(LOOKS, full=HOURS.get(hour, LOOKS["full"]))
        # A stage whose hour is already night needs less of it to show its shapes.
        for night in ("dark", "source"):
            self.looks[night] = replace(self.looks[night], hour_detail=hour_detail)
        self.sx, self.sy = source
        self.horizon = horizon
        self.moon = moon
        self.source_depth = source_depth
        self.reach = reach
        self.layers = []
        self.glint = []
        xx, yy = coords()
        self.xx, self.yy = xx, yy
        dx, dy = self.sx - xx, self.sy - yy
        self.r = np.hypot(dx, dy)
        self.to_source = (dx / (self.r + 1e-3), dy / (self.r + 1e-3))
        self.sun = sun or moon
        self.to_moon, self.to_sun = self._direction(moon), self._direction(self.sun)
        self._sky_parts = None
        self._hour_detail = None

    @staticmethod
    def _direction(point):
        """Which way a light in the sky lies, as seen from the foreground."""
        dx, dy = point[0] - W / 2, point[1] - H * 0.9
        d = np.hypot(dx, dy)
        return np.float32(dx / d), np.float32(dy / d)

    @staticmethod
    def _box(mask):
        rows = np.nonzero(mask.max(axis=1) > 1e-3)[0]
        cols = np.nonzero(mask.max(axis=0) > 1e-3)[0]
        if len(rows) == 0:
            return None
        return (slice(max(0, rows[0] - MARGIN), min(H, rows[-1] + MARGIN + 1)),
                slice(max(0, cols[0] - MARGIN), min(W, cols[-1] + MARGIN + 1)))

    def _rim(self, blurred, box, direction, distance):
        """How much of a shape faces a light: where the shape ends a few pixels toward it."""
        ys, xs = box
        dx = direction[0][box] if np.ndim(direction[0]) else direction[0]
        dy = direction[1][box] if np.ndim(direction[1]) else direction[1]
        xi = np.clip(np.round(self.xx[box] + dx * distance), xs.start, xs.stop - 1).astype(np.int32) - xs.start
        yi = np.clip(np.round(self.yy[box] + dy * distance), ys.start, ys.stop - 1).astype(np.int32) - ys.start
        return np.clip(1.0 - blurred[yi, xi], 0.0, 1.0)

    def add(self, mask, colour, depth, texture=0.16, grain=3.0, emit=None, shade=None, relief=0.0):
        """A solid layer; colour is its fully lit colour (hex or an H x W x 3 linear array).

        The texture is stretched by grain: sideways strokes for land, upright ones for bark. Relief
        shades gentle hummocks into open ground, lit from the source's side, so it never reads flat.
        """
        box = self._box(mask)
        if box is None:
            return
        m = mask[box]
        h, w = m.shape
        key = self.seed * 101 + len(self.layers)
        tex = 1.0 + texture * fbm(key, 60, 5, h, w, aspect=grain)
        if relief:
            gy, gx = np.gradient(fbm(key + 50, 150, 3, h, w, aspect=4.0, gain=0.4) * 150.0)
            lit = gx * self.to_source[0][box] + gy * self.to_source[1][box]
            tex = tex * (1.0 + relief * np.tanh(lit))
        tex = tex[..., None]
        if shade is not None:
            shade = shade[box] if np.ndim(shade) else shade
            tex = tex * (shade[..., None] if np.ndim(shade) == 2 else shade)
        fine, broad = blur(m, 1.5), blur(m, 6)
        facing = 0.55 * self._rim(fine, box, self.to_source, 5) + 0.45 * self._rim(broad, box, self.to_source, 28)
        moonlit = 0.5 * self._rim(fine, box, self.to_moon, 4) + 0.5 * self._rim(broad, box, self.to_moon, 16)
        sunlit = 0.5 * self._rim(fine, box, self.to_sun, 4) + 0.5 * self._rim(broad, box, self.to_sun, 16)
        albedo = linear(colour) if isinstance(colour, str) else colour[box]
        glass = None if emit is None else (emit[0][box], linear(emit[1]))
        self.layers.append(("solid", box, dict(mask=m, albedo=albedo, tex=tex, depth=depth,
                                               facing=(facing * m)[..., None], moonlit=(moonlit * m)[..., None],
                                               sunlit=(sunlit * m)[..., None], emit=glass)))

    def add_mist(self, centre, height, strength, depth, seed, scale=90):
        """A soft band of ground mist, torn into wisps by noise."""
        band = np.exp(-((self.yy - centre) / height) ** 2)
        n = fbm(self.seed * 211 + seed, scale, 5, aspect=4.0)
        self.add_vapour(strength * band * smoothstep(-0.6, 0.8, n), depth)

    def add_vapour(self, mask, depth):
        box = self._box(mask)
        if box is not None:
            self.layers.append(("mist", box, dict(mask=mask[box].astype(np.float32), depth=depth)))

    def add_water(self, top, depth, colour, seed):
        """Still water from the row top down, mirroring everything painted before it."""
        box = (slice(int(top), H), slice(0, W))
        n = fbm(self.seed * 307 + seed, 24, 4, aspect=10.0)[box]
        lines = fbm(self.seed * 311 + seed, 6, 3, aspect=14.0)[box]
        strokes = fbm(self.seed * 313 + seed, 3, 2, aspect=12.0)[box]
        gaps = fbm(self.seed * 317 + seed, 5, 3, aspect=10.0)[box]
        self.layers.append(("water", box, dict(top=top, depth=depth, albedo=linear(colour), ripple=n, lines=lines,
                                               strokes=strokes, gaps=gaps)))

    def add_glint(self, mask):
        """Extra light, such as the source's shimmer on water, shown only once the source burns."""
        self.glint.append(mask.astype(np.float32))

    def _sky_noise(self):
        if self._sky_parts is None:
            t = np.clip(self.yy / self.horizon, 0.0, 1.0)
            mx, my = self.moon
            d = np.hypot(self.xx - mx, self.yy - my) / 20.0
            # Dark seas in blotches, fine pitting, and a limb a little dimmer than the middle.
            seas = smoothstep(0.0, 0.45, fbm(self.seed + 5, 14, 3)) * smoothstep(1.0, 0.6, d)
            face = (1.0 - 0.28 * seas) * (1.0 - 0.1 * smoothstep(0.1, 0.5, fbm(self.seed + 6, 4, 2))) \
                * (1.0 - 0.18 * np.clip(d, 0.0, 1.0) ** 2)
            cloud = smoothstep(0.05, 0.6, fbm(self.seed * 13 + 1, 110, 5, aspect=5.0))
            cloud *= smoothstep(0.0, 0.35, t) * smoothstep(1.0, 0.6, t)
            sx, sy = self.sun
            self._sky_parts = dict(
                t=t[..., None], cloud=cloud, stars=self._stars(cloud),
                halo=0.09 * glow(mx, my, 34) + 0.04 * glow(mx, my, 100) + 0.015 * glow(mx, my, 260),
                disc=smoothstep(1.05, 0.95, d), face=face[..., None],
                sun=0.6 * glow(sx, sy, 50) + 0.35 * glow(sx, sy, 160) + 0.2 * glow(sx, sy, 420))
        return self._sky_parts

    def sky(self, look):
        p = self._sky_noise()
        t = p["t"]
        top, mid, low = (linear(c) for c in (look.sky_top, look.sky_mid, look.sky_low))
        upper = mix(top, mid, np.clip(t / 0.55, 0.0, 1.0) ** 1.2)
        lower = mix(mid, low, np.clip((t - 0.55) / 0.45, 0.0, 1.0) ** 0.9)
        sky = np.where(t < 0.55, upper, lower)
        if look.sun_glow:
            sky = sky + linear(look.sun_colour) * (look.sun_glow * p["sun"])[..., None]
        if not look.night:
            sky = sky + linear(look.key_colour) * (0.45 * look.key * falloff(self.r, 420.0))[..., None]
        cloud_colour = linear(look.cloud_colour) * np.float32(look.cloud_light)
        sky = mix(sky, cloud_colour, p["cloud"] * 0.45)
        # Stars show only where the sky is dark enough for them, never over a bright horizon.
        dark = smoothstep(0.05, 0.008, sky @ np.array([0.2126, 0.7152, 0.0722], np.float32))
        sky = sky + (p["stars"] * dark * look.stars)[..., None] * linear("#dfe6ff")
        moon_light = linear("#c8d2ff") if look.night else linear("#fff0dc")
        sky = sky + moon_light * (p["halo"] * look.moon * (0.6 + 0.4 * look.night))[..., None]
        sky = mix(sky, moon_light * 0.9 * p["face"], p["disc"] * look.moon * (0.92 if look.night else 0.75))
        return sky.astype(np.float32)

    def _stars(self, cloud):
        r = rng(self.seed * 17 + 3)
        n = 170
        x = r.uniform(0, W, n)
        y = (r.uniform(0, 1, n) ** 1.6) * self.horizon * 0.9
        b = r.uniform(0, 1, n) ** 4 * 0.9 + 0.05
        field = np.zeros((H, W), np.float32)
        np.add.at(field, (y.astype(int), x.astype(int)), b)
        field = blur(field, 0.6) * 9.0
        fade = smoothstep(self.horizon * 0.95, self.horizon * 0.4, self.yy)
        away = smoothstep(40.0, 120.0, np.hypot(self.xx - self.moon[0], self.yy - self.moon[1]))
        return field * fade * away * (1.0 - cloud)

    def render(self, look):
        """The stage painted under a look (dark, source, full, or a Look of its own), as sRGB bytes."""
        look = self.looks[look] if isinstance(look, str) else look
        img = self.radiance(look)
        if look.hour_detail:
            img = img * self._detail_of_hour() ** np.float32(look.hour_detail)
        return tonemap(img)

    def _detail_of_hour(self):
        """The fine light and shade of the stage's hour, without its hidden light: each pixel's light
        over that of the few pixels around it (1 on flat ground), in one channel for all colours."""
        if self._hour_detail is None:
            unlit = replace(self.looks["full"], point=0.0, emit=0.0, bloom=0.0)
            grey = self.radiance(unlit) @ np.array([0.2126, 0.7152, 0.0722], np.float32) + 0.004
            ratio = grey / blur(grey, DETAIL_SIGMA)
            self._hour_detail = np.clip(ratio, 0.55, 1.8)[..., None].astype(np.float32)
        return self._hour_detail

    def radiance(self, look):
        """The stage's light under a look, in linear light before the tone curve."""
        img = self.sky(look)
        ambient = np.array(look.ambient, np.float32)
        moon_rim = np.array(look.moon_rim, np.float32) * np.float32(1.3 * look.night)
        fog = linear(look.fog)
        near = falloff(self.r, self.reach)[..., None]
        wide = (0.5 + 0.5 * falloff(self.r, 520.0))[..., None]
        mist_colour = linear(look.mist) * np.float32(0.55 + 0.45 * look.night)
        key = linear(look.key_colour) * np.float32(look.key)
        sun = linear(look.sun_colour) * np.float32(look.sun)
        for kind, box, p in self.layers:
            haze = np.float32(look.haze * (1.0 - p["depth"]) ** 1.6)
            receive = np.float32(np.exp(-((p["depth"] - self.source_depth) / 0.38) ** 2))
            if kind == "solid":
                facing = p["facing"]
                light = ambient + moon_rim * p["moonlit"]
                light = light + (WARM * np.float32(look.point * 3.2 * receive)) * near[box] * (0.25 + 0.75 * facing)
                light = light + key * wide[box] * (0.35 + 0.65 * facing)
                if look.sun:
                    light = light + sun * (0.2 + 0.8 * p["sunlit"])
                albedo = p["albedo"]
                if look.night:
                    # Moonlight flattens pale surfaces; without this a white wall glows like a lamp.
                    albedo = albedo / (1.0 + np.float32(1.5 * look.night) * albedo)
                colour = albedo * p["tex"] * light
                if p["emit"] is not None:
                    glass, glass_colour = p["emit"]
                    colour = colour + glass_colour * (glass * np.float32(look.emit))[..., None]
                colour = colour + (fog - colour) * haze
                img[box] = mix(img[box], colour, p["mask"])
            elif kind == "mist":
                colour = mist_colour + (WARM * np.float32(look.point * 1.2 * receive)) * near[box]
                img[box] = mix(img[box], colour, p["mask"] * np.float32(0.25 + 0.75 * look.night))
            else:
                img[box] = self._water(img, box, p, look, ambient)
        for g in self.glint:
            img += WARM * (np.float32(look.bloom) * g)[..., None]
        bloom = 2.6 * glow(self.sx, self.sy, 7) + 0.35 * glow(self.sx, self.sy, 30) + 0.12 * near[..., 0]
        img += WARM * (np.float32(look.bloom) * bloom)[..., None]
        vignette = 1.0 - 0.45 * smoothstep(0.45, 1.25, np.hypot((self.xx - W / 2) / (W / 2),
                                                               (self.yy - H / 2) / (H / 2)))
        img = img * vignette[..., None]
        if look.saturation != 1.0:
            grey = (img @ np.array([0.2126, 0.7152, 0.0722], np.float32))[..., None]
            img = np.maximum(grey + (img - grey) * np.float32(look.saturation), 0.0)
        return img

    def _water(self, img, box, p, look, ambient):
        """The water: what stands above it, broken into short sideways strokes that each carry the
        reflection a little displaced, with gaps of plain water between them, thinning with distance
        from the shore."""
        top = p["top"]
        xx, yy = self.xx[box], self.yy[box]
        d = yy - top
        # Each stroke is a few rows tall and tens of pixels long; its own shift sways the reflection.
        strokes = p["strokes"]
        wobble = p["ripple"] * (2.0 + d * 0.06) + strokes * (3.0 + d * 0.05)
        fy = 2 * top - yy - 1 + wobble * 0.4
        fx = xx + wobble
        # Two samples a row apart, so that the strokes' edges are soft rather than stair-stepped.
        mirrored = 0.0
        for dy in (-0.5, 0.5):
            src_y = np.clip(np.round(fy + dy), 0, H - 1).astype(np.int32)
            src_x = np.clip(np.round(fx), 0, W - 1).astype(np.int32)
            mirrored = mirrored + 0.5 * img[src_y, src_x]
        fresnel = 0.85 - 0.35 * smoothstep(0.0, 300.0, d)
        # Gaps between the strokes, more of them farther out, where the water shows its own colour.
        gaps = smoothstep(0.1, 0.45, p["gaps"] + 0.35 - 0.5 * smoothstep(20.0, 260.0, d))
        fresnel = (fresnel * (0.45 + 0.55 * gaps))[..., None]
        body = p["albedo"] * (ambient + linear(look.key_colour) * np.float32(look.key * 0.5))
        sheen = (0.85 + 0.3 * smoothstep(0.2, 0.8, p["lines"]))[..., None]
        return (mirrored * fresnel + body * (1.0 - fresnel)) * sheen
