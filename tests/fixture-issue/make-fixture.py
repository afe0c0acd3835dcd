#!/usr/bin/env python3
"""Writes the fixture issue's generated sources: fonts, screens, pictures, screen
shots, the music module, articles and reviews. issue.toml and screens/lines.toml
are kept by hand. Run from anywhere; it writes next to itself. The output is
committed, so the tests never run this."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def path(*parts):
    p = os.path.join(HERE, *parts)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


# ---- fonts ------------------------------------------------------------------

GLYPHS5 = {
    ' ': ".....|.....|.....|.....|.....", '!': "..#..|..#..|..#..|.....|..#..",
    '"': ".#.#.|.#.#.|.....|.....|.....", '#': ".#.#.|#####|.#.#.|#####|.#.#.",
    '$': ".####|#.#..|.###.|..#.#|####.", '%': "##..#|##.#.|..#..|.#.##|#..##",
    '&': ".##..|#..#.|.##..|#..#.|.##.#", "'": "..#..|..#..|.....|.....|.....",
    '(': "...#.|..#..|..#..|..#..|...#.", ')': ".#...|..#..|..#..|..#..|.#...",
    '*': "#.#.#|.###.|#####|.###.|#.#.#", '+': "..#..|..#..|#####|..#..|..#..",
    ',': ".....|.....|.....|..#..|.#...", '-': ".....|.....|#####|.....|.....",
    '.': ".....|.....|.....|.....|..#..", '/': "....#|...#.|..#..|.#...|#....",
    '0': ".###.|#..##|#.#.#|##..#|.###.", '1': "..#..|.##..|..#..|..#..|.###.",
    '2': "####.|....#|.###.|#....|#####", '3': "####.|....#|.###.|....#|####.",
    '4': "#..#.|#..#.|#####|...#.|...#.", '5': "#####|#....|####.|....#|####.",
    '6': ".###.|#....|####.|#...#|.###.", '7': "#####|....#|...#.|..#..|..#..",
    '8': ".###.|#...#|.###.|#...#|.###.", '9': ".###.|#...#|.####|....#|.###.",
    ':': ".....|..#..|.....|..#..|.....", ';': ".....|..#..|.....|..#..|.#...",
    '<': "...#.|..#..|.#...|..#..|...#.", '=': ".....|#####|.....|#####|.....",
    '>': ".#...|..#..|...#.|..#..|.#...", '?': ".###.|#...#|..##.|.....|..#..",
    '@': ".###.|#.###|#.###|#....|.###.", 'A': "..#..|.#.#.|#...#|#####|#...#",
    'B': "####.|#...#|####.|#...#|####.", 'C': ".####|#....|#....|#....|.####",
    'D': "####.|#...#|#...#|#...#|####.", 'E': "#####|#....|####.|#....|#####",
    'F': "#####|#....|####.|#....|#....", 'G': ".####|#....|#..##|#...#|.###.",
    'H': "#...#|#...#|#####|#...#|#...#", 'I': ".###.|..#..|..#..|..#..|.###.",
    'J': "..###|...#.|...#.|#..#.|.##..", 'K': "#..#.|#.#..|##...|#.#..|#..#.",
    'L': "#....|#....|#....|#....|#####", 'M': "#...#|##.##|#.#.#|#...#|#...#",
    'N': "#...#|##..#|#.#.#|#..##|#...#", 'O': ".###.|#...#|#...#|#...#|.###.",
    'P': "####.|#...#|####.|#....|#....", 'Q': ".###.|#...#|#.#.#|#..#.|.##.#",
    'R': "####.|#...#|####.|#..#.|#...#", 'S': ".####|#....|.###.|....#|####.",
    'T': "#####|..#..|..#..|..#..|..#..", 'U': "#...#|#...#|#...#|#...#|.###.",
    'V': "#...#|#...#|#...#|.#.#.|..#..", 'W': "#...#|#...#|#.#.#|##.##|#...#",
    'X': "#...#|.#.#.|..#..|.#.#.|#...#", 'Y': "#...#|.#.#.|..#..|..#..|..#..",
    'Z': "#####|...#.|..#..|.#...|#####", '[': ".###.|.#...|.#...|.#...|.###.",
    '\\': "#....|.#...|..#..|...#.|....#", ']': ".###.|...#.|...#.|...#.|.###.",
    '^': "..#..|.#.#.|#...#|.....|.....", '_': ".....|.....|.....|.....|#####",
    '`': ".#...|..#..|.....|.....|.....",
}


def font_file(name, size):
    out = ["; Fixture font %s: %dx%d glyphs for 0x20 to 0x60." % (name, size, size)]
    for code in range(0x20, 0x61):
        rows = GLYPHS5[chr(code)].split('|')
        if size == 6:  # widen the middle column, repeat row 4
            rows = [r[:3] + r[2:] for r in rows]
            rows = rows[:4] + [rows[3]] + rows[4:]
        out.append("== %02X" % code)
        out.extend(rows)
    with open(path('fonts', name), 'w') as f:
        f.write('\n'.join(out) + '\n')


# ---- PNG ------------------------------------------------------------------------

def png(filename, width, height, pixel, palette):
    """palette: 256 (r, g, b) 6-bit components; pixel(x, y) -> index."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(pixel(x, y) for x in range(width))
    plte = bytes(((v << 2) | (v >> 4)) for rgb in palette for v in rgb)

    def chunk(kind, data):
        c = kind + data
        return struct.pack('>I', len(data)) + c + struct.pack('>I', zlib.crc32(c) & 0xffffffff)

    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 3, 0, 0, 0)) +
            chunk(b'PLTE', plte) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))
    with open(filename, 'wb') as f:
        f.write(data)


def ramp(n, fn):
    return [fn(i) for i in range(n)]


def pictures():
    # Title: bands of a purple ramp with a black frame.
    pal = ramp(256, lambda i: (i % 64, 0, (i * 2) % 64))
    png(path('pictures', 'title.png'), 320, 200,
        lambda x, y: 0 if x < 4 or x > 315 or y < 4 or y > 195 else 16 + y // 8, pal)
    # Adverts 2 and 4: vertical and diagonal stripes, 199 rows.
    pal2 = ramp(256, lambda i: (0, i % 64, 63 - i % 64))
    png(path('pictures', 'advert2.png'), 320, 199, lambda x, y: 1 + x // 16, pal2)
    pal4 = ramp(256, lambda i: (63 - i % 64, i % 64, 0))
    png(path('pictures', 'advert4.png'), 320, 199, lambda x, y: 1 + ((x + y) // 20) % 30, pal4)
    # Scroller advert: bands in the rotating range 4-255; 0-3 stay fixed.
    pals = ramp(256, lambda i: (i % 64, (i * 3) % 64, (i * 5) % 64))
    png(path('pictures', 'scroller.png'), 320, 200,
        lambda x, y: 0 if y >= 181 else 4 + (x // 8 + y // 8) % 252, pals)
    # Backgrounds take the interface palette; their own is ignored.
    grey = ramp(256, lambda i: (i // 4, i // 4, i // 4))
    png(path('pictures', 'menu-bg.png'), 320, 200,
        lambda x, y: 0 if x < 2 or y < 2 else 132 + ((x + y) // 4) % 124, grey)
    png(path('pictures', 'page-bg.png'), 320, 200, lambda x, y: 50 + (y // 4) % 51, grey)


def shots():
    # 21 pictures: shot k is index k + 1 everywhere but an 8x8 corner of index 0;
    # its palette gives entry 0 and entry k + 1 colours of its own.
    for k in range(21):
        pal = [(0, 0, 0)] * 256
        pal[0] = (k, 0, 0)
        pal[k + 1] = (63, k * 3 % 64, 63 - k)
        name = path('shots', '%02d-fixture.png' % k)
        png(name, 320, 200, lambda x, y, k=k: 0 if x < 8 and y < 8 else k + 1, pal)


# ---- music ------------------------------------------------------------------

def square_tune(filename, title, volume, song_length, periods, rows_apart, level):
    """A four-channel MOD of one pattern: sample 1, a looped 32-byte square wave
    between +level and -level, plays `periods` on channel 1, `rows_apart` apart;
    the order list plays the pattern `song_length` times."""
    samples = b'square'.ljust(22, b'\0') + struct.pack('>HbBHH', 16, 0, volume, 0, 16)
    for _ in range(30):
        samples += b'\0' * 22 + struct.pack('>HbBHH', 0, 0, 0, 0, 1)
    order = bytes([0] * 128)
    header = title.ljust(20, b'\0') + samples + bytes([song_length, 127]) + order + b'M.K.'
    assert len(header) == 1084
    pattern = bytearray(1024)
    for i, period in enumerate(periods):
        row = i * rows_apart
        cell = bytes([(1 & 0xF0) | (period >> 8), period & 0xFF, (1 & 0x0F) << 4, 0])
        pattern[row * 16:row * 16 + 4] = cell
    wave = bytes([level] * 16 + [256 - level] * 16)
    with open(filename, 'wb') as f:
        f.write(header + bytes(pattern) + wave)


def music():
    # C-2, D-2, E-2, F-2 at full volume, the pattern twice.
    square_tune(path('music', 'zynissue.mod'), b'zyn fixture tune', 64, 2, [428, 381, 339, 320], 16, 0x40)


# ---- text screens --------------------------------------------------------------

ESC = b'\x1b['


def ansi_rows(rows):
    return b'\r\n'.join(rows) + b'\r\n'


def screens():
    rule = ESC + b'1;34m' + b'\xc4' * 80 + ESC + b'0m'
    logo = [ESC + b'0;36m' + (b'  ' + b'\xdb' * (6 + 2 * i) + b'  ' + b'\xb1' * (20 - 2 * i)).ljust(40) for i in range(8)]
    title = ESC + b'1;37m' + b'Z  Y  N     F  I  X  T  U  R  E'.center(80).rstrip()
    startup = [rule] + logo + [b'', title, b'', rule]
    with open(path('screens', 'startup.ans'), 'wb') as f:
        f.write(ESC + b'2J' + ansi_rows(startup))

    staff = []
    for r in range(66):
        colour = b'1;33m' if r % 11 == 0 else b'0;37m'
        staff.append(ESC + colour + ('Staff row %02d' % r).encode() + b' \xc4\xc4 ' +
                     ('fixture line for scrolling, number %d' % r).encode())
    with open(path('screens', 'staff.ans'), 'wb') as f:
        f.write(ansi_rows(staff))
    dots = ESC + b'1;30m' + b'\xfa\xf9' * 4 + ESC + b'0;37m' + b'\xfa\xf9' * 4
    header = dots + ESC + b'1;37m' + b' ZYN iNTERACTiVE ANSi ViEWiER '.center(48) + dots
    with open(path('screens', 'staff-header.ans'), 'wb') as f:
        f.write(header + b'\r\n')
    keys = b' VALiD KEYS: \x18 \xc4 \x19 \xc4 PgUp \xc4 PgDn \xc4 Home \xc4 End \xc4 Esc '
    short = ESC + b'1;30m' + b'\xfa\xf9' * 2 + ESC + b'0;37m' + b'\xfa\xf9' * 2
    footer = short + ESC + b'1;37m' + keys.center(64) + short
    with open(path('screens', 'staff-footer.ans'), 'wb') as f:
        f.write(footer + b'\r\n')


# ---- articles -------------------------------------------------------------------

# id: (page lines, title or None, empty lines at the end)
ARTICLES = {
    200: (39, 'NOTES FROM THE EDITOR', 0), 201: (106, 'WAREZ IN THIS ISSUE', 0),
    204: (32, "PROGRAMMER'S NOTE", 0), 205: (27, None, 0), 213: (53, 'ZYN REVIEW POLICY', 1),
    214: (36, 'WHAT IS CES?', 0), 215: (65, 'OTHER CES REPORTS', 0), 216: (43, 'ACCOLADE', 0),
    217: (42, 'MINDCRAFT', 0), 218: (11, 'DISNEY', 0), 219: (188, 'ELECTRONIC ARTS', 1),
    220: (37, 'SPECTRUM HOLOBYTE', 0), 221: (35, 'INTERPLAY', 1), 222: (49, 'LUCASARTS', 0),
    223: (30, 'MAXIS', 0), 224: (8, 'NEW WORLD COMPUTING', 0), 225: (25, 'QQP', 2),
    226: (25, 'SSI', 2), 227: (31, 'VIRGIN', 0), 228: (21, 'MERIT', 0),
}


def articles():
    for aid, (count, title, trailing) in ARTICLES.items():
        lines = []
        if title:
            lines += [title, '']
        n = 1
        while len(lines) < count - trailing:
            if aid == 201 and n % 4 == 0:
                lines.append('\tIndented %d\twith tabs' % n)
            else:
                lines.append('Fixture page %d, text line %d.' % (aid, n))
            n += 1
        lines += [''] * trailing
        with open(path('articles', '%d.txt' % aid), 'w', newline='\n') as f:
            f.write('\n'.join(lines) + '\n')


# ---- reviews ----------------------------------------------------------------------

def body(n, heading='Description'):
    out = ['# ' + heading]
    for i in range(1, n):
        out.append('Review text line %d of the fixture.' % i if i % 9 else '# Verdict')
    return out


REVIEWS = [
    # name, group, groupCode, type, typeText, ratings, bonus, penalty, zip, shots, lines
    ('000-quartz-patrol', 'Quartz Patrol', 1, '', 1, '', (6, 6, 3, 5), 0, 0, 5801099, (0, 0), 12),
    ('001-zephyr-run', 'Zephyr Run', 5, '', 7, '', (8, 7, 6, 9), 2, 0, 3000000, (2, 4), 20),
    ('002-nameless-pinball', 'Nameless Pinball', 0, 'NONAME', 0, 'Pinball Sim.', (6, 3, 0, 0), 0, 20,
     2100000, (0, 0), 6),
    ('003-amber-keep', 'Amber Keep', 5, '', 7, '', (5, 5, 5, 5), 0, 0, 1500000, (0, 0), 77),
    ('004-long-haul', 'Long Haul', 11, '', 0, 'Trucking Sim.', (4, 4, 4, 4), 0, 1, 900000, (0, 0), 105),
    ('005-tile-tumble', 'Tile Tumble', 2, '', 3, '', (7, 5, 8, 3), 1, 0, 650000, (0, 2), 9),
    ('006-silent-harbor', 'Silent Harbor', 4, '', 14, '', (3, 0, 6, 0), 0, 0, 400000, (0, 0), 1),
]


def reviews():
    for (stem, name, group, code, gtype, ttext, (p, g, o, s), bonus, penalty, zipsize, (first, count),
         lines) in REVIEWS:
        text = body(lines)
        toml = [
            'gameName = "%s"' % name,
            'fileName = "%s.ZIP"' % name.split()[0].upper()[:8],
            'diskCount = %d' % (1 + zipsize // 1400000),
            'group = %d' % group,
        ]
        if code:
            toml.append('groupCode = "%s"' % code)
        toml += [
            'distributor = "Fixture Soft"',
            'releaseDate = "06-09-93"',
            'installedSize = %d' % (zipsize * 2 + 12345),
            'zipSize = %d' % zipsize,
            'gameType = %d' % gtype,
        ]
        if ttext:
            toml.append('gameTypeText = "%s"' % ttext)
        toml += [
            'soundText = "SB, AdLib"', 'videoText = "VGA"', 'installNote1 = "Unzip and run SETUP"',
            'installNote2 = "Needs 570k free"', 'reviewTime = "2 hours"', 'docsText = "Included"',
            'cheatsText = "None known"', 'reviewer = "Tester"',
            'playability = %d' % p, 'graphics = %d' % g, 'originality = %d' % o, 'soundRating = %d' % s,
            'bonus = %d' % bonus, 'penalty = %d' % penalty,
            'firstShot = %d' % first, 'shotCount = %d' % count,
            'text = """', *text, '"""',
        ]
        with open(path('reviews', stem + '.toml'), 'w') as f:
            f.write('\n'.join(toml) + '\n')


if __name__ == '__main__':
    font_file('font1.txt', 5)
    font_file('font2.txt', 6)
    pictures()
    shots()
    music()
    screens()
    articles()
    reviews()
