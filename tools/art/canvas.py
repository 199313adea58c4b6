"""Shared painting tools for the art generator: noise, blur, masks, colour and saving."""

import struct
import zlib

import numpy as np
from PIL import Image, ImageDraw

W, H = 1024, 768
PIXELS_PER_UNIT = 10.24


def playfield_to_pixel(x, y):
    """Where a playfield point lands on the 1024 by 768 window (y down)."""
    return (x + 50.0) * PIXELS_PER_UNIT, (75.0 - y) * PIXELS_PER_UNIT


def coords(h=H, w=W):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    return xx, yy


def rng(seed):
    return np.random.default_rng(seed)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def decode(c):
    """sRGB values in 0..1 as linear light."""
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4).astype(np.float32)


def linear(hex_colour):
    """An sRGB hex colour as a linear-light float triple."""
    return decode(np.array([int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)], np.float32) / 255.0)


def mix(a, b, t):
    t = np.asarray(t, np.float32)
    if t.ndim == 2:
        t = t[..., None]
    return a + (b - a) * t


def fbm(seed, scale, octaves=5, h=H, w=W, aspect=1.0, gain=0.5):
    """Fractal value noise in about -1..1; aspect > 1 stretches the features sideways like brush strokes."""
    r = rng(seed)
    total = np.zeros((h, w), np.float32)
    amplitude, norm = 1.0, 0.0
    cell_y = float(scale)
    for _ in range(octaves):
        if cell_y < 1.5:
            break
        cell_x = cell_y * aspect
        gh, gw = int(h / cell_y) + 4, int(w / cell_x) + 4
        grid = r.random((gh, gw), dtype=np.float32) * 2.0 - 1.0
        big = Image.fromarray(grid, "F").resize((int(gw * cell_x), int(gh * cell_y)), Image.BICUBIC)
        ox, oy = int(r.integers(0, max(1, int(cell_x)))), int(r.integers(0, max(1, int(cell_y))))
        total += amplitude * np.asarray(big)[oy:oy + h, ox:ox + w]
        norm += amplitude
        amplitude *= gain
        cell_y /= 2.0
    return total / norm


def fbm1d(seed, scale, octaves=6, n=W, gain=0.5):
    """One-dimensional fractal noise in about -1..1, for ridgelines and wobbles."""
    r = rng(seed)
    x = np.arange(n, dtype=np.float32)
    total = np.zeros(n, np.float32)
    amplitude, norm, cell = 1.0, 0.0, float(scale)
    for _ in range(octaves):
        if cell < 1.0:
            break
        knots = r.random(int(n / cell) + 3, dtype=np.float32) * 2.0 - 1.0
        t = x / cell + r.random()
        i = t.astype(np.int32)
        f = t - i
        f = f * f * (3.0 - 2.0 * f)
        total += amplitude * (knots[i] * (1.0 - f) + knots[i + 1] * f)
        norm += amplitude
        amplitude *= gain
        cell /= 2.0
    return total / norm


def _box_rows(a, radius):
    n = a.shape[-1]
    padded = np.concatenate([np.repeat(a[:, :1], radius + 1, 1), a, np.repeat(a[:, -1:], radius, 1)], 1)
    c = np.cumsum(padded, axis=1, dtype=np.float32)
    return (c[:, 2 * radius + 1:] - c[:, :n]) / (2 * radius + 1)


def blur(a, sigma):
    """Gaussian blur of a 2-D array, approximated by three box passes along each axis."""
    radius = int(round((np.sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0))
    out = np.asarray(a, np.float32)
    if radius < 1:
        return out
    for _ in range(2):
        for _ in range(3):
            out = _box_rows(out, radius)
        out = np.ascontiguousarray(out.T)
    return out


def glow(cx, cy, sigma, h=H, w=W):
    xx, yy = coords(h, w)
    return np.exp(-((xx - cx) ** 2 + (yy - cy) ** 2) / (2.0 * sigma * sigma)).astype(np.float32)


class Sketch:
    """A 2x supersampled greyscale canvas for crisp, anti-aliased shapes, read back as a 0..1 mask."""

    def __init__(self, h=H, w=W, factor=2):
        self.factor = factor
        self.image = Image.new("L", (w * factor, h * factor), 0)
        self.draw = ImageDraw.Draw(self.image)

    def _pts(self, points):
        f = self.factor
        return [(x * f, y * f) for x, y in points]

    def polygon(self, points, fill=255):
        self.draw.polygon(self._pts(points), fill=fill)

    def ellipse(self, cx, cy, rx, ry, fill=255):
        f = self.factor
        self.draw.ellipse([(cx - rx) * f, (cy - ry) * f, (cx + rx) * f, (cy + ry) * f], fill=fill)

    def line(self, points, width, fill=255):
        self.draw.line(self._pts(points), fill=fill, width=max(1, int(round(width * self.factor))))

    def stroke(self, points, w0, w1, fill=255):
        """A tapering stroke along a polyline, as quads with round joints."""
        pts = np.asarray(points, np.float32)
        widths = np.linspace(w0, w1, len(pts))
        for (a, b), wa, wb in zip(zip(pts[:-1], pts[1:]), widths[:-1], widths[1:]):
            d = b - a
            n = np.array([-d[1], d[0]]) / (np.hypot(*d) + 1e-6)
            quad = [a + n * wa / 2, b + n * wb / 2, b - n * wb / 2, a - n * wa / 2]
            self.polygon([tuple(p) for p in quad], fill)
            self.ellipse(b[0], b[1], wb / 2, wb / 2, fill)
        self.ellipse(pts[0][0], pts[0][1], w0 / 2, w0 / 2, fill)

    def ribbon(self, points, widths, fill=255):
        """A smooth band of varying width along a polyline, such as a path or a stem."""
        pts = np.asarray(points, np.float32)
        d = np.gradient(pts, axis=0)
        n = np.stack([-d[:, 1], d[:, 0]], 1) / (np.hypot(d[:, 0], d[:, 1])[:, None] + 1e-6)
        half = np.asarray(widths, np.float32)[:, None] / 2
        left, right = pts + n * half, pts - n * half
        self.polygon([tuple(p) for p in left] + [tuple(p) for p in right[::-1]], fill)

    def mask(self):
        small = self.image.reduce(self.factor) if self.factor > 1 else self.image
        return np.asarray(small, np.float32) / 255.0


def bezier(p0, p1, p2, p3, n=24):
    t = np.linspace(0.0, 1.0, n, dtype=np.float32)[:, None]
    p0, p1, p2, p3 = (np.asarray(p, np.float32) for p in (p0, p1, p2, p3))
    return ((1 - t) ** 3 * p0 + 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t * t * p2 + t ** 3 * p3)


def _srgb_bytes(x):
    s = np.where(x <= 0.0031308, x * 12.92, 1.055 * np.power(x, 1.0 / 2.4) - 0.055)
    return np.clip(np.round(s * 255.0), 0, 255).astype(np.uint8)


def tonemap(lin):
    """Soft shoulder so bright glows roll off instead of clipping, then sRGB encoding to bytes."""
    return _srgb_bytes(1.0 - np.exp(-np.maximum(lin, 0.0)))


def encode(lin):
    """Plain sRGB encoding of linear values in 0..1 (no tone curve), for sprites and text."""
    return _srgb_bytes(np.clip(lin, 0.0, 1.0))


def downsample(rgb, alpha, factor):
    """Averages a picture painted factor times too large down to size, in premultiplied form so that
    transparent pixels lend no colour to the edges they border."""
    h, w = alpha.shape[0] // factor, alpha.shape[1] // factor
    premultiplied = np.concatenate([rgb * alpha[..., None], alpha[..., None]], -1)
    small = premultiplied.reshape(h, factor, w, factor, 4).mean(axis=(1, 3))
    a = small[..., 3]
    return small[..., :3] / np.maximum(a, 1e-6)[..., None], a


def _save_png(path, pixels):
    """Writes 8-bit RGB or RGBA rows as a PNG, every row filtered against the one above it ("Up") and
    packed at zlib's best. The game decodes such a file in about 60% of the time it takes for one with
    the adaptive filters Pillow picks, at about the same size: start-up waits for these pictures."""
    height, width, channels = pixels.shape
    rows = pixels.astype(np.int16)
    rows[1:] -= pixels[:-1]
    up = (rows & 0xFF).astype(np.uint8).reshape(height, -1)
    filtered = np.concatenate([np.full((height, 1), 2, np.uint8), up], axis=1)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    colour_type = {3: 2, 4: 6}[channels]
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(filtered.tobytes(), 9)) + chunk(b"IEND", b""))


def save_rgb(path, rgb8):
    _save_png(path, np.ascontiguousarray(rgb8, np.uint8))


def save_rgba(path, rgb8, alpha):
    a = np.clip(np.round(alpha * 255.0), 0, 255).astype(np.uint8)
    _save_png(path, np.dstack([rgb8, a]))
