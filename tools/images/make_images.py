#!/usr/bin/env python3
"""Draws the history viewer's images into page/: the navy background, the
banner (hospital-ship livery: white panels, green band, red cross, lettered
name plates), the bevelled steel frame of the list, the parchment of the list
panel, the day-button faces and the page icon (favicon.ico).

Pure standard library and fully deterministic: every bit of texture comes from
an integer hash of the pixel position, so the same run gives the same bytes.

usage: make_images.py [PAGE_DIR]   (default: page/ of this checkout)
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons"))
from pngio import coverage, encode_png  # noqa: E402

PAGE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "page"))


# ---------------------------------------------------------------- texture

def hash01(x, y, seed):
    """A repeatable value in [0, 1) for the lattice point (x, y)."""
    n = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


class Noise:
    """Smooth value noise: lattice values every `cell` pixels, smoothstep between.
    With `wrap_x` the lattice repeats every wrap_x pixels, for tiling images."""

    def __init__(self, width, cell, seed, wrap_x=None):
        self.cell = cell
        self.seed = seed
        self.cols = (wrap_x // cell) if wrap_x else width // cell + 2
        self.wrap = wrap_x is not None
        # Per-pixel lattice column and smoothed weight, computed once.
        self.ix, self.wx = [], []
        for x in range(width):
            f = x / cell
            i = int(f)
            t = f - i
            self.ix.append(i)
            self.wx.append(t * t * (3 - 2 * t))

    def _lattice(self, i, j):
        if self.wrap:
            i %= self.cols
        return hash01(i, j, self.seed)

    def row(self, y):
        f = y / self.cell
        j = int(f)
        t = f - j
        t = t * t * (3 - 2 * t)
        top = [self._lattice(i, j) for i in range(self.cols + 1)]
        bottom = [self._lattice(i, j + 1) for i in range(self.cols + 1)]
        line = [a + (b - a) * t for a, b in zip(top, bottom)]
        return [line[i] + (line[i + 1] - line[i]) * w for i, w in zip(self.ix, self.wx)]


def fractal_rows(width, height, cells, seed, wrap_x=None):
    """Yields rows of summed octaves of value noise, each about in [-1, 1]."""
    octaves = [Noise(width, c, seed + k * 101, wrap_x) for k, c in enumerate(cells)]
    weights = [0.5 ** k for k in range(len(cells))]
    total = sum(weights)
    for y in range(height):
        rows = [o.row(y) for o in octaves]
        yield [(sum(w * r[x] for w, r in zip(weights, rows)) / total) * 2 - 1 for x in range(width)]


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.px = bytearray(bytes(colour) * (width * height))

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.px[i:i + 4])

    def set(self, x, y, rgb, alpha=255):
        i = (y * self.width + x) * 4
        self.px[i:i + 4] = bytes((clamp(rgb[0]), clamp(rgb[1]), clamp(rgb[2]), clamp(alpha)))

    def blend(self, x, y, rgb, amount):
        """Paints rgb over the pixel with the given coverage (0..1)."""
        if amount <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b, a = self.get(x, y)
        amount = min(amount, 1.0)
        self.set(x, y, (r + (rgb[0] - r) * amount, g + (rgb[1] - g) * amount, b + (rgb[2] - b) * amount),
                 a + (255 - a) * amount)

    def shade(self, x, y, factor):
        """Multiplies the colour of the pixel (factor > 1 lightens)."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b, a = self.get(x, y)
        if factor >= 1:
            k = factor - 1
            self.set(x, y, (r + (255 - r) * k, g + (255 - g) * k, b + (255 - b) * k), a)
        else:
            self.set(x, y, (r * factor, g * factor, b * factor), a)

    def crop(self, x0, y0, width, height):
        out = Canvas(width, height)
        for y in range(height):
            src = ((y0 + y) * self.width + x0) * 4
            out.px[y * width * 4:(y + 1) * width * 4] = self.px[src:src + width * 4]
        return out

    def paste(self, other, x0, y0):
        for y in range(other.height):
            dst = ((y0 + y) * self.width + x0) * 4
            self.px[dst:dst + other.width * 4] = other.px[y * other.width * 4:(y + 1) * other.width * 4]

    def png(self):
        # The image names the tool that drew it.
        return encode_png(self.width, self.height, bytes(self.px), software="tools/images/make_images.py")


def rounded_inside(x0, y0, x1, y1, radius):
    def inside(px, py):
        if not (x0 <= px <= x1 and y0 <= py <= y1):
            return False
        cx = min(max(px, x0 + radius), x1 - radius)
        cy = min(max(py, y0 + radius), y1 - radius)
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
    return inside


def fill_shape(canvas, inside, bbox, colour_at, samples=4, opacity=1.0):
    """Paints colour_at(x, y) wherever inside() covers the pixel, antialiased."""
    x0, y0, x1, y1 = bbox
    for y in range(max(0, int(y0)), min(canvas.height, int(math.ceil(y1)) + 1)):
        for x in range(max(0, int(x0)), min(canvas.width, int(math.ceil(x1)) + 1)):
            c = coverage(inside, x, y, samples)
            if c:
                canvas.blend(x, y, colour_at(x, y), c * opacity)


def rivet(canvas, cx, cy, radius, base):
    """A domed rivet head lit from the upper left, with a soft shadow."""
    for y in range(int(cy - radius - 2), int(cy + radius + 3)):
        for x in range(int(cx - radius - 2), int(cx + radius + 3)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            sd = math.hypot(dx - 1.2, dy - 1.2)
            if sd < radius + 0.8 and d >= radius:
                canvas.shade(x, y, 0.75)
            if d < radius + 0.5:
                light = 1.0 - (dx + dy) / (radius * 2.8)
                colour = tuple(c * (0.55 + 0.5 * light) for c in base)
                hi = max(0.0, 1 - math.hypot(dx + radius * 0.35, dy + radius * 0.35) / (radius * 0.6))
                colour = mix(colour, (255, 255, 255), hi * 0.7)
                canvas.blend(x, y, colour, min(1.0, radius + 0.5 - d))


# ---------------------------------------------------------------- lettering

# A 5 x 7 bitmap font, enough for the name plates: rows top to bottom, '#' set.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def text_width(text, scale, spacing=1):
    return len(text) * (5 + spacing) * scale - spacing * scale


def letter(canvas, text, x0, y0, scale, ink, spacing=1, relief=None):
    """Draws text with the bitmap font; each dot is a scale x scale square with
    softened corners. relief: colour of a one-pixel highlight below and to the
    right of every stroke, which makes the letters look cut into the plate."""
    dots = set()
    for n, ch in enumerate(text.upper()):
        glyph = GLYPHS.get(ch, GLYPHS[" "])
        for gy, line in enumerate(glyph):
            for gx, cell in enumerate(line):
                if cell == "#":
                    dots.add((n * (5 + spacing) + gx, gy))

    def ink_at(px, py):
        gx, gy = int((px - x0) // scale), int((py - y0) // scale)
        if (gx, gy) not in dots:
            return False
        # Round off outer corners of a dot that has no neighbour on two sides.
        fx, fy = (px - x0) / scale - gx, (py - y0) / scale - gy
        for cx, cy, nx, ny in ((0, 0, -1, -1), (1, 0, 1, -1), (0, 1, -1, 1), (1, 1, 1, 1)):
            if (gx + nx, gy) not in dots and (gx, gy + ny) not in dots:
                if (fx - cx) ** 2 + (fy - cy) ** 2 < 0.09 and abs(fx - cx) < 0.3 and abs(fy - cy) < 0.3:
                    if math.hypot(fx - cx - (0.3 if cx == 0 else -0.3), fy - cy - (0.3 if cy == 0 else -0.3)) > 0.3:
                        return False
        return True

    w = text_width(text, scale, spacing)
    h = 7 * scale
    if relief:
        fill_shape(canvas, lambda px, py: ink_at(px - 1, py - 1) and not ink_at(px, py),
                   (x0, y0, x0 + w + 1, y0 + h + 1), lambda x, y: relief, samples=3)
    fill_shape(canvas, ink_at, (x0, y0, x0 + w, y0 + h), lambda x, y: ink, samples=3)


# ---------------------------------------------------------------- images

def background():
    """Night-sea navy, lighter towards the upper left, with soft cloud and grain."""
    w, h = 3560, 1028
    c = Canvas(w, h)
    deep = (6, 13, 32)
    light = (44, 74, 122)
    lx, ly = w * 0.30, -h * 0.35  # where the light comes from
    reach = math.hypot(w * 0.70, h * 1.35)
    clouds = fractal_rows(w, h, [356, 178, 89], seed=11)
    bayer = [[(v + 0.5) / 16 for v in row] for row in ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))]
    for y in range(h):
        cloud = next(clouds)
        base = (y * w) * 4
        dy2 = (y - ly) ** 2
        row = c.px
        for x in range(w):
            # Radial falloff from the light plus a gentle diagonal, so any
            # centred crop still brightens towards its upper left.
            d = math.sqrt((x - lx) ** 2 + dy2) / reach
            t = (1 - d) ** 1.6 * 0.85 + (1 - (x / w * 0.5 + y / h * 0.5)) * 0.25
            t += cloud[x] * 0.08
            t = 0 if t < 0 else 1 if t > 1 else t
            # An ordered dither instead of random grain: no banding in the
            # dark gradient, and a repeating pattern keeps the file small.
            d = bayer[y & 3][x & 3]
            i = base + x * 4
            row[i] = int(deep[0] + (light[0] - deep[0]) * t + d)
            row[i + 1] = int(deep[1] + (light[1] - deep[1]) * t + d)
            row[i + 2] = int(deep[2] + (light[2] - deep[2]) * t + d)
            row[i + 3] = 255
    return c


# Banner geometry (shared by the centre and the side tiles).
BANNER_H = 191
FRAME = 9           # grey frame along the top and bottom, and round the centre
BAND_TOP, BAND_BOTTOM = 118, 150  # the green band
PORT_Y, PORT_R, PORT_STEP = 62, 8, 46  # the row of portholes
HULL_WHITE = (244, 242, 234)
BAND_GREEN = (38, 104, 58)
STEEL = (150, 154, 158)
CROSS_RED = (196, 28, 36)


def hull_panel(c, x0, x1, seed, port_phase):
    """White hull plating between x0 and x1 (exclusive) with band and portholes."""
    # Lattice cells divide 276, so the side tiles repeat without a seam.
    shades = fractal_rows(c.width, BANNER_H, [69, 23], seed=seed, wrap_x=c.width if c.width == 276 else None)
    for y in range(BANNER_H):
        n = next(shades)
        for x in range(x0, x1):
            if FRAME <= y < BANNER_H - FRAME:
                g = n[x] * 6 + (hash01(x, y, seed + 7) - 0.5) * 5
                # Faint plate seams every 46px, riveted.
                seam = (x - port_phase + PORT_STEP // 2) % PORT_STEP == 0
                col = HULL_WHITE
                if BAND_TOP <= y < BAND_BOTTOM:
                    col = BAND_GREEN
                    g *= 1.6
                    if y == BAND_TOP:
                        col = mix(BAND_GREEN, (255, 255, 255), 0.35)
                    elif y == BAND_BOTTOM - 1:
                        col = mix(BAND_GREEN, (0, 0, 0), 0.45)
                elif y == BAND_BOTTOM:
                    col = mix(HULL_WHITE, (0, 0, 0), 0.18)  # the band's shadow
                if seam and not (BAND_TOP <= y < BAND_BOTTOM):
                    col = mix(col, (0, 0, 0), 0.07)
                # Hull grime gathers towards the bottom.
                dirt = max(0.0, (y - 150) / 40.0) * 0.08
                col = mix(col, (120, 110, 90), dirt)
                c.set(x, y, (col[0] + g, col[1] + g, col[2] + g))
    for px in range(port_phase, x1 + PORT_STEP, PORT_STEP):
        if x0 + PORT_R + 2 <= px <= x1 - PORT_R - 2 or c.width == 276:
            porthole(c, px, PORT_Y, x0, x1)


def porthole(c, cx, cy, x0, x1):
    """A brass-rimmed porthole with dark glass and a glint."""
    for y in range(cy - PORT_R - 3, cy + PORT_R + 4):
        for x in range(cx - PORT_R - 3, cx + PORT_R + 4):
            if not (x0 <= x < x1):
                continue
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d < PORT_R + 2.5 and d >= PORT_R - 2:
                k = 1 - (dx + dy) / (PORT_R * 3)
                brass = (176 * k, 142 * k, 74 * k)
                c.blend(x, y, brass, min(1.0, PORT_R + 2.5 - d))
            elif d < PORT_R - 2:
                t = d / (PORT_R - 2)
                glass = mix((38, 52, 70), (14, 20, 30), t)
                glint = max(0.0, 1 - math.hypot(dx + 2.5, dy + 2.5) / 2.2)
                c.set(x, y, mix(glass, (210, 225, 240), glint * 0.8))
            elif d < PORT_R + 4 and dx + dy > 0:
                c.shade(x, y, 0.88)


def steel_rows(c, x0, x1, ys, seed):
    """Brushed grey steel over the rows ys between x0 and x1."""
    for y in ys:
        for x in range(x0, x1):
            g = (hash01(x // 3, y, seed) - 0.5) * 10 + (hash01(x, y, seed + 1) - 0.5) * 6
            c.set(x, y, (STEEL[0] + g, STEEL[1] + g, STEEL[2] + g + 2))


def bevel_box(c, x0, y0, x1, y1, depth=2, light=1.22, dark=0.62):
    """Lights the top and left edges of a box and darkens its bottom and right."""
    for i in range(depth):
        for x in range(x0 + i, x1 - i):
            c.shade(x, y0 + i, light)
            c.shade(x, y1 - 1 - i, dark)
        for y in range(y0 + i + 1, y1 - i - 1):
            c.shade(x0 + i, y, light)
            c.shade(x1 - 1 - i, y, dark)


def inset_box(c, x0, y0, x1, y1):
    """A recessed opening: shadow on top and left, light on bottom and right."""
    bevel_box(c, x0, y0, x1, y1, depth=1, light=0.55, dark=1.25)


def banner_frame_rows(c, seed):
    steel_rows(c, 0, c.width, list(range(FRAME)) + list(range(BANNER_H - FRAME, BANNER_H)), seed)
    for y, k in ((0, 1.30), (1, 1.15), (FRAME - 1, 0.55), (BANNER_H - FRAME, 1.25), (BANNER_H - 1, 0.5),
                 (BANNER_H - 2, 0.7)):
        for x in range(c.width):
            c.shade(x, y, k)


def name_plate(c, text, cx, cy):
    """A cream enamel plate on the band, screwed at its ends, lettered in navy."""
    scale = 3
    tw = text_width(text, scale)
    w, h = tw + 34, 7 * scale + 16
    x0, y0 = cx - w // 2, cy - h // 2
    # Drop shadow.
    fill_shape(c, rounded_inside(x0 + 1, y0 + 2, x0 + w + 4, y0 + h + 5, 8), (x0, y0, x0 + w + 5, y0 + h + 6),
               lambda x, y: (0, 0, 0), samples=2, opacity=0.35)
    plate = rounded_inside(x0, y0, x0 + w, y0 + h, 5)

    def enamel(x, y):
        t = (y - y0) / h
        base = mix((250, 244, 222), (222, 210, 176), t)
        g = (hash01(x, y, 77) - 0.5) * 8
        return (base[0] + g, base[1] + g, base[2] + g)
    fill_shape(c, rounded_inside(x0 - 2, y0 - 2, x0 + w + 2, y0 + h + 2, 7), (x0 - 2, y0 - 2, x0 + w + 2, y0 + h + 2),
               lambda x, y: (92, 70, 38))  # bronze rim
    fill_shape(c, plate, (x0, y0, x0 + w, y0 + h), enamel)
    bevel_box(c, x0 + 1, y0 + 1, x0 + w - 1, y0 + h - 1, depth=1, light=1.35, dark=0.8)
    # A thin navy rule inside the rim.
    for x in range(x0 + 4, x0 + w - 4):
        c.blend(x, y0 + 3, (30, 42, 84), 0.8)
        c.blend(x, y0 + h - 4, (30, 42, 84), 0.8)
    for y in range(y0 + 3, y0 + h - 3):
        c.blend(x0 + 4, y, (30, 42, 84), 0.8)
        c.blend(x0 + w - 5, y, (30, 42, 84), 0.8)
    letter(c, text, x0 + (w - tw) // 2, y0 + (h - 7 * scale) // 2, scale, (28, 38, 80), relief=(255, 252, 240))
    for sx in (x0 + 9, x0 + w - 9):
        rivet(c, sx, y0 + h / 2, 2.6, (150, 120, 70))


def red_cross(c, cx, cy, arm, reach):
    """A Geneva cross on a white roundel, embossed."""
    fill_shape(c, lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= (reach + 10) ** 2,
               (cx - reach - 12, cy - reach - 12, cx + reach + 12, cy + reach + 12),
               lambda x, y: (226, 222, 212), samples=3)
    fill_shape(c, lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= (reach + 7) ** 2,
               (cx - reach - 9, cy - reach - 9, cx + reach + 9, cy + reach + 9),
               lambda x, y: (250, 249, 244), samples=3)

    def inside(px, py, grow=0.0):
        dx, dy = abs(px - cx), abs(py - cy)
        return (dx <= arm + grow and dy <= reach + grow) or (dy <= arm + grow and dx <= reach + grow)
    bbox = (cx - reach - 4, cy - reach - 4, cx + reach + 5, cy + reach + 5)
    fill_shape(c, lambda px, py: inside(px - 2, py - 2), bbox, lambda x, y: (190, 186, 176), samples=3)

    def paint(x, y):
        t = ((x - cx) + (y - cy)) / (reach * 4)
        g = (hash01(x, y, 5) - 0.5) * 10
        base = mix((224, 44, 48), (160, 18, 26), t + 0.5)
        return (base[0] + g, base[1] + g * 0.4, base[2] + g * 0.4)
    fill_shape(c, inside, bbox, paint, samples=4)
    # Highlight the upper and left edges of each arm, darken the lower and right.
    for y in range(int(cy - reach) - 1, int(cy + reach) + 2):
        for x in range(int(cx - reach) - 1, int(cx + reach) + 2):
            if inside(x + 0.5, y + 0.5) and not inside(x + 0.5, y - 1.5):
                c.blend(x, y, (246, 130, 126), 0.7)
            elif inside(x + 0.5, y + 0.5) and not inside(x - 1.5, y + 0.5):
                c.blend(x, y, (240, 112, 110), 0.6)
            elif inside(x + 0.5, y + 0.5) and not inside(x + 0.5, y + 2.5):
                c.blend(x, y, (110, 10, 16), 0.6)
            elif inside(x + 0.5, y + 0.5) and not inside(x + 2.5, y + 0.5):
                c.blend(x, y, (120, 12, 18), 0.6)


def banner_centre():
    w = 838
    c = Canvas(w, BANNER_H)
    outer = 290  # width of each outer panel; the middle one takes the rest
    post = FRAME  # uprights between the panels
    left_x1 = FRAME + outer
    mid_x0 = left_x1 + post
    mid_x1 = w - FRAME - outer - post
    right_x0 = mid_x1 + post
    hull_panel(c, FRAME, left_x1, 21, port_phase=FRAME + 30)
    hull_panel(c, right_x0, w - FRAME, 22, port_phase=right_x0 + 30)
    # Middle panel: plain white with the cross.
    for y in range(FRAME, BANNER_H - FRAME):
        for x in range(mid_x0, mid_x1):
            g = (hash01(x, y, 31) - 0.5) * 5
            c.set(x, y, (HULL_WHITE[0] + g, HULL_WHITE[1] + g, HULL_WHITE[2] + g))
    banner_frame_rows(c, 41)
    ys = range(FRAME, BANNER_H - FRAME)
    steel_rows(c, 0, FRAME, ys, 42)
    steel_rows(c, w - FRAME, w, ys, 43)
    steel_rows(c, left_x1, mid_x0, ys, 44)
    steel_rows(c, mid_x1, right_x0, ys, 45)
    # Light and shadow on the uprights, then recess every panel into the frame.
    for x0, x1 in ((0, FRAME), (left_x1, mid_x0), (mid_x1, right_x0), (w - FRAME, w)):
        bevel_box(c, x0, FRAME - 1, x1, BANNER_H - FRAME + 1, depth=1, light=1.2, dark=0.6)
    for x0, x1 in ((FRAME, left_x1), (mid_x0, mid_x1), (right_x0, w - FRAME)):
        inset_box(c, x0, FRAME, x1, BANNER_H - FRAME)
    # Rivets along the frame.
    for x in range(14, w - 8, 23):
        rivet(c, x + 0.5, FRAME / 2, 1.8, STEEL)
        rivet(c, x + 0.5, BANNER_H - FRAME / 2, 1.8, STEEL)
    for x0, x1 in ((0, FRAME), (left_x1, mid_x0), (mid_x1, right_x0), (w - FRAME, w)):
        for y in range(24, BANNER_H - 16, 23):
            rivet(c, (x0 + x1) / 2, y + 0.5, 1.8, STEEL)
    red_cross(c, (mid_x0 + mid_x1) / 2, BANNER_H / 2, arm=15, reach=50)
    band_mid = (BAND_TOP + BAND_BOTTOM) // 2
    name_plate(c, "SOLMERAND", (FRAME + left_x1) // 2, band_mid)
    name_plate(c, "ZEZUZI", (right_x0 + w - FRAME) // 2, band_mid)
    return c


def banner_side(seed):
    """276px of hull that repeats outwards from the centre piece; symmetric, so
    it serves either side."""
    w = 276
    c = Canvas(w, BANNER_H)
    hull_panel(c, 0, w, seed, port_phase=23)
    banner_frame_rows(c, seed + 1)
    for x in range(11, w, 23):
        rivet(c, x + 0.5, FRAME / 2, 1.8, STEEL)
        rivet(c, x + 0.5, BANNER_H - FRAME / 2, 1.8, STEEL)
    for x in range(w):
        c.shade(x, FRAME, 0.7)
        c.shade(x, BANNER_H - FRAME - 1, 1.15)
    return c


# The frame of the list: 936 wide, edges 48 deep, a hole for the 840px panel.
FRAME_W, EDGE, SIDE_H = 936, 48, 100
TAN = (196, 164, 112)


def list_frame():
    """The whole frame as one picture; the four border images are cut from it.
    The sides vary only across their width so that stretching them is seamless."""
    w, h = FRAME_W, EDGE * 2 + SIDE_H
    c = Canvas(w, h)
    radius = 14
    outside = rounded_inside(0, 0, w, h, radius)
    hx0, hy0, hx1, hy1 = EDGE, EDGE, w - EDGE, h - EDGE  # the hole
    for y in range(h):
        side_rows = hy0 <= y < hy1
        for x in range(w):
            if hx0 <= x < hx1 and hy0 <= y < hy1:
                continue
            cov = coverage(outside, x, y, 4)
            if not cov:
                continue
            # Distance across the moulding, 0 at the outer edge, 1 at the hole.
            dl, dr, dt, db = x + 0.5, w - x - 0.5, y + 0.5, h - y - 0.5
            if side_rows and (x < hx0 or x >= hx1):
                across = dl if x < hx0 else dr
                facing = "left" if x < hx0 else "right"
                grain = hash01(x, 0, 61) - 0.5  # brushed along the side
            else:
                across = dt if y < hy0 else db
                facing = "top" if y < hy0 else "bottom"
                # In the corners the nearer outer edge decides (a mitre).
                if x < hx0 and dl < across:
                    across, facing = dl, "left"
                elif x >= hx1 and dr < across:
                    across, facing = dr, "right"
                grain = (hash01(0, y, 62) - 0.5) if facing in ("top", "bottom") else (hash01(x, 0, 61) - 0.5)
            t = across / EDGE
            # A rounded moulding: brightest a third of the way in.
            lift = math.cos((t - 0.33) * math.pi * 0.9)
            tone = 118 + 62 * lift + grain * 14
            if facing in ("top", "left"):
                tone += 8
            # Outer lip and the step down into the panel.
            if across < 2:
                tone += 40 if facing in ("top", "left") else -55
            elif across < 3:
                tone += 20 if facing in ("top", "left") else -30
            if EDGE - across < 2.5:
                tone += -60 if facing in ("top", "left") else 45
            colour = (tone - 3, tone, tone + 4)
            # The thin tan line, 6px from the hole.
            inner = EDGE - across
            if 5.5 <= inner < 7:
                colour = TAN
            elif 7 <= inner < 8:
                colour = mix(colour, (60, 50, 40), 0.35)  # its shadow
            alpha = 255 * cov
            c.set(x, y, colour, alpha)
    # Rivets in the four corners.
    for cx, cy in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22)):
        rivet(c, cx, cy, 4.2, (170, 172, 176))
    return c


def list_borders():
    frame = list_frame()
    h = frame.height
    return {
        "crew_list_border_top.png": frame.crop(0, 0, FRAME_W, EDGE),
        "crew_list_border_bottom.png": frame.crop(0, h - EDGE, FRAME_W, EDGE),
        "crew_list_border_left.png": frame.crop(0, EDGE, EDGE, SIDE_H),
        "crew_list_border_right.png": frame.crop(FRAME_W - EDGE, EDGE, EDGE, SIDE_H),
    }


def parchment():
    """Cream paper with mottling, fibres and darker, aged edges."""
    w, h = 800, 1155
    c = Canvas(w, h)
    paper = (240, 228, 196)
    aged = (196, 164, 112)
    mottle = fractal_rows(w, h, [160, 64, 24, 8], seed=91)
    for y in range(h):
        m = next(mottle)
        ey = min(y, h - 1 - y) / h
        for x in range(w):
            ex = min(x, w - 1 - x) / w
            edge = max(0.0, 1 - min(ex * 9, ey * 12)) ** 2  # darker towards the edges
            t = 0.18 + m[x] * 0.32 + edge * 0.55
            t = 0 if t < 0 else 1 if t > 1 else t
            col = mix(paper, aged, t)
            g = (hash01(x >> 1, y >> 1, 92) - 0.5) * 8
            c.set(x, y, (col[0] + g, col[1] + g, col[2] + g * 0.8))
    # Fibres: short faint strokes.
    for n in range(900):
        x = hash01(n, 1, 93) * w
        y = hash01(n, 2, 93) * h
        angle = hash01(n, 3, 93) * math.pi
        length = 6 + hash01(n, 4, 93) * 22
        dark = hash01(n, 5, 93) < 0.5
        for s in range(int(length)):
            px = int(x + math.cos(angle) * s)
            py = int(y + math.sin(angle) * s)
            if 0 <= px < w and 0 <= py < h:
                c.shade(px, py, 0.95 if dark else 1.06)
    return c


def button_face(face_top, face_bottom, border, seed):
    w, h = 90, 58
    c = Canvas(w, h)
    plate = rounded_inside(0, 0, w, h, 4)
    for y in range(h):
        for x in range(w):
            cov = coverage(plate, x, y, 4)
            if not cov:
                continue
            t = y / (h - 1)
            col = mix(face_top, face_bottom, t)
            g = (hash01(x, y, seed) - 0.5) * 7 + (hash01(x // 6, y // 2, seed + 1) - 0.5) * 5
            col = (col[0] + g, col[1] + g, col[2] + g)
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 1:
                col = border
            elif edge < 2:
                # Inner bevel: light at the top and left, dark at the bottom and right.
                col = mix(col, (255, 255, 240), 0.45) if (x <= 1 or y <= 1) else mix(col, (0, 0, 0), 0.3)
            elif edge < 4 and (x < 4 or y < 4):
                col = mix(col, (255, 255, 240), 0.12)
            c.set(x, y, col, 255 * cov)
    return c


def favicon():
    """ICO with one 16 x 16 32-bit BMP image: a red cross on a transparent ground."""
    size = 16
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            arm_v = 5 <= x <= 10 and 1 <= y <= 14
            arm_h = 5 <= y <= 10 and 1 <= x <= 14
            if arm_v or arm_h:
                edge = not ((5 <= x - 1 <= 10 and 1 <= y <= 14) or (5 <= y <= 10 and 1 <= x - 1 <= 14)) or \
                    not ((5 <= x <= 10 and 1 <= y - 1 <= 14) or (5 <= y - 1 <= 10 and 1 <= x <= 14))
                colour = (236, 70, 70) if edge else (204, 24, 32)
                low = not ((5 <= x + 1 <= 10 and 1 <= y <= 14) or (5 <= y <= 10 and 1 <= x + 1 <= 14)) or \
                    not ((5 <= x <= 10 and 1 <= y + 1 <= 14) or (5 <= y + 1 <= 10 and 1 <= x <= 14))
                if low and not edge:
                    colour = (150, 12, 20)
                row.append(colour + (255,))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    and_mask = b""
    for row in reversed(pixels):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        and_mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = info + xor + and_mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def main(argv):
    page = argv[1] if len(argv) > 1 else PAGE
    images = os.path.join(page, "images")
    os.makedirs(os.path.join(images, "game"), exist_ok=True)
    outputs = {
        "images/crew_list.png": banner_centre,
        "images/crew_list_left.png": lambda: banner_side(51),
        "images/crew_list_right.png": lambda: banner_side(53),
        "images/game/deck_button.png": lambda: button_face((232, 214, 170), (206, 184, 136), (70, 52, 30), 101),
        "images/game/deck_button_hover.png": lambda: button_face((150, 150, 92), (112, 112, 62), (48, 46, 22), 102),
        "images/list_bg.png": parchment,
        "images/background.png": background,
    }
    for name, image in list_borders().items():
        outputs["images/" + name] = (lambda i=image: i)
    for name, draw in outputs.items():
        write_file(os.path.join(page, name), draw().png())
    write_file(os.path.join(page, "favicon.ico"), favicon())
    return 0


def write_file(path, data):
    """Replaces the file in one step, so that a build running meanwhile never
    picks up half an image (the bundler skips dotfiles such as the temporary one)."""
    folder, name = os.path.split(path)
    tmp = os.path.join(folder, "." + name + ".tmp")
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
