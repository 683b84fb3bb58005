#!/usr/bin/env python3
"""Draws Trelvane's icons as XPM files: the six 24 x 24 toolbar images on the image list's
light-grey mask colour, and the two 32 x 32 sixteen-colour dialog icons on a transparent ground.

Run from the repository's root: python3 tools/draw_icons.py
"""
import math
import os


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


def write(path, canvas, name, palette):
    with open(path, 'w') as f:
        f.write(canvas.xpm(name, palette))


if __name__ == '__main__':
    icons = 'src/browser/icons'
    os.makedirs(icons, exist_ok=True)
    for name, canvas in (('back', arrow(True)), ('forward', arrow(False)), ('stop', stop()),
                         ('refresh', refresh()), ('home', home()), ('search', search())):
        write(os.path.join(icons, name + '.xpm'), canvas, name, TOOLBAR)
    write('src/tips/lightbulb.xpm', light_bulb(), 'lightbulb', SIXTEEN)
    write('src/about/about.xpm', about(), 'about', SIXTEEN)
