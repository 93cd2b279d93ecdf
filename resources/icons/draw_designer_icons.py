#!/usr/bin/env python3
"""Draws the pictures of the designer window as XPM files into this folder: the tool-bar
buttons and palette glyphs (16 x 16), the band titles' collapse glyphs (9 x 9) and the status
line's logo (16 x 16).

The same pen, palette and motifs as the preview's icons (draw_icons.py), so both windows look
like one program. designer/widgets/designer_icons.cpp names each file. Run it again after changing a
drawing; the output depends on nothing but this file and draw_icons.py.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing but the pictures lands in this folder
import draw_icons as base  # noqa: E402
from draw_icons import Icon, sheet, text_lines, magnifier  # noqa: E402


class Transposed(Icon):
    """Draws into another icon with x and y swapped: the vertical alignment pictures are the
    horizontal ones turned over the diagonal."""

    def __init__(self, target):
        self.px = target.px

    def dot(self, x, y, c):
        Icon.dot(self, y, x, c)


def art(i, x0, y0, rows):
    # A small picture given row by row; '.' leaves the pixel as it is.
    for dy, row in enumerate(rows):
        for dx, c in enumerate(row):
            if c != '.':
                i.dot(x0 + dx, y0 + dy, c)


def dashed_box(i, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1, 2):
        i.dot(x, y0, c)
        i.dot(x, y1, c)
    for y in range(y0, y1 + 1, 2):
        i.dot(x0, y, c)
        i.dot(x1, y, c)


def ellipse(i, x0, y0, x1, y1, edge, inside=None):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    rx, ry = (x1 - x0) / 2 + 0.5, (y1 - y0) / 2 + 0.5
    inner = lambda x, y, s: ((x - cx) / (rx - s)) ** 2 + ((y - cy) / (ry - s)) ** 2 <= 1
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if inner(x, y, 0):
                i.dot(x, y, inside if inside and inner(x, y, 1) else edge)


def plus(i, cx, cy, c='n'):
    # A thick plus sign centred between pixels cx, cx + 1 (and cy, cy + 1).
    i.fill(cx - 2, cy, cx + 3, cy + 1, c)
    i.fill(cx, cy - 2, cx + 1, cy + 3, c)


def cog(i, cx, cy, body, teeth, hole, c='b'):
    # A toothed wheel: eight teeth round a body, a hole in the middle.
    import math
    for y in range(base.SIZE):
        for x in range(base.SIZE):
            dx, dy = x - cx, y - cy
            d = (dx * dx + dy * dy) ** 0.5
            angle = math.degrees(math.atan2(dy, dx)) % 45
            tooth = d <= teeth and (angle < 12 or angle > 33)
            if d <= hole:
                i.dot(x, y, 'w')
            elif d <= body or tooth:
                i.dot(x, y, c)


def report_page(i, x0=2, y0=0, x1=13, y1=15):
    # A report form: a page with a blue title band over lines of text.
    sheet(i, x0, y0, x1, y1)
    i.fill(x0 + 2, y0 + 2, x1 - 2, y0 + 3, 'b')
    text_lines(i, x0 + 2, x1 - 2, range(y0 + 6, y1 - 1, 2))


def pencil(i):
    # A pencil from the lower left to the upper right, its point at (1, 14).
    for d in range(0, 9):
        i.dot(4 + d, 11 - d, 'y')
        i.dot(5 + d, 11 - d, 'y')
        i.dot(4 + d, 12 - d, 'o')
        i.dot(5 + d, 12 - d, 'o')
        i.dot(3 + d, 11 - d, 'o')
    i.dot(13, 2, 'r')
    i.dot(14, 2, 'r')
    i.dot(13, 1, 'r')
    i.dot(14, 3, 'r')
    i.dot(2, 13, 'w')
    i.dot(3, 13, 'w')
    i.dot(3, 12, 'w')
    i.dot(4, 13, 'w')
    i.dot(1, 14, 'k')
    i.dot(2, 14, 'k')
    i.dot(1, 13, 'k')


# --- The standard bar ---------------------------------------------------------------------

def draw_new_report(i):
    report_page(i, 1, 0, 12, 15)
    i.fill(8, 8, 15, 15, ' ')
    plus(i, 11, 11)


def draw_wizard_report(i):
    report_page(i, 1, 3, 11, 15)
    # A magic wand with a star at its tip.
    i.line(6, 14, 12, 8, 'k')
    i.line(7, 14, 13, 8, 'k')
    art(i, 9, 0, ['...y...',
                  '...y...',
                  '.yyyyy.',
                  '..yyy..',
                  '..y.y..',
                  '.y...y.'])
    i.dot(15, 8, 'y')
    i.dot(8, 5, 'y')


def draw_preview(i):
    report_page(i, 1, 0, 12, 15)
    magnifier(i, 9, 9, 3)


def draw_cut(i):
    i.line(4, 0, 9, 8, 'k')
    i.line(5, 0, 10, 8, 'g')
    i.line(11, 0, 6, 8, 'k')
    i.line(10, 0, 5, 8, 'g')
    i.disc(4.5, 11.5, 2.5, 'r')
    i.disc(10.5, 11.5, 2.5, 'r')


def draw_copy(i):
    sheet(i, 1, 1, 9, 11)
    text_lines(i, 3, 7, [3, 5, 7, 9])
    sheet(i, 6, 4, 14, 15)
    text_lines(i, 8, 12, [6, 8, 10, 12])


def draw_paste(i):
    i.box(1, 2, 11, 15, 'o', 'y')
    i.box(4, 0, 8, 3, 'k', 'l')
    sheet(i, 6, 6, 14, 15)
    text_lines(i, 8, 12, [8, 10, 12])


def draw_delete(i):
    # A waste bin with its lid.
    i.fill(6, 0, 9, 0, 'k')
    i.fill(1, 1, 14, 2, 'k')
    i.box(3, 3, 12, 15, 'k', 'l')
    for x in (5, 8, 10):
        i.line(x, 5, x, 13, 'g')


def two_boxes(i, blue_in_front):
    # The selected (blue) object and another; the one drawn last is in front.
    back = lambda: i.box(1, 1, 9, 9, 'g', 'w')
    front = lambda: i.box(6, 6, 14, 14, 'k', 'b')
    for part in ((back, front) if blue_in_front else (front, back)):
        part()


def draw_front(i):
    two_boxes(i, True)
    # An arrow up the side: it comes forward.
    art(i, 11, 0, ['..k..', '.kkk.', 'kkkkk', '..k..', '..k..'])


def draw_back(i):
    two_boxes(i, False)
    art(i, 11, 0, ['..k..', '..k..', 'kkkkk', '.kkk.', '..k..'])


def four_objects(i, selected):
    corners = ((2, 2), (9, 2), (2, 9), (9, 9))
    for n, (x0, y0) in enumerate(corners):
        if n in selected:
            i.box(x0, y0, x0 + 4, y0 + 4, 'b', 'b')
        else:
            i.box(x0, y0, x0 + 4, y0 + 4, 'g', 'w')


def draw_select_all(i):
    dashed_box(i, 0, 0, 15, 15, 'k')
    four_objects(i, {0, 1, 2, 3})


def draw_unselect_all(i):
    four_objects(i, set())


def draw_invert_selection(i):
    dashed_box(i, 0, 0, 15, 15, 'k')
    four_objects(i, {0, 3})


def draw_preferences(i):
    cog(i, 7.5, 7.5, 5, 7.4, 2.2)


def draw_report_properties(i):
    report_page(i, 1, 0, 12, 15)
    i.fill(8, 8, 15, 15, ' ')
    cog(i, 11.5, 11.5, 2.6, 4.3, 1)


def draw_groups(i):
    # A group header and footer (green) round the detail bands, joined by a bracket.
    i.box(3, 0, 15, 3, 'k', 'n')
    i.box(5, 5, 15, 7, 'g', 'w')
    i.box(5, 8, 15, 10, 'g', 'w')
    i.box(3, 12, 15, 15, 'k', 'n')
    i.line(1, 1, 1, 14, 'k')
    i.dot(2, 1, 'k')
    i.dot(2, 14, 'k')


def draw_explorer(i):
    # A tree: a root and its children, each followed by its name.
    i.box(0, 0, 4, 4, 'k', 'y')
    i.line(2, 5, 2, 13, 'g')
    for y in (7, 13):
        i.line(3, y, 5, y, 'g')
        i.box(6, y - 2, 10, y + 2, 'k', 'c')
        i.line(12, y, 15, y, 'k')
    i.line(6, 2, 15, 2, 'k')


def draw_inspector(i):
    # A two-column grid of properties and their values.
    i.box(0, 0, 15, 15, 'k', 'w')
    i.fill(1, 1, 14, 3, 'b')
    i.fill(1, 4, 6, 14, 'l')
    i.line(7, 4, 7, 14, 'g')
    for y in (7, 10, 13):
        i.line(1, y, 14, y, 'g')
    for y in (5, 8, 11):
        i.line(2, y, 5, y, 'k')
        i.line(9, y, 12, y, 'b')


# --- The font bar -------------------------------------------------------------------------

def draw_bold(i):
    art(i, 3, 2, ['kkkkkkk..',
                  '.kkk..kkk',
                  '.kkk..kkk',
                  '.kkk..kkk',
                  '.kkkkkkk.',
                  '.kkk..kkk',
                  '.kkk..kkk',
                  '.kkk..kkk',
                  '.kkk..kkk',
                  'kkkkkkkk.'])


def draw_italic(i):
    art(i, 3, 2, ['....kkkkk',
                  '.....kk..',
                  '.....kk..',
                  '....kk...',
                  '....kk...',
                  '...kk....',
                  '...kk....',
                  '..kk.....',
                  '..kk.....',
                  'kkkkk....'])


def draw_underline(i):
    art(i, 3, 1, ['kkkk.kkkk',
                  '.kk...kk.',
                  '.kk...kk.',
                  '.kk...kk.',
                  '.kk...kk.',
                  '.kk...kk.',
                  '.kk...kk.',
                  '.kkk.kkk.',
                  '..kkkkk..'])
    i.fill(2, 13, 13, 14, 'k')


def justified(i, where):
    for n, y in enumerate(range(2, 14, 2)):
        width = 14 if n % 2 == 0 else 9
        x0 = {'left': 1, 'center': 1 + (14 - width) // 2, 'right': 15 - width}[where]
        i.line(x0, y, x0 + width - 1, y, 'k')


def draw_left_justify(i):
    justified(i, 'left')


def draw_center_justify(i):
    justified(i, 'center')


def draw_right_justify(i):
    justified(i, 'right')


# The colour buttons paint the colour under these glyphs: rows 12 to 15 stay empty.

def draw_back_color(i):
    # A tipped paint bucket pouring blue.
    art(i, 0, 0, ['......kk........',
                  '.....k..k.......',
                  '....k....k......',
                  '...kbbbbbbk.....',
                  '..kwwwwwwwbk....',
                  '.kwwwwwwwwwbk...',
                  '..kwwwwwwwwkbb..',
                  '...kwwwwwwk.bbb.',
                  '....kwwwwk..bbb.',
                  '.....kwwk...bbb.',
                  '......kk.....b..'])


def draw_frame_color(i):
    # A pen drawing a line.
    pencil(i)
    i.fill(12, 12, 15, 15, ' ')
    i.fill(0, 12, 15, 15, ' ')
    for d in range(0, 9):
        i.dot(3 + d, 10 - d, 'o')
        i.dot(4 + d, 10 - d, 'y')
        i.dot(5 + d, 10 - d, 'y')
        i.dot(6 + d, 10 - d, 'o')
    i.fill(1, 10, 3, 11, 'k')


def draw_font_color(i):
    art(i, 2, 0, ['....kkk.....',
                  '....kkk.....',
                  '...kk.kk....',
                  '...kk.kk....',
                  '..kk...kk...',
                  '..kk...kk...',
                  '.kkkkkkkkk..',
                  '.kk.....kk..',
                  'kk.......kk.',
                  'kk.......kk.',
                  'kkk.....kkk.'])


# --- The frame bar ------------------------------------------------------------------------

def frame_with_edge(i, edge):
    dashed_box(i, 2, 2, 13, 13, 'g')
    x0, y0, x1, y1 = {'top': (1, 1, 14, 2), 'left': (1, 1, 2, 14),
                      'bottom': (1, 13, 14, 14), 'right': (13, 1, 14, 14)}[edge]
    i.fill(x0, y0, x1, y1, 'k')


def draw_top_line(i):
    frame_with_edge(i, 'top')


def draw_left_line(i):
    frame_with_edge(i, 'left')


def draw_bottom_line(i):
    frame_with_edge(i, 'bottom')


def draw_right_line(i):
    frame_with_edge(i, 'right')


def draw_line_type(i):
    # Lines one, two and three pixels wide, and a dashed one.
    i.line(1, 1, 14, 1, 'k')
    i.fill(1, 4, 14, 5, 'k')
    i.fill(1, 8, 14, 10, 'k')
    for x in range(1, 15, 4):
        i.fill(x, 13, x + 1, 14, 'k')


# --- The alignment bar: boxes against a line ----------------------------------------------
# Each is drawn horizontally; its vertical twin is the same drawing turned over the diagonal.

def object_box(i, x0, y0, x1, y1):
    i.box(x0, y0, x1, y1, 'b', 'c')


def align_left(i):
    object_box(i, 3, 2, 13, 6)
    object_box(i, 3, 9, 9, 13)
    i.line(1, 0, 1, 15, 'k')


def align_right(i):
    object_box(i, 2, 2, 12, 6)
    object_box(i, 6, 9, 12, 13)
    i.line(14, 0, 14, 15, 'k')


def align_centre(i):
    object_box(i, 2, 2, 13, 6)
    object_box(i, 4, 9, 11, 13)
    i.line(7, 0, 7, 15, 'k')
    i.line(8, 0, 8, 15, 'k')


def window(i):
    i.box(0, 0, 15, 15, 'k', 'w')
    i.fill(1, 1, 14, 3, 'b')


def pointers_in(i, first, last, across):
    # Two wedges pointing in from the ends of a window's client area, between first and last
    # along the bar and centred on across.
    for d in range(3):
        i.line(first + d, across - 2 + d, first + d, across + 3 - d, 'k')
        i.line(last - d, across - 2 + d, last - d, across + 3 - d, 'k')


def space_equally(i):
    for x0, y0, y1 in ((1, 2, 9), (6, 5, 12), (11, 1, 7)):
        object_box(i, x0, y0, x0 + 3, y1)
    # Equal gaps, marked under the boxes.
    for x in (3, 8):
        i.line(x, 14, x + 4, 14, 'r')
        i.line(x, 13, x, 15, 'r')
        i.line(x + 4, 13, x + 4, 15, 'r')


def draw_align_left(i):
    align_left(i)


def draw_align_h_center(i):
    align_centre(i)


def draw_align_h_win_center(i):
    window(i)
    object_box(i, 6, 6, 9, 13)
    pointers_in(i, 2, 13, 9)


def draw_align_h_space(i):
    space_equally(i)


def draw_align_right(i):
    align_right(i)


def draw_align_top(i):
    align_left(Transposed(i))


def draw_align_v_center(i):
    align_centre(Transposed(i))


def draw_align_v_win_center(i):
    # The window keeps its title bar on top; the box and wedges below it are turned.
    window(i)
    object_box(i, 3, 8, 12, 10)
    pointers_in(Transposed(i), 4, 14, 7)


def draw_align_v_space(i):
    space_equally(Transposed(i))


def draw_align_bottom(i):
    align_right(Transposed(i))


# --- The element palette ------------------------------------------------------------------

def draw_arrow(i):
    art(i, 4, 0, ['k.........',
                  'kk........',
                  'kwk.......',
                  'kwwk......',
                  'kwwwk.....',
                  'kwwwwk....',
                  'kwwwwwk...',
                  'kwwwwwwk..',
                  'kwwwwwwwk.',
                  'kwwwwkkkkk',
                  'kwwkwwk...',
                  'kwk.kwwk..',
                  'kk...kwwk.',
                  'k....kwwk.',
                  '......kwwk',
                  '.......kk.'])


def draw_band(i):
    # A band strip under its blue title, and a plus: add a band.
    i.box(0, 1, 15, 9, 'k', 'w')
    i.fill(1, 2, 14, 3, 'b')
    text_lines(i, 2, 9, [6])
    i.fill(8, 8, 15, 15, ' ')
    plus(i, 11, 11)


def draw_label(i):
    # "Ab": a text.
    art(i, 0, 3, ['...kk...........',
                  '...kk.....kk....',
                  '..kkkk....kk....',
                  '..k..k....kk....',
                  '.kk..kk...kkkkk.',
                  '.kkkkkk...kk..kk',
                  '.kk..kk...kk..kk',
                  'kk....kk..kk..kk',
                  'kk....kk..kkkkk.'])


def draw_expression(i):
    # A sum sign: a value computed from an expression.
    art(i, 2, 1, ['kkkkkkkkkkk',
                  'kk.......kk',
                  '.kk.......k',
                  '..kk.......',
                  '...kk......',
                  '....kk.....',
                  '...kk......',
                  '..kk.......',
                  '.kk.......k',
                  'kk.......kk',
                  'kkkkkkkkkkk'])


def draw_system_data(i):
    # A clock: the date, time, page number and other values the system knows.
    i.disc(7.5, 7.5, 7, 'k', 'w')
    for x, y in ((7, 1), (8, 1), (7, 14), (8, 14), (1, 7), (1, 8), (14, 7), (14, 8)):
        i.dot(x, y, 'k')
    i.line(7, 3, 7, 8, 'k')
    i.line(8, 8, 11, 8, 'k')
    i.dot(8, 7, 'r')
    i.dot(7, 8, 'k')


def draw_image(i):
    i.box(0, 1, 15, 14, 'k', 'c')
    i.disc(11, 5, 1.6, 'y', 'y')
    i.triangle(((1, 13), (6, 6), (11, 13)), 'n')
    i.triangle(((7, 13), (11, 9), (14, 13)), 'n')


def draw_line(i):
    i.line(1, 14, 14, 1, 'k')
    i.line(2, 14, 14, 2, 'k')
    i.line(1, 13, 13, 1, 'k')


def draw_rectangle(i):
    i.box(1, 3, 14, 12, 'k', 'c')


def draw_ellipse(i):
    ellipse(i, 0, 3, 15, 12, 'k', 'c')


def draw_barcode(i):
    widths = 'k.kk.k..kkk.k.kk'
    for x, c in enumerate(widths):
        if c == 'k':
            i.line(x, 1, x, 11, 'k')
    text_lines(i, 1, 14, [14])


def draw_rich_text(i):
    # Formatted text: a bold heading, coloured words, an indented line.
    sheet(i, 0, 0, 15, 15)
    i.fill(2, 2, 9, 3, 'k')
    i.line(2, 6, 6, 6, 'r')
    i.line(8, 6, 13, 6, 'k')
    i.line(2, 9, 8, 9, 'k')
    i.line(10, 9, 13, 9, 'b')
    i.line(4, 12, 13, 12, 'n')
    i.line(4, 13, 13, 13, 'n')


def draw_generic_control(i):
    # An object of no picture of its own: a dashed frame with its eight sizing handles.
    dashed_box(i, 2, 2, 13, 13, 'g')
    for x in (1, 7, 13):
        for y in (1, 7, 13):
            if (x, y) != (7, 7):
                i.fill(x, y, x + 1, y + 1, 'k')


# --- The band titles and the status line --------------------------------------------------

def tree_box(i):
    i.box(0, 0, 8, 8, 'g', 'w')
    i.line(2, 4, 6, 4, 'k')


def draw_tree_minus(i):
    tree_box(i)


def draw_tree_plus(i):
    tree_box(i)
    i.line(4, 2, 4, 6, 'k')


def draw_logo(i):
    report_page(i, 1, 0, 12, 15)
    pencil(i)


# name: (drawing, what it shows, width and height)
ICONS = {
    'designer_new_report': (draw_new_report, 'a report page and a plus: a new report'),
    'designer_wizard_report': (draw_wizard_report, 'a report page and a magic wand: a new report by the wizard'),
    'designer_open_report': (base.draw_open, 'an open folder: open a report'),
    'designer_save_report': (base.draw_save, 'a disk: save the report'),
    'designer_print': (base.draw_print, 'a printer: print the report'),
    'designer_preview': (draw_preview, 'a report page under a magnifier: preview'),
    'designer_cut': (draw_cut, 'scissors: cut'),
    'designer_copy': (draw_copy, 'two sheets: copy'),
    'designer_paste': (draw_paste, 'a sheet on a clipboard: paste'),
    'designer_delete': (draw_delete, 'a waste bin: delete'),
    'designer_bring_to_front': (draw_front, 'the blue object in front and an arrow up: bring to front'),
    'designer_send_to_back': (draw_back, 'the blue object behind and an arrow down: send to back'),
    'designer_select_all': (draw_select_all, 'four selected objects in a frame: select all'),
    'designer_unselect_all': (draw_unselect_all, 'four plain objects: unselect all'),
    'designer_invert_selection': (draw_invert_selection, 'two of four objects selected: invert the selection'),
    'designer_preferences': (draw_preferences, 'a cog: the designer preferences'),
    'designer_report_properties': (draw_report_properties, 'a report page and a cog: report properties'),
    'designer_groups': (draw_groups, 'a group header and footer round bands: the group list'),
    'designer_explorer': (draw_explorer, 'a tree: the explorer'),
    'designer_inspector': (draw_inspector, 'a grid of properties: the object inspector'),
    'designer_about': (base.draw_about, 'an i in a blue circle: about'),
    'designer_close': (base.draw_close, 'a red cross: close the designer'),
    'designer_bold': (draw_bold, 'a bold B'),
    'designer_italic': (draw_italic, 'a slanted I'),
    'designer_underline': (draw_underline, 'an underlined U'),
    'designer_left_justify': (draw_left_justify, 'lines flush left'),
    'designer_center_justify': (draw_center_justify, 'centred lines'),
    'designer_right_justify': (draw_right_justify, 'lines flush right'),
    'designer_back_color': (draw_back_color, 'a paint bucket: the fill colour'),
    'designer_frame_color': (draw_frame_color, 'a pencil: the line colour'),
    'designer_font_color': (draw_font_color, 'a letter A: the text colour'),
    'designer_top_line': (draw_top_line, 'a frame with its top edge drawn'),
    'designer_left_line': (draw_left_line, 'a frame with its left edge drawn'),
    'designer_bottom_line': (draw_bottom_line, 'a frame with its bottom edge drawn'),
    'designer_right_line': (draw_right_line, 'a frame with its right edge drawn'),
    'designer_line_type': (draw_line_type, 'lines of three widths and a dashed one: the line type'),
    'designer_align_left': (draw_align_left, 'boxes against a line on the left'),
    'designer_align_h_center': (draw_align_h_center, 'boxes centred on a vertical line'),
    'designer_align_h_win_center': (draw_align_h_win_center, 'a box centred across a window'),
    'designer_align_h_space': (draw_align_h_space, 'three boxes with equal gaps across'),
    'designer_align_right': (draw_align_right, 'boxes against a line on the right'),
    'designer_align_top': (draw_align_top, 'boxes hanging from a line at the top'),
    'designer_align_v_center': (draw_align_v_center, 'boxes centred on a horizontal line'),
    'designer_align_v_win_center': (draw_align_v_win_center, 'a box centred down a window'),
    'designer_align_v_space': (draw_align_v_space, 'three boxes with equal gaps down'),
    'designer_align_bottom': (draw_align_bottom, 'boxes standing on a line at the bottom'),
    'designer_arrow': (draw_arrow, 'a mouse pointer: select and move'),
    'designer_band': (draw_band, 'a band strip and a plus: add a band'),
    'designer_label': (draw_label, 'the letters Ab: a label'),
    'designer_expression': (draw_expression, 'a sum sign: an expression'),
    'designer_system_data': (draw_system_data, 'a clock: system data'),
    'designer_image': (draw_image, 'a landscape: a picture'),
    'designer_line': (draw_line, 'a slanted line'),
    'designer_rectangle': (draw_rectangle, 'a rectangle'),
    'designer_ellipse': (draw_ellipse, 'an ellipse'),
    'designer_barcode': (draw_barcode, 'bars: a bar code'),
    'designer_rich_text': (draw_rich_text, 'lines in several styles: formatted text'),
    'designer_object': (draw_generic_control, 'a frame with sizing handles: any object'),
    'designer_tree_minus': (draw_tree_minus, 'a boxed minus: collapse', 9, 9),
    'designer_tree_plus': (draw_tree_plus, 'a boxed plus: expand', 9, 9),
    'designer_logo': (draw_logo, 'a report page and a pencil: the designer'),
}


if __name__ == '__main__':
    # Into this folder, or the folder given (the tests compare the two).
    here = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for icon_name, (function, text, *size) in ICONS.items():
        base.write(icon_name, function, text, here, *size, script='draw_designer_icons.py')
