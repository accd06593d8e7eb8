#!/usr/bin/env python3
"""Draws the program's own icon set: ids 1 to 64 and 85, each a 32 x 32
icon of 16 colours, written as iconNN.ico beside this script, and the
resource script icons.rc that compiles them into the program.

Run it again after changing a picture: python3 make_icons.py
"""
import math
import os
import struct

W = H = 32
T = None  # transparent

# The 16 colours of the standard palette, by name.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)


class Picture:
    def __init__(self):
        self.p = [[T] * W for _ in range(H)]

    def px(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.p[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Filled rectangle, both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.px(x, y0, c)
            self.px(x, y1, c)
        for y in range(y0, y1 + 1):
            self.px(x0, y, c)
            self.px(x1, y, c)

    def box(self, x0, y0, x1, y1, inside, edge=BLACK):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.px(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def poly(self, points, c, edge=None):
        """Filled polygon (even-odd rule, pixel centres)."""
        for y in range(H):
            yc = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(W):
                    if a <= x + 0.5 < b:
                        self.px(x, y, c)
        if edge is not None:
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                self.line(round(ax), round(ay), round(bx), round(by), edge)

    def disc(self, cx, cy, r, c, edge=None):
        for y in range(H):
            for x in range(W):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    self.px(x, y, edge if edge is not None and d > r - 1 else c)

    def ring(self, cx, cy, r0, r1, c):
        for y in range(H):
            for x in range(W):
                if r0 <= math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= r1:
                    self.px(x, y, c)


# ------------------------------------------------------------ pieces

def page(p, x0=6, y0=2, x1=25, y1=29, fold=6, paper=WHITE, lines=True):
    """A sheet of paper with its top right corner folded down."""
    p.poly([(x0, y0), (x1 - fold + 1, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1), (x0, y1 + 1)], paper)
    p.line(x0, y0, x1 - fold, y0, BLACK)
    p.line(x0, y0, x0, y1, BLACK)
    p.line(x0, y1, x1, y1, BLACK)
    p.line(x1, y0 + fold, x1, y1, BLACK)
    p.line(x1 - fold, y0, x1, y0 + fold, BLACK)
    p.fill(x1 - fold, y0 + 1, x1 - fold, y0 + fold, BLACK)
    p.line(x1 - fold, y0 + fold, x1 - 1, y0 + fold, BLACK)
    p.poly([(x1 - fold + 1, y0 + 1), (x1, y0 + fold), (x1 - fold + 1, y0 + fold)], SILVER)
    if lines:
        for y in range(y0 + fold + 3, y1 - 2, 3):
            p.line(x0 + 3, y, x1 - 4 if y % 2 else x1 - 7, y, GREY)


def window(p, x0, y0, x1, y1, title=NAVY, body=WHITE):
    p.box(x0, y0, x1, y1, body)
    p.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 4, title)
    p.fill(x1 - 4, y0 + 2, x1 - 2, y0 + 3, SILVER)


def folder(p, open_=False):
    back = [(2, 8), (11, 8), (13, 6), (2, 6)]
    p.poly([(2, 6), (11, 6), (13, 8), (29, 8), (29, 27), (2, 27)], OLIVE, BLACK)
    if open_:
        p.fill(5, 10, 26, 24, WHITE)
        p.frame(5, 10, 26, 24, GREY)
        for y in (13, 16, 19):
            p.line(8, y, 22, y, GREY)
        p.poly([(6, 14), (31, 14), (27, 28), (1, 28)], YELLOW, BLACK)
    else:
        p.poly([(2, 11), (29, 11), (29, 27), (2, 27)], YELLOW, BLACK)
        p.line(3, 12, 28, 12, WHITE)
    del back


def drive_body(p, y0=11, y1=22, colour=SILVER):
    p.poly([(4, y0), (27, y0), (30, y0 + 3), (30, y1), (1, y1), (1, y0 + 3)], colour, BLACK)
    p.line(2, y0 + 3, 29, y0 + 3, WHITE)
    p.line(2, y1 - 1, 29, y1 - 1, GREY)


def arrow_right(p, x, y, c=BLACK):
    for i in range(4):
        p.line(x + i, y - 3 + i, x + i, y + 3 - i, c)


def gear(p, cx, cy, r, c):
    for k in range(8):
        a = k * math.pi / 4
        p.fill(round(cx + math.cos(a) * r) - 1, round(cy + math.sin(a) * r) - 1,
               round(cx + math.cos(a) * r) + 1, round(cy + math.sin(a) * r) + 1, c)
    p.disc(cx, cy, r - 0.5, c, BLACK)
    p.disc(cx, cy, r / 2.5, WHITE, BLACK)


def menu_panel(p, highlighted):
    """A small menu: entries with icons and labels, one highlighted, and a submenu arrow."""
    p.box(3, 2, 27, 29, SILVER)
    p.line(4, 3, 26, 3, WHITE)
    p.line(4, 3, 4, 28, WHITE)
    colours = [RED, GREEN, BLUE, OLIVE, PURPLE]
    for i, c in enumerate(colours):
        y = 5 + i * 5
        if i == highlighted:
            p.fill(5, y - 1, 25, y + 3, NAVY)
        p.fill(7, y, 9, y + 2, c)
        p.line(12, y + 1, 21 - (i % 2) * 3, y + 1, WHITE if i == highlighted else BLACK)
    arrow_right(p, 23, 5 + highlighted * 5 + 1, WHITE)


# ------------------------------------------------------------ the pictures

def icon_file(p):  # 7: a file whose type has no icon
    page(p)


def icon_batch(p):  # 8: a batch file: a console with a prompt
    page(p, lines=False)
    p.box(3, 12, 22, 28, BLACK)
    p.fill(4, 13, 21, 15, NAVY)
    p.line(6, 19, 8, 21, WHITE)
    p.line(8, 21, 6, 23, WHITE)
    p.line(10, 23, 14, 23, LIME)
    p.line(6, 26, 18, 26, GREY)


def icon_program(p):  # 9: a program
    window(p, 2, 4, 29, 27)
    p.fill(5, 11, 12, 17, TEAL)
    p.fill(15, 11, 26, 12, GREY)
    p.fill(15, 15, 23, 16, GREY)
    p.fill(5, 21, 26, 22, GREY)


def icon_default(p):  # 1: an entry without an icon of its own
    window(p, 3, 5, 28, 26, title=TEAL)
    p.poly([(15.5, 10), (22, 16.5), (15.5, 23), (9, 16.5)], YELLOW, BLACK)


def icon_dialog(p):  # 46: a dialog box
    window(p, 2, 5, 29, 26, title=NAVY, body=SILVER)
    p.disc(9.5, 15.5, 5, WHITE, BLUE)
    p.fill(9, 12, 10, 12, BLUE)
    p.fill(9, 14, 10, 18, BLUE)
    p.line(15, 13, 26, 13, BLACK)
    p.line(15, 16, 24, 16, BLACK)
    p.box(17, 20, 26, 24, SILVER)
    p.line(18, 21, 25, 21, WHITE)


def icon_sheet(p):  # 45: the sheet behind a document type's icon
    p.box(0, 0, 27, 31, WHITE)
    p.line(1, 1, 26, 1, SILVER)
    for y in range(4, 30, 3):
        p.line(2, y, 25, y, CYAN)
    p.line(4, 1, 4, 30, RED)


def icon_program_own(p):  # 85: the program itself
    p.box(2, 2, 24, 29, SILVER)
    p.fill(3, 3, 23, 6, NAVY)
    for i, c in enumerate([RED, GREEN, BLUE, YELLOW]):
        y = 9 + i * 5
        if i == 1:
            p.fill(3, y - 1, 23, y + 3, TEAL)
        p.fill(5, y, 7, y + 2, c)
        p.line(10, y + 1, 19, y + 1, WHITE if i == 1 else BLACK)
    p.poly([(19, 16), (19, 30), (22, 27), (25, 31), (27, 30), (24, 26), (28, 26)], WHITE, BLACK)


def icon_drive_fixed(p):  # 37: a fixed disk
    drive_body(p)
    p.fill(24, 17, 26, 18, LIME)
    p.line(5, 17, 14, 17, GREY)


def icon_drive_floppy(p):  # 38: a removable disk
    p.poly([(3, 3), (26, 3), (29, 6), (29, 29), (3, 29)], NAVY, BLACK)
    p.box(9, 3, 22, 11, SILVER)
    p.fill(17, 5, 19, 9, NAVY)
    p.box(6, 16, 26, 29, WHITE)
    for y in (19, 22, 25):
        p.line(8, y, 24, y, GREY)


def icon_drive_cd(p):  # 39: a compact disc
    p.disc(16, 16, 14, SILVER, BLACK)
    p.ring(16, 16, 8, 10, CYAN)
    p.ring(16, 16, 10, 12, MAGENTA)
    p.disc(16, 16, 4, WHITE, BLACK)
    p.disc(16, 16, 1.5, T)
    p.line(20, 5, 25, 8, WHITE)


def icon_drive_network(p):  # 40: a network drive
    drive_body(p, 5, 16)
    p.fill(24, 11, 26, 12, LIME)
    p.fill(15, 17, 16, 24, BLACK)
    p.fill(4, 24, 27, 25, BLACK)
    p.box(12, 22, 19, 27, TEAL)


def icon_drive_ram(p):  # 41: a RAM disk
    p.box(1, 9, 30, 22, GREEN)
    for x in (4, 13, 22):
        p.box(x, 11, x + 6, 17, BLACK, GREY)
    for x in range(3, 29, 2):
        p.fill(x, 20, x, 22, YELLOW)


def icon_drive_generic(p):  # 42 and others of the drive kinds
    drive_body(p, colour=GREY)
    p.fill(24, 17, 26, 18, RED)


def archive(p, open_):
    if open_:
        p.poly([(4, 3), (27, 3), (27, 11), (4, 11)], OLIVE, BLACK)  # the lid, raised
        p.fill(8, 8, 23, 16, WHITE)
        p.frame(8, 8, 23, 16, GREY)
    p.box(3, 13 if open_ else 7, 28, 28, OLIVE)
    top = 13 if open_ else 7
    p.fill(4, top + 1, 27, top + 3, YELLOW)
    p.fill(14, top, 17, 28, MAROON)
    p.fill(13, top + 6, 18, top + 10, SILVER)
    p.frame(13, top + 6, 18, top + 10, BLACK)
    if not open_:
        p.line(3, 12, 28, 12, BLACK)


def icon_folder_closed(p):  # 13
    folder(p, False)


def icon_folder_open(p):  # 15
    folder(p, True)


def icon_menu_selected(p):  # 12: a menu file, drawn selected
    menu_panel(p, 1)


def icon_menu(p):  # 14: a menu file
    menu_panel(p, 99)


def icon_end(p):  # 3: leave the program
    p.box(8, 3, 24, 29, MAROON)
    p.fill(10, 5, 22, 29, BLACK)
    p.poly([(10, 5), (18, 8), (18, 29), (10, 29)], OLIVE, BLACK)
    p.fill(15, 17, 16, 18, YELLOW)


def icon_end_selected(p):  # 16
    icon_end(p)
    arrow_right(p, 25, 16, RED)


def icon_more(p):  # 5: the overflow entry
    for y in (8, 16):
        p.poly([(8, y), (24, y), (16, y + 8)], NAVY, BLACK)


def icon_info(p):  # 6
    p.disc(16, 16, 13, WHITE, BLUE)
    p.fill(15, 8, 17, 10, BLUE)
    p.fill(15, 13, 17, 24, BLUE)
    p.fill(13, 13, 14, 13, BLUE)


def icon_config(p):  # 17
    gear(p, 16, 16, 10, GREY)


def icon_reboot(p, c=GREEN):  # 18, 19
    p.ring(16, 16, 8, 12, c)
    p.fill(14, 2, 19, 9, T)
    p.poly([(19, 1), (19, 11), (13, 6)], c, BLACK)


def icon_command(p):  # 20: an internal command
    p.poly([(18, 2), (7, 18), (15, 18), (12, 30), (25, 12), (17, 12), (21, 2)], YELLOW, BLACK)


def icon_divider(p):  # 22
    p.fill(2, 14, 29, 14, GREY)
    p.fill(2, 15, 29, 15, WHITE)


def icon_divider_column(p):  # 23
    p.fill(15, 2, 15, 29, GREY)
    p.fill(16, 2, 16, 29, WHITE)


def icon_batch_menu(p, selected=False):  # 24, 25
    page(p, 9, 6, 28, 30)
    page(p, 3, 1, 22, 25)
    if selected:
        arrow_right(p, 25, 8, RED)


def icon_tasks(p, selected=False):  # 26, 27
    window(p, 8, 2, 29, 18, title=GREY)
    window(p, 2, 12, 23, 29, title=BLUE if selected else NAVY)


def icon_run(p, selected=False):  # 30, 31
    window(p, 2, 6, 29, 25, body=SILVER)
    p.box(5, 14, 21, 18, WHITE)
    p.box(23, 14, 27, 18, SILVER)
    if selected:
        p.line(7, 16, 15, 16, BLACK)


def icon_icons(p):  # 34: a list of icons
    for i, c in enumerate([RED, GREEN, BLUE, YELLOW]):
        x = 3 + (i % 2) * 15
        y = 3 + (i // 2) * 15
        p.box(x, y, x + 11, y + 11, c)


def icon_screens(p):  # 36: virtual screens
    p.box(1, 4, 30, 27, BLACK)
    for col in range(2):
        for row in range(2):
            x = 3 + col * 14
            y = 6 + row * 11
            p.box(x, y, x + 11, y + 8, TEAL if col == row == 0 else GREY, SILVER)


def icon_dustbin(p):  # 43
    p.fill(7, 5, 24, 7, GREY)
    p.frame(7, 5, 24, 7, BLACK)
    p.fill(13, 3, 18, 4, BLACK)
    p.poly([(8, 9), (24, 9), (22, 29), (10, 29)], SILVER, BLACK)
    for x in (12, 16, 20):
        p.line(x, 11, x - (x - 16) // 4, 27, GREY)


def icon_help(p):  # 44
    p.disc(16, 16, 13, YELLOW, BLACK)
    for (x0, y0, x1, y1) in [(12, 7, 19, 8), (10, 9, 12, 11), (19, 9, 21, 13), (16, 14, 20, 15), (15, 16, 17, 19),
                             (15, 22, 17, 24)]:
        p.fill(x0, y0, x1, y1, NAVY)


def icon_printer(p):  # 47
    p.box(8, 3, 23, 13, WHITE)
    p.box(2, 12, 29, 24, SILVER)
    p.box(7, 20, 24, 29, WHITE)
    p.fill(25, 15, 26, 16, LIME)


def icon_clipboard(p):  # 48
    p.box(5, 4, 26, 30, OLIVE)
    p.box(8, 8, 23, 28, WHITE)
    p.box(11, 2, 20, 6, SILVER)
    for y in (12, 16, 20, 24):
        p.line(10, y, 21, y, GREY)


def icon_archive_closed(p):  # 56
    archive(p, False)


def icon_archive_open(p):  # 57
    archive(p, True)


def plain(n):
    """A plain tile for the icons that no entry shows by meaning."""
    colours = [TEAL, NAVY, PURPLE, GREEN, MAROON, OLIVE, BLUE, GREY]

    def draw(p):
        c = colours[n % len(colours)]
        p.box(4, 4, 27, 27, c)
        p.frame(6, 6, 25, 25, SILVER)
        p.fill(14, 14, 17, 17, WHITE)
    return draw


DESIGNS = {
    1: icon_default, 3: icon_end, 5: icon_more, 6: icon_info, 7: icon_file, 8: icon_batch,
    9: icon_program, 12: icon_menu_selected, 13: icon_folder_closed, 14: icon_menu,
    15: icon_folder_open, 16: icon_end_selected, 17: icon_config, 18: icon_reboot,
    19: lambda p: icon_reboot(p, RED), 20: icon_command, 22: icon_divider, 23: icon_divider_column,
    24: icon_batch_menu, 25: lambda p: icon_batch_menu(p, True), 26: lambda p: icon_tasks(p, True),
    27: icon_tasks, 30: lambda p: icon_run(p, True), 31: icon_run, 34: icon_icons, 36: icon_screens,
    37: icon_drive_fixed, 38: icon_drive_floppy, 39: icon_drive_cd, 40: icon_drive_network,
    41: icon_drive_ram, 42: icon_drive_generic, 43: icon_dustbin, 44: icon_help, 45: icon_sheet,
    46: icon_dialog, 47: icon_printer, 48: icon_clipboard,
    56: icon_archive_closed, 57: icon_archive_open, 85: icon_program_own,
}
IDS = list(range(1, 65)) + [85]


# ------------------------------------------------------------ the file format

def ico_bytes(picture):
    """A .ico file of one 32 x 32 image with 4 bits per pixel and its mask."""
    rows = []
    mask_rows = []
    for y in reversed(range(H)):  # bottom-up
        row = bytearray()
        mask = bytearray()
        for x in range(0, W, 2):
            a = picture.p[y][x]
            b = picture.p[y][x + 1]
            row.append(((a or 0) << 4) | (b or 0))
        for x in range(0, W, 8):
            bits = 0
            for i in range(8):
                if picture.p[y][x + i] is None:
                    bits |= 0x80 >> i
            mask.append(bits)
        rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    xor = b"".join(rows)
    andm = b"".join(mask_rows)
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 4, 0, len(xor) + len(andm), 0, 0, 16, 0)
    image = header + palette + xor + andm
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", W, H, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


# The drag pictures (several items, and the copy, move, no-drop and link
# overlays) are drawn by hand for drag and drop (resources/strings_dragdrop.rc).
DRAWN_FOR_DRAGGING = {49, 58, 59, 60, 61}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = [
        "// The program's own icon set (\"INTERNAL_ICON\"): ids 1 to 64 and 85, each",
        "// 32 x 32 in 16 colours; 49 and 58 to 61 are the drag pictures of",
        "// strings_dragdrop.rc. Written by make_icons.py; do not edit by hand.",
    ]
    for n in IDS:
        if n in DRAWN_FOR_DRAGGING:
            continue
        p = Picture()
        DESIGNS.get(n, plain(n))(p)
        name = "icon%02d.ico" % n
        with open(os.path.join(here, name), "wb") as f:
            f.write(ico_bytes(p))
        lines.append("%d ICON \"resources/icons/%s\"" % (n, name))
    with open(os.path.join(here, "icons.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
