#!/usr/bin/env python3
"""Draws the tool-bar icons of the preview window as 16 x 16 XPM files into this folder.

The window takes the desktop theme's icon where a standard name exists and these otherwise, so
every button has a picture with no theme at all. Run it again after changing a drawing; the
output depends on nothing but this file.
"""
import os

SIZE = 16
# One character per colour; the same palette for every icon, so they look like one set.
PALETTE = {
    ' ': 'None',
    'k': '#303030',  # outlines
    'g': '#8C8C8C',  # grey lines, text on paper
    'l': '#D8D8D8',  # light grey shading
    'w': '#FFFFFF',  # paper
    'b': '#2F6FBF',  # blue
    'c': '#A8CCF0',  # light blue (glass)
    'y': '#E8B830',  # yellow (folder)
    'o': '#B07C10',  # dark yellow
    'r': '#C8302C',  # red
    'n': '#3C9A3C',  # green
}


class Icon:
    def __init__(self):
        self.px = [[' '] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def box(self, x0, y0, x1, y1, edge, inside=None):
        if inside:
            self.fill(x0, y0, x1, y1, inside)
        for x in range(x0, x1 + 1):
            self.dot(x, y0, edge)
            self.dot(x, y1, edge)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, edge)
            self.dot(x1, y, edge)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, edge, inside=None):
        for y in range(SIZE):
            for x in range(SIZE):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if inside and d <= r - 0.5:
                    self.dot(x, y, inside)
                elif abs(d - r) < 0.6:
                    self.dot(x, y, edge)

    def triangle(self, points, c):
        # Filled, by testing pixel centres against the three edges.
        (ax, ay), (bx, by), (qx, qy) = points

        def side(px, py, x0, y0, x1, y1):
            return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)

        for y in range(SIZE):
            for x in range(SIZE):
                s1 = side(x, y, ax, ay, bx, by)
                s2 = side(x, y, bx, by, qx, qy)
                s3 = side(x, y, qx, qy, ax, ay)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.dot(x, y, c)


def sheet(i, x0=3, y0=1, x1=12, y1=14):
    i.box(x0, y0, x1, y1, 'k', 'w')


def text_lines(i, x0, x1, ys):
    for y in ys:
        i.line(x0, y, x1, y, 'g')


def magnifier(i, cx=6, cy=6, r=4, glass='c'):
    i.disc(cx, cy, r, 'k', glass)
    i.line(cx + 3, cy + 3, 14, 14, 'k')
    i.line(cx + 4, cy + 3, 14, 13, 'k')
    i.line(cx + 3, cy + 4, 13, 14, 'k')


def printer(i):
    i.box(4, 1, 11, 6, 'k', 'w')
    i.box(1, 6, 14, 11, 'k', 'l')
    i.dot(12, 8, 'n')
    i.box(4, 10, 11, 14, 'k', 'w')
    text_lines(i, 6, 9, [12])


def draw_print(i):
    printer(i)


def draw_printer_setup(i):
    printer(i)
    # A cog in the corner: the printer's settings.
    i.disc(12, 12, 3, 'b', 'b')
    for x, y in ((12, 8), (12, 15), (8, 12), (15, 12)):
        i.dot(x, y, 'b')
    i.fill(11, 11, 13, 13, 'w')
    i.dot(12, 12, 'b')


def draw_open(i):
    i.fill(1, 3, 6, 4, 'o')
    i.box(1, 4, 13, 13, 'o', 'y')
    i.triangle(((3, 7), (15, 7), (13, 13)), 'y')
    i.triangle(((3, 7), (1, 13), (13, 13)), 'y')
    i.line(3, 7, 15, 7, 'o')
    i.line(15, 7, 13, 13, 'o')
    i.line(1, 13, 13, 13, 'o')


def draw_save(i):
    i.box(1, 1, 14, 14, 'k', 'b')
    i.box(4, 1, 11, 6, 'k', 'w')
    i.fill(9, 2, 10, 5, 'k')
    i.box(3, 9, 12, 14, 'k', 'l')
    text_lines(i, 5, 10, [11])


def draw_find(i):
    sheet(i, 1, 1, 10, 14)
    text_lines(i, 3, 8, [3, 5, 7, 9, 11])
    magnifier(i, 9, 8, 3)


def draw_one_page(i):
    sheet(i, 4, 1, 11, 14)
    text_lines(i, 6, 9, [3, 5, 7, 9, 11])


def draw_zoom_100(i):
    magnifier(i, 6, 6, 5, 'w')
    # "1:1" inside the glass.
    i.line(4, 4, 4, 8, 'k')
    i.dot(3, 5, 'k')
    i.dot(6, 5, 'k')
    i.dot(6, 7, 'k')
    i.line(8, 4, 8, 8, 'k')
    i.dot(7, 5, 'k')


def draw_zoom_width(i):
    sheet(i, 3, 1, 12, 14)
    text_lines(i, 5, 10, [3, 11])
    # A double arrow from edge to edge.
    i.line(1, 7, 14, 7, 'b')
    i.line(1, 7, 3, 5, 'b')
    i.line(1, 7, 3, 9, 'b')
    i.line(14, 7, 12, 5, 'b')
    i.line(14, 7, 12, 9, 'b')


def draw_many_pages(i):
    for x0, y0 in ((1, 1), (9, 1), (1, 9), (9, 9)):
        i.box(x0, y0, x0 + 5, y0 + 5, 'k', 'w')
        text_lines(i, x0 + 2, x0 + 3, [y0 + 2, y0 + 4])


def draw_thumbnails(i):
    for y0 in (1, 6, 11):
        i.box(1, y0, 4, y0 + 3, 'k', 'w')
    sheet(i, 7, 1, 14, 14)
    text_lines(i, 9, 12, [3, 5, 7, 9, 11])


def draw_outlines(i):
    for y, indent in ((2, 1), (6, 4), (10, 4), (14, 1)):
        i.fill(indent, y - 1, indent + 1, y, 'b')
        i.line(indent + 3, y, 14, y, 'k')
    i.line(2, 3, 2, 10, 'g')


def draw_zoom_in(i):
    magnifier(i)
    i.line(4, 6, 8, 6, 'k')
    i.line(6, 4, 6, 8, 'k')


def draw_zoom_out(i):
    magnifier(i)
    i.line(4, 6, 8, 6, 'k')


def draw_lens(i):
    # A large glass on a handle, with a highlight: the magnifying lens window.
    i.disc(7, 7, 6, 'k', 'c')
    i.line(5, 3, 3, 5, 'w')
    i.line(6, 3, 3, 6, 'w')
    i.line(11, 11, 15, 15, 'o')
    i.line(12, 11, 15, 14, 'o')


def draw_margins(i):
    sheet(i, 2, 0, 13, 15)
    for x in range(3, 13, 2):
        i.dot(x, 2, 'b')
        i.dot(x, 13, 'b')
    for y in range(1, 15, 2):
        i.dot(4, y, 'b')
        i.dot(11, y, 'b')


def draw_grid(i):
    sheet(i, 1, 1, 14, 14)
    for v in (4, 7, 10):
        i.line(v, 2, v, 13, 'b')
        i.line(2, v, 13, v, 'b')


def draw_about(i):
    i.disc(7.5, 7.5, 7, 'b', 'b')
    i.fill(7, 3, 8, 4, 'w')
    i.fill(7, 6, 8, 12, 'w')
    i.dot(6, 6, 'w')
    i.fill(6, 12, 9, 12, 'w')


def draw_close(i):
    for d in (0, 1):
        i.line(2 + d, 2, 13, 13 - d, 'r')
        i.line(2, 2 + d, 13 - d, 13, 'r')
        i.line(13 - d, 2, 2, 13 - d, 'r')
        i.line(13, 2 + d, 2 + d, 13, 'r')


def draw_help(i):
    i.disc(7.5, 7.5, 7, 'n', 'n')
    # A question mark.
    i.fill(5, 3, 10, 3, 'w')
    i.fill(10, 4, 11, 6, 'w')
    i.fill(4, 4, 5, 5, 'w')
    i.fill(8, 7, 10, 7, 'w')
    i.fill(7, 8, 8, 9, 'w')
    i.fill(7, 11, 8, 12, 'w')


def arrow_right(i, x0):
    i.triangle(((x0, 3), (x0, 12), (x0 + 5, 7.5)), 'b')


def arrow_left(i, x0):
    i.triangle(((x0 + 5, 3), (x0 + 5, 12), (x0, 7.5)), 'b')


def draw_first(i):
    i.fill(3, 3, 4, 12, 'b')
    arrow_left(i, 5)


def draw_previous(i):
    arrow_left(i, 5)


def draw_next(i):
    arrow_right(i, 6)


def draw_last(i):
    arrow_right(i, 6)
    i.fill(11, 3, 12, 12, 'b')


ICONS = {
    'preview_printer_setup': (draw_printer_setup, 'a printer and a cog: printer set-up'),
    'preview_print': (draw_print, 'a printer: print'),
    'preview_open': (draw_open, 'an open folder: open a prepared report'),
    'preview_save': (draw_save, 'a disk: save the report'),
    'preview_find': (draw_find, 'a magnifier over a page of text: find text'),
    'preview_one_page': (draw_one_page, 'one whole page'),
    'preview_zoom_100': (draw_zoom_100, 'a magnifier showing 1:1: actual size'),
    'preview_zoom_width': (draw_zoom_width, 'a page and an arrow across it: fit to width'),
    'preview_many_pages': (draw_many_pages, 'four small pages: several pages'),
    'preview_thumbnails': (draw_thumbnails, 'small pages beside a page: thumbnails'),
    'preview_outlines': (draw_outlines, 'an indented list: outlines'),
    'preview_zoom_in': (draw_zoom_in, 'a magnifier with a plus: zoom in'),
    'preview_zoom_out': (draw_zoom_out, 'a magnifier with a minus: zoom out'),
    'preview_lens': (draw_lens, 'a large glass: the magnifying lens'),
    'preview_margins': (draw_margins, 'a page with dotted margins'),
    'preview_grid': (draw_grid, 'a page with a grid'),
    'preview_about': (draw_about, 'an i in a blue circle: about'),
    'preview_close': (draw_close, 'a red cross: close'),
    'preview_help': (draw_help, 'a question mark in a green circle: help'),
    'preview_first': (draw_first, 'a bar and an arrow to the left: first page'),
    'preview_previous': (draw_previous, 'an arrow to the left: previous page'),
    'preview_next': (draw_next, 'an arrow to the right: next page'),
    'preview_last': (draw_last, 'an arrow to the right and a bar: last page'),
}


def write(name, draw, description, folder, width=SIZE, height=SIZE, script='draw_icons.py'):
    # The XPM reader takes every quoted text for data, in comments too.
    assert '"' not in description, description
    icon = Icon()
    draw(icon)
    px = [row[:width] for row in icon.px[:height]]
    used = sorted({c for row in px for c in row}, key=lambda c: list(PALETTE).index(c))
    lines = ['/* XPM */', 'static char *%s[] = {' % name,
             '/* %s, drawn by %s */' % (description, script),
             '"%d %d %d 1",' % (width, height, len(used))]
    lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    rows = ['"%s"' % ''.join(row) for row in px]
    lines.append(',\n'.join(rows))
    lines.append('};')
    with open(os.path.join(folder, name + '.xpm'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for icon_name, (function, text) in ICONS.items():
        write(icon_name, function, text, here)
