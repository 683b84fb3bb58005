#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Trelvane's icons as XPM files: the six 24 x 24 toolbar images on the image list's
light-grey mask colour, the two 32 x 32 sixteen-colour dialog icons and the address box's two
16 x 16 signs of the connection's security on a transparent ground.
Draws the application's icon too, a compass needle over a globe in a rounded square: an SVG and
anti-aliased PNGs at the sizes of the hicolor theme, under data/icons/hicolor.

Run from the repository's root: python3 tools/draw_icons.py (the standard library is enough).

The icons it draws are part of Trelvane and share its licence, GPL-3.0-or-later (COPYING).
"""
import math
import os
import struct
import zlib


class Canvas:
    def __init__(self, size, ground):
        self.size = size
        self.px = [[ground] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def fill(self, inside, c):
        for y in range(self.size):
            for x in range(self.size):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r0, r1, c, arc=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not r0 <= d <= r1:
                return False
            if arc is None:
                return True
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            lo, hi = arc
            return lo <= a <= hi if lo <= hi else a >= lo or a <= hi
        self.fill(inside, c)

    def polygon(self, pts, c):
        def inside(x, y):
            hit = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.fill(inside, c)

    def line(self, x0, y0, x1, y1, w, c):
        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2
        self.fill(inside, c)

    def rect(self, x0, y0, x1, y1, c):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, c)

    def outline(self, c, edge, ground):
        """Draws edge around every pixel of colour c that touches the ground."""
        todo = []
        for y in range(self.size):
            for x in range(self.size):
                if self.px[y][x] == ground:
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        nx, ny = x + dx, y + dy
                        if 0 <= nx < self.size and 0 <= ny < self.size and self.px[ny][nx] == c:
                            todo.append((x, y))
                            break
        for x, y in todo:
            self.px[y][x] = edge

    def xpm(self, name, palette):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char *%s[] = {' % name,
                 '"%d %d %d 1",' % (self.size, self.size, len(used))]
        lines += ['"%s c %s",' % (c, palette[c]) for c in used]
        lines += ['"%s"%s' % (''.join(row), ',' if i < self.size - 1 else '')
                  for i, row in enumerate(self.px)]
        lines.append('};')
        return '\n'.join(lines) + '\n'


TOOLBAR = {'.': '#C0C0C0', 'k': '#000000', 'b': '#1E5AC8', 'B': '#6EA0F0', 'r': '#C81E1E',
           'R': '#F05050', 'w': '#FFFFFF', 'g': '#1E9632', 'G': '#64D278', 'y': '#F0E6B4',
           'o': '#B45A28', 'O': '#DC8C50', 'd': '#505050', 's': '#8C8C8C', 'c': '#A0DCF0',
           'C': '#3C8CB4', 'n': '#6E4628'}


def arrow(left):
    c = Canvas(24, '.')
    pts = [(3, 12), (12, 3), (12, 8), (21, 8), (21, 16), (12, 16), (12, 21)]
    if not left:
        pts = [(24 - x, y) for x, y in pts]
    c.polygon(pts, 'B')
    c.outline('B', 'b', '.')
    return c


def stop():
    c = Canvas(24, '.')
    c.disc(12, 12, 10.5, 'r')
    c.disc(12, 12, 9, 'R')
    c.line(8, 8, 16, 16, 2.6, 'w')
    c.line(16, 8, 8, 16, 2.6, 'w')
    return c


def refresh():
    c = Canvas(24, '.')
    c.rect(4, 2, 17, 21, 'w')
    c.outline('w', 'd', '.')
    for y in (6, 9, 12, 15, 18):
        c.rect(6, y, 15, y, 's')
    c.ring(13, 13, 5, 7.5, 'g', (20, 170))
    c.ring(13, 13, 5, 7.5, 'g', (200, 350))
    c.polygon([(19, 14), (23, 14), (21, 17)], 'G')
    c.polygon([(3, 12), (7, 12), (5, 9)], 'G')
    return c


def home():
    c = Canvas(24, '.')
    c.polygon([(12, 2), (23, 12), (1, 12)], 'r')
    c.outline('r', 'n', '.')
    c.rect(4, 12, 19, 22, 'y')
    c.outline('y', 'n', '.')
    c.rect(10, 15, 13, 22, 'O')
    c.rect(15, 14, 17, 16, 'c')
    return c


def search():
    c = Canvas(24, '.')
    c.disc(10, 10, 8.5, 'C')
    c.disc(10, 10, 7, 'c')
    c.polygon([(6, 5), (11, 4), (12, 8), (8, 11), (5, 9)], 'G')
    c.polygon([(12, 11), (15, 12), (14, 16), (11, 15)], 'G')
    c.ring(14, 14, 4.2, 5.6, 'k')
    c.disc(14, 14, 4.2, 'w')
    c.line(18, 18, 22.5, 22.5, 3, 'o')
    return c


SIXTEEN = {' ': 'None', 'k': '#000000', 'y': '#FFFF00', 'Y': '#808000', 'c': '#00FFFF',
           'C': '#008080', 'w': '#FFFFFF', 's': '#808080', 'S': '#C0C0C0', 'b': '#0000FF',
           'B': '#000080', 'r': '#FF0000'}


def light_bulb():
    c = Canvas(32, ' ')
    c.polygon([(16, 0), (31, 16), (16, 31), (1, 16)], 'c')
    c.polygon([(16, 2), (29, 16), (16, 29), (3, 16)], ' ')
    c.disc(16, 12, 8, 'y')
    c.polygon([(11, 16), (21, 16), (19, 22), (13, 22)], 'y')
    c.outline('y', 'Y', ' ')
    c.rect(13, 22, 19, 26, 's')
    for y in (23, 25):
        c.rect(13, y, 19, y, 'S')
    c.rect(15, 6, 17, 15, 'k')
    c.rect(15, 18, 17, 20, 'k')
    return c


def about():
    c = Canvas(32, ' ')
    c.disc(16, 16, 14, 'b')
    c.disc(16, 16, 12.5, 'c')
    c.ring(16, 16, 12.5, 14, 'B')
    c.polygon([(6, 10), (14, 6), (17, 12), (11, 17), (7, 15)], 'C')
    c.polygon([(18, 16), (25, 14), (26, 21), (20, 25)], 'C')
    c.rect(14, 12, 18, 25, 'w')
    c.disc(16, 8, 2.4, 'w')
    c.outline('w', 'k', 'c')
    return c


# The connection's signs in the address box: 16 x 16 on a transparent ground, drawn as they are
# (a theme's symbolic icons are SVGs, parsed and coloured anew at each change of the box's look).
SIGNS = {' ': 'None', 'k': '#2E3436', 'g': '#5E6A6F', 'y': '#F6C744', 'Y': '#B8860B'}


def padlock():
    c = Canvas(16, ' ')
    c.ring(8, 6.5, 2.3, 3.8, 'k', (0, 180))
    c.rect(4.2, 6.5, 5.6, 8, 'k')
    c.rect(10.4, 6.5, 11.8, 8, 'k')
    c.rect(2.5, 7.5, 13.5, 14.5, 'k')
    c.rect(3.5, 8.5, 12.5, 13.5, 'g')
    c.rect(7, 9.5, 9, 12.5, 'k')
    return c


def warning():
    c = Canvas(16, ' ')
    c.polygon([(8, 0.5), (15.5, 15), (0.5, 15)], 'Y')
    c.polygon([(8, 2.8), (13.8, 14), (2.2, 14)], 'y')
    c.rect(7, 5.5, 9, 9.5, 'k')
    c.rect(7, 11.5, 9, 12.5, 'k')
    return c


def write(path, canvas, name, palette):
    with open(path, 'w') as f:
        f.write(canvas.xpm(name, palette))


APP_ID = 'org.trelvane.Trelvane'
APP_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The application icon, in the units of a 256 x 256 canvas. The PNGs and the SVG are drawn from
# these same figures.
GROUND = (16, 16, 240, 240, 52)  # the rounded square: corners and radius
GROUND_TOP, GROUND_BOTTOM = '#3a86d0', '#1b4f93'
GLOBE = (128, 128, 84)
GLOBE_FILL, GRID = '#eef7fd', '#86bde9'
MERIDIAN = (34, 84)  # the central meridian's half axes
PARALLELS = (84, 128, 172)
NEEDLE_NORTH, NEEDLE_SOUTH, PIVOT = '#e0452b', '#1b3f6e', '#ffffff'
NEEDLE_LENGTH, NEEDLE_WIDTH, PIVOT_RADIUS = 60, 20, 8


def needle_halves():
    c = GLOBE[0]
    tip = NEEDLE_LENGTH / math.sqrt(2)
    side = NEEDLE_WIDTH / math.sqrt(2)
    left, right = (c - side, c - side), (c + side, c + side)
    return [(c + tip, c - tip), right, left], [(c - tip, c + tip), left, right]


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def sd_rounded_square(x, y):
    x0, y0, x1, y1, r = GROUND
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_ellipse(x, y, cx, cy, rx, ry):
    # A first-order distance: exact enough for the edge of a stroke.
    px, py = (x - cx) / rx, (y - cy) / ry
    k0 = math.hypot(px, py)
    k1 = math.hypot(px / rx, py / ry)
    return k0 * (k0 - 1) / k1 if k1 else -min(rx, ry)


def sd_segment(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def sd_polygon(x, y, pts):
    inside = False
    d = float('inf')
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        d = min(d, sd_segment(x, y, xi, yi, xj, yj))
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return -d if inside else d


def app_icon_layers(size):
    """The icon's layers, bottom first: (signed distance in units, colour at a height)."""
    cx, cy, r = GLOBE
    # Thin lines stay at least a pixel wide at the small sizes.
    grid = max(6.0, 1.1 * 256 / size)

    def ground_colour(y):
        t = max(0.0, min(1.0, (y - GROUND[1]) / (GROUND[3] - GROUND[1])))
        a, b = rgb(GROUND_TOP), rgb(GROUND_BOTTOM)
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))

    def on_globe(d):
        return lambda x, y: max(d(x, y), sd_circle(x, y, cx, cy, r))

    layers = [(sd_rounded_square, ground_colour),
              (lambda x, y: sd_circle(x, y, cx, cy, r), lambda y: rgb(GLOBE_FILL))]
    lines = [lambda x, y: abs(sd_ellipse(x, y, cx, cy, *MERIDIAN)) - grid / 2]
    for py in PARALLELS if size > 24 else (cy,):
        lines.append(lambda x, y, py=py: sd_segment(x, y, 0, py, 256, py) - grid / 2)
    layers += [(on_globe(d), lambda y: rgb(GRID)) for d in lines]
    north, south = needle_halves()
    layers += [(lambda x, y: sd_polygon(x, y, north), lambda y: rgb(NEEDLE_NORTH)),
               (lambda x, y: sd_polygon(x, y, south), lambda y: rgb(NEEDLE_SOUTH)),
               (lambda x, y: sd_circle(x, y, cx, cy, max(PIVOT_RADIUS, 256 / size)),
                lambda y: rgb(PIVOT))]
    return layers


def app_icon_png(size):
    unit = 256 / size
    layers = app_icon_layers(size)
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            x, y = (px + 0.5) * unit, (py + 0.5) * unit
            r = g = b = a = 0.0
            for distance, colour in layers:
                cover = max(0.0, min(1.0, 0.5 - distance(x, y) / unit))
                if cover <= 0:
                    continue
                cr, cg, cb = colour(y)
                # "over", premultiplied
                r, g, b = (cr * cover + r * (1 - cover), cg * cover + g * (1 - cover),
                           cb * cover + b * (1 - cover))
                a = cover + a * (1 - cover)
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def app_icon_svg():
    x0, y0, x1, y1, radius = GROUND
    cx, cy, r = GLOBE
    north, south = needle_halves()

    def points(pts):
        return ' '.join('%g,%g' % (round(x, 2), round(y, 2)) for x, y in pts)

    parallels = ''.join('M%g %gH%g' % (cx - r, py, cx + r) for py in PARALLELS)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Trelvane</title>
  <defs>
    <linearGradient id="ground" x1="0" y1="{y0}" x2="0" y2="{y1}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{GROUND_TOP}"/>
      <stop offset="1" stop-color="{GROUND_BOTTOM}"/>
    </linearGradient>
    <clipPath id="globe">
      <circle cx="{cx}" cy="{cy}" r="{r}"/>
    </clipPath>
  </defs>
  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{radius}" fill="url(#ground)"/>
  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{GLOBE_FILL}"/>
  <g clip-path="url(#globe)" fill="none" stroke="{GRID}" stroke-width="6">
    <ellipse cx="{cx}" cy="{cy}" rx="{MERIDIAN[0]}" ry="{MERIDIAN[1]}"/>
    <path d="{parallels}"/>
  </g>
  <polygon points="{points(north)}" fill="{NEEDLE_NORTH}"/>
  <polygon points="{points(south)}" fill="{NEEDLE_SOUTH}"/>
  <circle cx="{cx}" cy="{cy}" r="{PIVOT_RADIUS}" fill="{PIVOT}"/>
</svg>
"""


def write_app_icons(root):
    for size in APP_SIZES:
        folder = os.path.join(root, '%dx%d' % (size, size), 'apps')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, APP_ID + '.png'), 'wb') as f:
            f.write(app_icon_png(size))
    folder = os.path.join(root, 'scalable', 'apps')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, APP_ID + '.svg'), 'w') as f:
        f.write(app_icon_svg())


if __name__ == '__main__':
    icons = 'src/browser/icons'
    os.makedirs(icons, exist_ok=True)
    for name, canvas in (('back', arrow(True)), ('forward', arrow(False)), ('stop', stop()),
                         ('refresh', refresh()), ('home', home()), ('search', search())):
        write(os.path.join(icons, name + '.xpm'), canvas, name, TOOLBAR)
    for name, canvas in (('padlock', padlock()), ('warning', warning())):
        write(os.path.join(icons, name + '.xpm'), canvas, name, SIGNS)
    write('src/tips/lightbulb.xpm', light_bulb(), 'lightbulb', SIXTEEN)
    write('src/about/about.xpm', about(), 'about', SIXTEEN)
    write_app_icons('data/icons/hicolor')
