#!/usr/bin/env python3
"""Draws every picture of resources/<module>/ as XPM in the 16-colour palette; run by hand."""

import math
import os

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")

# The classic 16-colour palette; ' ' is transparent (icons only).
PALETTE = {
    "k": "#000000", "m": "#800000", "G": "#008000", "o": "#808000",
    "n": "#000080", "p": "#800080", "t": "#008080", "s": "#C0C0C0",
    "g": "#808080", "r": "#FF0000", "l": "#00FF00", "y": "#FFFF00",
    "b": "#0000FF", "f": "#FF00FF", "c": "#00FFFF", "w": "#FFFFFF",
    " ": "None",
}
# Colours that stay visible on a greyed (disabled) button; the light ones fade into the face.
DARK = set("kmGonptgrbf")


class Canvas:
    def __init__(self, width, height, fill):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h and c != ".":
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def erase(self, x0, y0, x1, y1):
        """Gives pixels back to the background ('.' shows the face below)."""
        for y in range(max(y0, 0), min(y1, self.h - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.w - 1) + 1):
                self.px[y][x] = "."

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def sprite(self, x, y, rows):
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                self.put(x + i, y + j, c)

    def shape(self, inside, fill, outline):
        """Fills the pixels for which inside(x, y) holds and outlines its 4-connected edge."""
        for y in range(self.h):
            for x in range(self.w):
                if not inside(x, y):
                    continue
                edge = any(not inside(x + dx, y + dy)
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                self.put(x, y, outline if edge else fill)

    def ellipse(self, cx, cy, rx, ry, fill, outline):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
                   fill, outline)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        ident = "".join(ch if ch.isalnum() else "_" for ch in name)
        lines = ["/* XPM */", f"static const char* const {ident}_xpm[] = {{",
                 f'"{self.w} {self.h} {len(used)} 1",']
        lines += [f'"{c} c {PALETTE[c]}",' for c in used]
        lines += [f'"{"".join(row)}",' for row in self.px]
        lines[-1] = lines[-1].rstrip(",")
        lines.append("};")
        return "\n".join(lines) + "\n"


def save(module, name, canvas):
    folder = os.path.join(RESOURCES, module)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".xpm"), "w") as f:
        f.write(canvas.xpm(name))


# ---- Letters -------------------------------------------------------------------------------
BOLD = {  # 6 x 7, two-pixel strokes
    "K": ["xx..xx", "xx.xx.", "xxxx..", "xxx...", "xxxx..", "xx.xx.", "xx..xx"],
    "O": [".xxxx.", "xx..xx", "xx..xx", "xx..xx", "xx..xx", "xx..xx", ".xxxx."],
    "R": ["xxxxx.", "xx..xx", "xx..xx", "xxxxx.", "xxxx..", "xx.xx.", "xx..xx"],
    "V": ["xx..xx", "xx..xx", "xx..xx", "xx..xx", ".xxxx.", ".xxxx.", "..xx.."],
}
SMALL = {  # 5 high, one-pixel strokes
    "L": ["x...", "x...", "x...", "x...", "xxxx"],
    "I": ["x", "x", "x", "x", "x"],
    "S": [".xxx", "x...", ".xx.", "...x", "xxx."],
    "T": ["xxxxx", "..x..", "..x..", "..x..", "..x.."],
    "G": [".xxx", "x...", "x.xx", "x..x", ".xxx"],
    "O": [".xx.", "x..x", "x..x", "x..x", ".xx."],
    "A": [".x.", "x.x", "xxx", "x.x", "x.x"],
    "M": ["x...x", "xx.xx", "x.x.x", "x...x", "x...x"],
}


def text(canvas, x, y, word, colour, font, gap=1):
    for ch in word:
        glyph = font[ch]
        canvas.sprite(x, y, [row.replace("x", colour) for row in glyph])
        x += len(glyph[0]) + gap
    return x


def text_width(word, font, gap=1):
    return sum(len(font[ch][0]) for ch in word) + gap * (len(word) - 1)


# ---- Button contents, 24 x 24 on '.' (the face shows through) --------------------------------
def mallet(c, x, y, length, handle):
    """A wooden mallet: a head length pixels wide at (x, y), 7 high, and a handle below it."""
    r = x + length - 1
    c.fill(x + 1, y, r - 1, y, "k")
    c.fill(x + 1, y + 6, r - 1, y + 6, "k")
    c.fill(x, y + 1, x, y + 5, "k")
    c.fill(r, y + 1, r, y + 5, "k")
    c.fill(x + 1, y + 1, r - 1, y + 5, "m")
    c.fill(x + 2, y + 1, r - 2, y + 1, "r")
    c.fill(x + 1, y + 2, x + 1, y + 3, "r")
    c.put(x + 1, y + 1, "w")
    # the rings that hold the faces of the head
    c.fill(x + 3, y + 1, x + 3, y + 5, "k")
    c.fill(r - 3, y + 1, r - 3, y + 5, "k")
    hx = x + length // 2 - 2
    for j in range(y + 7, y + 7 + handle):
        c.sprite(hx, j, ["kyok"])
    c.sprite(hx, y + 7 + handle, ["kkkk"])


def job_content():
    c = Canvas(24, 24, ".")
    mallet(c, 3, 0, 18, 7)
    text(c, (24 - text_width("KOR", BOLD)) // 2, 16, "KOR", "b", BOLD)
    return c


def list_content():
    c = Canvas(24, 24, ".")
    c.fill(22, 5, 22, 23, "g")  # shadow
    c.fill(1, 23, 22, 23, "g")
    c.fill(0, 0, 21, 22, "w")
    c.frame(0, 0, 21, 22, "k")
    for j in range(5):  # the folded corner: cut away, and its flap turned down
        c.erase(17 + j + 1, j, 21, j)
        c.fill(17, j, 17 + j, j, "w")
        c.put(17 + j, j, "k")
        c.put(17, j, "k")
    c.fill(17, 4, 21, 4, "k")
    c.put(22, 4, "g")
    text(c, (22 - text_width("LIST", SMALL)) // 2, 6, "LIST", "r", SMALL)
    for row in (13, 16, 19):
        c.fill(3, row, 4, row, "n")
        c.fill(6, row, 18, row, "g")
    return c


POINTER = [
    "k..........",
    "kk.........",
    "kwk........",
    "kwwk.......",
    "kwwwk......",
    "kwwwwk.....",
    "kwwwwwk....",
    "kwwwwwwk...",
    "kwwwwwwwk..",
    "kwwwwwwwwk.",
    "kwwwwwkkkkk",
    "kwwkwwk....",
    "kwk.kwwk...",
    "kk..kwwk...",
    "k....kwwk..",
    ".....kwwk..",
    "......kk...",
]


def env_content():
    c = Canvas(24, 24, ".")
    mallet(c, 0, 1, 15, 8)
    c.sprite(12, 7, POINTER)
    return c


QUESTION = [
    "....xxxxxx....",
    "..xxxxxxxxxx..",
    ".xxxx....xxxx.",
    ".xxx......xxx.",
    ".xxx......xxx.",
    "..........xxx.",
    ".........xxxx.",
    "........xxxx..",
    ".......xxxx...",
    "......xxxx....",
    "......xxx.....",
    "......xxx.....",
    "......xxx.....",
    "..............",
    "..............",
    "......xxx.....",
    "......xxx.....",
    "......xxx.....",
]


def help_content():
    c = Canvas(24, 24, ".")
    x, y = 5, 3
    c.sprite(x + 1, y + 1, [row.replace("x", "n") for row in QUESTION])
    c.sprite(x, y, [row.replace("x", "b") for row in QUESTION])
    return c


def exit_content():
    c = Canvas(24, 24, ".")
    # the door frame and the daylight outside
    c.fill(1, 2, 14, 22, "k")
    c.fill(2, 3, 13, 22, "c")
    c.fill(2, 14, 13, 22, "l")
    c.fill(2, 13, 13, 13, "G")
    c.fill(0, 23, 15, 23, "k")
    # the door, swung open towards us on its right-hand hinge: its free edge looks taller
    for i, x in enumerate(range(14, 22)):
        top, bottom = 2 - (i * 2) // 7, 22 + (i + 3) // 7
        c.fill(x, top, x, bottom, "m")
        c.put(x, top, "k")
        c.put(x, bottom, "k")
    c.fill(14, 2, 14, 23, "k")
    c.fill(21, 0, 21, 23, "k")
    c.fill(15, 3, 15, 21, "r")
    c.fill(19, 11, 19, 13, "y")
    return c


# ---- Buttons: up, down, focus and disabled faces -----------------------------------------
def bevel_up():
    c = Canvas(32, 32, "s")
    c.frame(0, 0, 31, 31, "k")
    for p in (0, 31):  # rounded corners
        c.put(p, 0, "s")
        c.put(p, 31, "s")
    c.fill(1, 1, 29, 2, "w")
    c.fill(1, 1, 2, 29, "w")
    c.fill(1, 30, 30, 30, "g")
    c.fill(30, 1, 30, 30, "g")
    c.fill(2, 29, 29, 29, "g")
    c.fill(29, 2, 29, 29, "g")
    return c


def bevel_down():
    c = Canvas(32, 32, "s")
    c.frame(0, 0, 31, 31, "k")
    for p in (0, 31):
        c.put(p, 0, "s")
        c.put(p, 31, "s")
    c.fill(1, 1, 30, 1, "g")
    c.fill(1, 1, 1, 30, "g")
    return c


def greyed(content):
    """Dark pixels become grey with a white edge below right; light ones vanish into the face."""
    out = Canvas(24, 24, ".")
    dark = [[content.get(x, y) in DARK for x in range(24)] for y in range(24)]
    for y in range(24):
        for x in range(24):
            if dark[y][x]:
                out.put(x, y, "g")
            elif x > 0 and y > 0 and dark[y - 1][x - 1]:
                out.put(x, y, "w")
    return out


def buttons():
    contents = {"JOB": job_content, "LIST": list_content, "ENV": env_content,
                "HELP": help_content, "EXIT": exit_content}
    for name, draw in contents.items():
        content = draw()
        up = bevel_up()
        up.sprite(4, 4, content.px)
        save("kormain", name + "U", up)

        down = bevel_down()
        down.sprite(5, 5, content.px)
        save("kormain", name + "D", down)

        focus = bevel_up()
        focus.sprite(4, 4, content.px)
        for i in range(3, 29, 2):  # dotted focus rectangle
            for x, y in ((i, 3), (i + 1, 28), (3, i + 1), (28, i)):
                focus.put(x, y, "k")
        save("kormain", name + "F", focus)

        off = bevel_up()
        off.sprite(4, 4, greyed(content).px)
        save("kormain", name + "X", off)


# ---- Icons (transparent around the picture) -------------------------------------------------
def kormain_icon():
    c = Canvas(32, 32, " ")
    c.fill(2, 2, 30, 30, "k")  # shadow
    c.fill(1, 1, 29, 29, "t")
    c.frame(1, 1, 29, 29, "k")
    c.fill(2, 2, 28, 2, "c")
    c.fill(2, 2, 2, 28, "c")
    c.fill(3, 28, 28, 28, "n")
    c.fill(28, 3, 28, 28, "n")
    mallet(c, 6, 4, 18, 7)
    text(c, 15 - text_width("KOR", BOLD) // 2, 20, "KOR", "y", BOLD)
    return c


def korbord_icon():
    c = Canvas(32, 32, " ")
    c.fill(1, 5, 30, 27, "s")
    c.frame(0, 4, 31, 28, "k")
    c.fill(1, 5, 30, 9, "n")
    c.fill(2, 6, 5, 8, "s")
    c.fill(3, 7, 4, 7, "k")
    c.fill(1, 10, 30, 10, "k")
    c.fill(2, 12, 29, 26, "k")  # the board, lit letters running leftwards
    c.fill(2, 12, 2, 26, "g")
    c.fill(2, 12, 29, 12, "g")
    x = text(c, 4, 16, "KOR", "y", BOLD)
    c.sprite(x, 16, [row[:29 - x + 1].replace("x", "y") for row in BOLD["V"]])
    for x in range(4, 30, 3):
        c.put(x, 24, "r")
    return c


def program_picture():
    """The picture of a launcher entry whose program file gives no icon of its own."""
    c = Canvas(32, 32, " ")
    c.fill(3, 5, 30, 29, "k")  # shadow
    c.fill(1, 3, 28, 27, "w")
    c.frame(1, 3, 28, 27, "k")
    c.fill(2, 4, 27, 8, "n")
    c.fill(3, 5, 6, 7, "s")
    c.fill(4, 6, 5, 6, "k")
    c.fill(24, 5, 26, 7, "s")
    c.fill(1, 9, 28, 9, "k")
    for y in (12, 15, 18):
        c.fill(4, y, 8, y + 1, "b")
        c.fill(10, y, 24, y, "g")
    c.fill(4, 22, 25, 24, "s")
    c.frame(4, 22, 25, 24, "g")
    return c


# ---- Page pictures of the option editor (white list background) ---------------------------
def raised_panel(c, x0, y0, x1, y1):
    c.fill(x0, y0, x1, y1, "s")
    c.fill(x0, y0, x1, y0, "w")
    c.fill(x0, y0, x0, y1, "w")
    c.fill(x0, y1, x1, y1, "k")
    c.fill(x1, y0, x1, y1, "k")
    c.fill(x0 + 1, y1 - 1, x1 - 1, y1 - 1, "g")
    c.fill(x1 - 1, y0 + 1, x1 - 1, y1 - 1, "g")


def page_message():
    c = Canvas(32, 32, "w")
    raised_panel(c, 1, 6, 30, 25)
    arrow = [
        ".......k...........",
        "......kyk..........",
        ".....kyyk..........",
        "....kyyykkkkkkkkkk.",
        "...kyyyyyyyyyyyyyk.",
        "..kyyyyyyyyyyyyyyk.",
        "...kyyyyyyyyyyyyyk.",
        "....kyyykkkkkkkkkk.",
        ".....kyyk..........",
        "......kyk..........",
        ".......k...........",
    ]
    c.sprite(6, 10, arrow)
    return c


def page_program():
    c = Canvas(32, 32, "w")
    c.fill(3, 5, 30, 29, "g")
    c.fill(1, 3, 28, 27, "s")
    c.frame(1, 3, 28, 27, "k")
    c.fill(2, 4, 27, 8, "b")
    c.fill(3, 5, 6, 7, "s")
    c.fill(4, 6, 5, 6, "k")
    c.fill(1, 9, 28, 9, "k")
    c.fill(4, 12, 25, 24, "w")
    c.fill(4, 12, 25, 12, "g")
    c.fill(4, 12, 4, 24, "g")
    return c


def page_timer():
    c = Canvas(32, 32, "w")
    c.ellipse(7, 6, 5, 5, "y", "k")  # bells
    c.ellipse(24, 6, 5, 5, "y", "k")
    c.line(5, 27, 3, 30, "k")  # feet
    c.line(6, 27, 4, 30, "k")
    c.line(26, 27, 28, 30, "k")
    c.line(25, 27, 27, 30, "k")
    c.ellipse(15.5, 17.5, 12, 12, "m", "k")
    c.ellipse(15.5, 17.5, 9.6, 9.6, "l", "k")
    for x, y in ((15, 9), (16, 9), (15, 26), (16, 26), (7, 17), (7, 18), (24, 17), (24, 18)):
        c.put(x, y, "G")
    c.fill(15, 11, 16, 18, "k")  # hands at ten past twelve... five to twelve
    c.line(16, 18, 21, 21, "k")
    c.line(16, 17, 21, 20, "k")
    c.fill(15, 3, 16, 5, "k")
    return c


def page_note():
    c = Canvas(32, 32, "w")
    c.shape(lambda x, y: 15 <= y <= 27 and x <= 28 and x >= 4 + abs(y - 21), "s", "k")
    c.fill(11, 26, 27, 26, "g")
    c.fill(27, 16, 27, 26, "g")
    c.sprite(8, 19, [".kk.", "kwwk", "kwwk", ".kk."])
    # the string, from the hole up and over to the top edge
    for (x0, y0), (x1, y1) in zip(
            ((9, 19), (6, 16), (5, 11), (7, 6), (11, 3), (17, 1)),
            ((6, 16), (5, 11), (7, 6), (11, 3), (17, 1), (23, 0))):
        c.line(x0, y0, x1, y1, "k")
    return c


def page_extension():
    """A grey cog wheel: the job's own settings beyond the other pages."""
    c = Canvas(32, 32, "w")
    cx, cy = 15.5, 15.5
    rays = [(math.cos(k * math.pi / 4), math.sin(k * math.pi / 4)) for k in range(8)]

    def cog(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        if r <= 4.0:
            return False
        if r <= 10.5:
            return True
        return r <= 14.6 and any(dx * u + dy * v > 0 and abs(dy * u - dx * v) <= 2.6
                                 for u, v in rays)

    c.shape(cog, "s", "k")
    # light from the upper left, as the raised panels have it
    for x in range(32):
        for y in range(32):
            if c.get(x, y) == "s" and (x - cx) + (y - cy) > 8:
                c.put(x, y, "g")
            elif c.get(x, y) == "s" and 5.0 <= math.hypot(x - cx, y - cy) <= 6.0:
                c.put(x, y, "w" if (x - cx) + (y - cy) < 0 else "g")
    return c


# ---- The job list's state pictures: ten 16 x 16 cells in a strip 171 wide ------------------
CELLS = [
    [],  # empty
    [  # lit bulb
        ".......y.......",
        "..y....y....y..",
        "...y.......y...",
        ".....kkkkk.....",
        "....kyyyyyk....",
        "y..kyywyyyyk..y",
        "...kywyyyyyk...",
        "...kyyyyyyyk...",
        "...kyyyyyyyk...",
        "....kyyyyyk....",
        ".....kyyyk.....",
        ".....kgggk.....",
        ".....ksssk.....",
        ".....kgggk.....",
        "......kkk......",
    ],
    [  # unlit bulb
        "...............",
        "...............",
        "...............",
        ".....kkkkk.....",
        "....kwwwwsk....",
        "...kwwsssssk...",
        "...kwsssssgk...",
        "...kssssssgk...",
        "...kssssssgk...",
        "....ksssggk....",
        ".....ksggk.....",
        ".....kgggk.....",
        ".....ksssk.....",
        ".....kgggk.....",
        "......kkk......",
    ],
    [  # burst
        "y......r......y",
        ".y.....r.....y.",
        "..r....y....r..",
        "...r...r...r...",
        "....r..y..r....",
        ".....ryyyr.....",
        "......yyy......",
        "rryryyywyyyryrr",
        "......yyy......",
        ".....ryyyr.....",
        "....r..y..r....",
        "...r...r...r...",
        "..r....y....r..",
        ".y.....r.....y.",
        "y......r......y",
    ],
    None,  # alarm clock, drawn by small_clock()
    [  # GO
        "...............",
        "...............",
        "...............",
        "..bbbb...bbbb..",
        ".bb..bb.bb..bb.",
        ".bb.....bb..bb.",
        ".bb.....bb..bb.",
        ".bb.bbb.bb..bb.",
        ".bb..bb.bb..bb.",
        ".bb..bb.bb..bb.",
        "..bbbbb..bbbb..",
    ],
    None,  # lever up with A, drawn by lever()
    None,  # lever down with M
    [  # yellow sheet with lines
        "..kkkkkkkk.....",
        "..kyyyyyykk....",
        "..kyyyyyykyk...",
        "..kyyyyyykkkk..",
        "..kygggggggyk..",
        "..kyyyyyyyyyk..",
        "..kygggggggyk..",
        "..kyyyyyyyyyk..",
        "..kygggggggyk..",
        "..kyyyyyyyyyk..",
        "..kygggggggyk..",
        "..kyyyyyyyyyk..",
        "..kygggggyyyk..",
        "..kyyyyyyyyyk..",
        "..kkkkkkkkkkk..",
    ],
    [  # cyan folder
        "...............",
        "...............",
        ".kkkkk.........",
        "kcwcwck........",
        "kcccccckkkkkkk.",
        "kwwwwwwwwwwwwck",
        "kwcccccccccccck"[:15],
        "kwccccccccccctk"[:15],
        "kwccccccccccctk"[:15],
        "kwccccccccccctk"[:15],
        "kwccccccccccctk"[:15],
        "kwccccccccccctk"[:15],
        "kwtttttttttttttk"[:15],
        "kkkkkkkkkkkkkkk",
    ],
]


LEVER = [
    ".kkkkkkk.",
    "krrrrrrrk",
    ".kkkkkkk.",
    "....k....",
    "....k....",
    "....k....",
    "....k....",
    "....k....",
    "....k....",
    "....k....",
    "...kgk...",
    "..kgsgk..",
    "..kgggk..",
    "...kkk...",
]


def small_clock(c, x):
    c.ellipse(x + 3.5, 3.5, 2.6, 2.6, "y", "k")
    c.ellipse(x + 11.5, 3.5, 2.6, 2.6, "y", "k")
    c.ellipse(x + 7.5, 8.5, 6.5, 6.5, "m", "k")
    c.ellipse(x + 7.5, 8.5, 4.6, 4.6, "l", "k")
    c.fill(x + 7, 5, x + 7, 8, "k")
    c.fill(x + 8, 8, x + 10, 8, "k")
    c.put(x + 2, 15, "k")
    c.put(x + 13, 15, "k")


def lever(c, x, up, letter):
    rows = LEVER if up else LEVER[::-1]
    c.sprite(x + 1, 1, rows)
    text(c, x + 11, 6, letter, "n", SMALL)


def state_strip():
    c = Canvas(171, 16, "w")
    for i, cell in enumerate(CELLS):
        if cell:
            c.sprite(16 * i, (16 - len(cell)) // 2, cell)
    small_clock(c, 16 * 4)
    lever(c, 16 * 6, True, "A")
    lever(c, 16 * 7, False, "M")
    return c


def main():
    buttons()
    save("kormain", "2", kormain_icon())
    save("kormain", "PROGRAM", program_picture())
    save("kormain", "102", state_strip())
    save("korbord", "2", korbord_icon())
    save("korva2", "109", page_message())
    save("korva2", "110", page_program())
    save("korva2", "111", page_timer())
    save("korva2", "112", page_note())
    save("korva2", "113", page_extension())


if __name__ == "__main__":
    main()
