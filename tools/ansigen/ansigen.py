#!/usr/bin/env python3
"""Writes the issue's ANSI text screens into data/screens/:

    startup.ans        the start-up screen (25 rows)
    staff.ans          the staff and site list (66 rows)
    staff-header.ans   the list's top row
    staff-footer.ans   the list's bottom row

    ansigen.py [REPO]      (REPO defaults to the checkout this script lives in)

The .ans files are the committed sources; this script is how they were drawn,
kept so a name or a board can be changed without redrawing by hand. Standard
library only. Preview with render.py.
"""
import math
import os
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
SCREENS = os.path.join(ROOT, "data", "screens")

# Glyphs below 0x20 that the builder draws as themselves.
LOW_GLYPHS = {"\u2191": 0x18, "\u2193": 0x19, "\u203c": 0x13, "\u25ba": 0x10, "\u25c4": 0x11,
              "\u263c": 0x0F, "\u2022": 0x07}
VGA_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
BLANK = (0x20, 0x07)


def cp437(ch):
    if ch in LOW_GLYPHS:
        return LOW_GLYPHS[ch]
    b = ch.encode("cp437")
    assert len(b) == 1 and b[0] >= 0x20 and b[0] != 0x7F, repr(ch)
    return b[0]


def attr(fg, bg=0):
    return (bg << 4) | fg


class Screen:
    def __init__(self, rows):
        self.rows = rows
        self.cells = [[BLANK] * 80 for _ in range(rows)]

    def put(self, row, col, text, a):
        """Writes text at (row, col), both from 0; a is an attribute or a
        function of the character's index."""
        for i, ch in enumerate(text):
            c = col + i
            assert 0 <= c < 80, (row, col, text)
            self.cells[row][c] = (cp437(ch), a(i) if callable(a) else a)

    def centre(self, row, text, a, width=80, left=0):
        self.put(row, left + (width - len(text)) // 2, text, a)

    def cell(self, row, col, ch, a):
        self.cells[row][col] = (ch, a)

    def ansi(self):
        out = bytearray(b"\x1b[0m")
        cur = 0x07
        for line in self.cells:
            line = [(ch, 0x07) if ch == 0x20 and (a & 0x70) == 0 else (ch, a) for ch, a in line]
            while line and line[-1] == BLANK:
                line.pop()
            for ch, a in line:
                if a != cur:
                    fg, bg = a & 7, (a >> 4) & 7
                    codes = ["0"] + (["1"] if a & 8 else []) + ["3%d" % VGA_TO_ANSI[fg]]
                    if bg:
                        codes.append("4%d" % VGA_TO_ANSI[bg])
                    out += ("\x1b[" + ";".join(codes) + "m").encode()
                    cur = a
                out.append(ch)
            out += b"\r\n"
        return bytes(out)

    def write(self, name):
        os.makedirs(SCREENS, exist_ok=True)
        with open(os.path.join(SCREENS, name), "wb") as f:
            f.write(self.ansi())


# --- the logo: letters drawn on a grid of half cells (square on a VGA screen) ---

def _seg(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def glyph(ch, w, h, bar, stroke):
    """A letter of the logo as rows of 0/1, w half-cell columns by h half rows."""
    g = [[0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            on = False
            if ch == "Z":
                on = py < bar or py > h - bar
                on = on or _seg(px, py, w - stroke * 0.55, bar, stroke * 0.55, h - bar) < stroke * 0.5
            elif ch == "Y":
                mid = h * 0.55
                on = py < mid + 0.5 and (_seg(px, py, stroke * 0.5, 0, w / 2, mid) < stroke * 0.5 or
                                         _seg(px, py, w - stroke * 0.5, 0, w / 2, mid) < stroke * 0.5)
                on = on or (py >= mid - 1 and abs(px - w / 2) < stroke * 0.5)
            elif ch == "N":
                on = px < stroke * 0.75 or px > w - stroke * 0.75
                on = on or _seg(px, py, stroke * 0.4, 0, w - stroke * 0.4, h) < stroke * 0.45
            g[y][x] = 1 if on else 0
    return g


def draw_logo(scr, top, word, w, h, bar, stroke, gap, colours, shadow_bg=1, left=None, slits=()):
    """Draws the word in half blocks from text row `top`, one colour a text row,
    with a drop shadow (one half cell right and down) in the shadow background."""
    letters = [glyph(ch, w, h, bar, stroke) for ch in word]
    width = len(word) * w + (len(word) - 1) * gap + 1
    x0 = (80 - width) // 2 if left is None else left
    big = [[0] * 80 for _ in range(h + 2)]
    for n, g in enumerate(letters):
        for y in range(h):
            for x in range(w):
                if g[y][x]:
                    big[y][x0 + n * (w + gap) + x] = 1
    shade = [[0] * 80 for _ in range(h + 2)]
    for y in range(h):
        for x in range(79):
            if big[y][x] and not big[y + 1][x + 1]:
                shade[y + 1][x + 1] = 1
    for y in slits:
        big[y] = [0] * 80
    rows = (h + 2) // 2
    for r in range(rows):
        fg = colours[min(r, len(colours) - 1)]
        for x in range(80):
            px = []
            for y in (2 * r, 2 * r + 1):
                px.append(fg if big[y][x] else (shadow_bg if shade[y][x] else 0))
            t, b = px
            if t == b:
                if t == 0:
                    continue
                scr.cell(top + r, x, 0xDB, attr(t)) if t >= 8 or t == fg else scr.cell(top + r, x, 0x20, attr(7, t))
            elif b < 8:
                scr.cell(top + r, x, 0xDF, attr(t, b))
            else:
                scr.cell(top + r, x, 0xDC, attr(b, t))
    return x0, width


def spaced(text):
    return " ".join("  " if c == " " else c for c in text).replace("   ", "  ")


def rule(scr, row, ch="\u2550", fg=9):
    scr.put(row, 0, ch * 80, attr(fg))


def startup():
    s = Screen(25)
    rule(s, 0)
    draw_logo(s, 1, "ZYN", 20, 15, 3.2, 6.0, 4, [15, 15, 11, 11, 3, 3, 9, 9], slits=(10, 13))
    dots = "   \u00b7\u2219\u25a0\u2219\u00b7   "
    title = spaced("ZYN MAGAZINE") + dots + spaced("ISSUE #5") + dots + spaced("1993")
    s.centre(10, title, lambda i: attr(8 if title[i] in dots else 15))
    rule(s, 12)
    s.write("startup.ans")
    return s


DOTS = "\u00b7\u2219"  # the dotted pattern of the list's top and bottom rows


def dotted(scr, row, col, n, towards_right):
    """n cells of the dotted pattern: dark grey dots far out, light grey ones
    near the text it frames, a block next to the text."""
    for i in range(n):
        near = n - 1 - i if towards_right else i  # cells between this one and the text
        ch = "\u25a0" if near == 0 else DOTS[(col + i) % 2]
        scr.put(row, col + i, ch, attr(7 if near < 8 else 8))


def framed_row(text, colour_of):
    s = Screen(1)
    left = (80 - len(text)) // 2
    s.put(0, left, text, colour_of)
    dotted(s, 0, 0, left - 1, True)
    dotted(s, 0, left + len(text) + 1, 80 - (left + len(text) + 1), False)
    return s


def staff_header():
    text = "ZYN  iNTERACTiVE ANSi ViEWiER"
    s = framed_row(text, attr(15))
    s.write("staff-header.ans")
    return s


def staff_footer():
    keys = ["\u2191", "\u2193", "PgUp", "PgDn", "Home", "End", "Esc"]
    text = "VALiD KEYS: " + "\u2500".join(keys)
    s = framed_row(text, lambda i: attr(8 if text[i] == "\u2500" else 15))
    s.write("staff-footer.ans")
    return s


# --- the staff and site list -------------------------------------------------

ISSUE_DATE = "06/27/93"

EDITORIAL = [
    ("Harrow", "Editor-in-Chief, Velvet Anchor sysop"),
    ("Kestrel", "Code: the viewer, the packer, the tools"),
    ("Lumen", "Graphics, ANSi and the logos"),
    ("Fathom", "Music and the sound of the intro"),
    ("Sleet", "News, CES floor report"),
    ("Oxbow", "News, CES floor report"),
]

COURIERS = [
    ("Bramble", "Courier chief, Canada"),
    ("Tinderbox", "Courier, East Coast"),
    ("Wrenfield", "Courier, Texas and the South"),
    ("Mothwing", "Courier, Pacific Northwest"),
    ("Drydock", "Courier, Florida"),
    ("Opal Eye", "Courier, California"),
]

BOARDS = [  # board, sysop, status, number: the first three are the advert menu's
    ("Velvet Anchor", "Harrow", "World HQ", "(415) 555-0172"),
    ("Granite Harbor", "Quarryman", "Courier HQ", "(207) 555-0148"),
    ("Moss Garden", "Juniper", "Member Site", "(503) 555-0131"),
    ("Static Meridian", "Sleet", "Member Site", "(708) 555-0164"),
    ("Copper Vault", "Oxbow", "Member Site", "(312) 555-0109"),
    ("Hollow Signal", "Tinderbox", "Distro Site", "(617) 555-0132"),
    ("Ninth Lantern", "Wrenfield", "Distro Site", "(214) 555-0177"),
    ("Quiet Orchard", "Mothwing", "Distro Site", "(206) 555-0150"),
    ("Saltglass", "Drydock", "Distro Site", "(305) 555-0118"),
    ("Tin Whistle", "Opal Eye", "Distro Site", "(619) 555-0195"),
]


def reviewers():
    """(handle, role) for every reviewer of the issue's reviews, most reviews first."""
    import glob
    import tomllib
    counts, kinds = {}, {}
    types = tomllib.load(open(os.path.join(ROOT, "data", "issue.toml"), "rb"))["gameTypes"]
    for f in sorted(glob.glob(os.path.join(ROOT, "data", "reviews", "*.toml"))):
        r = tomllib.load(open(f, "rb"))
        who = r["reviewer"]
        counts[who] = counts.get(who, 0) + 1
        t = r["gameTypeText"] if r["gameType"] == 0 else types[r["gameType"]]
        kinds.setdefault(who, {})
        kinds[who][t] = kinds[who].get(t, 0) + 1
    if not counts:
        sys.exit("ansigen: no reviews in data/reviews yet; the staff list needs its reviewers")
    out = []
    for who in sorted(counts, key=lambda w: (-counts[w], w)):
        top = sorted(kinds[who], key=lambda t: (-kinds[who][t], t))[:2]
        out.append((who, "%d reviews: %s" % (counts[who], ", ".join(top))))
    return out


def section(scr, row, title, right=""):
    """A heading across the row: a double rule with the title set into it."""
    rule(scr, row, "\u2550", 1)
    scr.put(row, 3, "\u2561 " + title + " \u255e", lambda i: attr(9 if i in (0, len(title) + 3) else 15))
    if right:
        scr.put(row, 76 - len(right) - 4, "\u2561 " + right + " \u255e",
                lambda i: attr(9 if i in (0, len(right) + 3) else 7))


def joined(scr, row, left, right, at=6, to=30, colours=(15, 8, 7)):
    """'handle ────── role': the handle and its role joined by a line."""
    scr.put(row, at, left, attr(colours[0]))
    scr.put(row, at + len(left) + 1, "\u2500" * (to - at - len(left) - 2), attr(colours[1]))
    scr.put(row, to, right, attr(colours[2]))


def staff():
    s = Screen(66)
    rule(s, 0)
    draw_logo(s, 1, "ZYN", 13, 18, 3.2, 4.8, 3, [15, 15, 15, 11, 11, 11, 3, 3, 9, 9],
              slits=(12, 15), left=3)
    side = [("S T A F F   &   S i T E S", 15), ("", 7),
            ("\u2500" * 26, 8), ("the people who make Zyn", 7),
            ("and the boards that carry it", 7), ("\u2500" * 26, 8), ("", 7),
            ("iSSUE #5  \u2219  JUNE 1993", 11)]
    for i, (text, fg) in enumerate(side):
        s.centre(2 + i, text, attr(fg), width=29, left=51)
    rule(s, 11)

    row = 13
    section(s, row, "ZYN STAFF", "as of " + ISSUE_DATE)
    row += 2
    for title, people in (("EDiTORiAL & PROGRAMMiNG", EDITORIAL), ("REViEWERS", reviewers()),
                          ("COURiERS", COURIERS)):
        s.put(row, 4, title, attr(11))
        row += 1
        for handle, role in people:
            joined(s, row, handle, role)
            row += 1
        row += 1

    section(s, row, "BOARDS")
    row += 2
    cols = (6, 25, 40, 56)
    for c, head in zip(cols, ("BOARD", "SYSOP", "STATUS", "NUMBER")):
        s.put(row, c, head, attr(11))
    row += 1
    s.put(row, 4, "\u2500" * 68, attr(8))
    row += 1
    for n, board in enumerate(BOARDS):
        colours = (15 if n < 3 else 11, 7, 15 if n < 3 else 7, 3)
        for k, (c, text) in enumerate(zip(cols, board)):
            s.put(row, c, text, attr(colours[k]))
            if k < 3:
                s.put(row, c + len(text) + 1, "\u00b7" * (cols[k + 1] - c - len(text) - 2), attr(8))
        row += 1
    row += 1
    notes = ["All boards run 24 hours, 14.4k and up. New users: apply with",
             "real info and a voice number, or don't bother. Member sites",
             "get every issue first; ask a sysop how to become one.",
             "Reviewers wanted: read the editor's note, then write to Harrow."]
    for line in notes:
        s.put(row, 6, line, attr(7))
        row += 1
    row += 1
    s.put(row, 6, "Greets to every sysop who carries us, and to the couriers who", attr(8))
    s.put(row + 1, 6, "get it there before the reader upgrades his modem.", attr(8))
    credit = "staff list drawn by Lumen for Zyn \u2219 issue #5 \u2219 " + ISSUE_DATE
    assert row + 2 < 64, row
    s.centre(63, credit, lambda i: attr(9 if credit[i] == "\u2219" else 7))
    rule(s, 65)
    s.write("staff.ans")
    return s


if __name__ == "__main__":
    startup()
    staff_header()
    staff_footer()
    staff()
