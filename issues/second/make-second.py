#!/usr/bin/env python3
"""Writes the generated sources of the second issue: fonts, pictures, screen
shots, the music module and the text screens. issue.toml, screens/lines.toml,
the reviews and the articles are kept by hand. It borrows the fixture issue's
PNG and MOD writers and fonts (tests/fixture-issue/make-fixture.py). Run from anywhere;
it writes next to itself. The output is committed, so no build runs this."""
import importlib.util
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, '..', '..', 'tests', 'fixture-issue')

spec = importlib.util.spec_from_file_location('make_fixture', os.path.join(FIXTURE, 'make-fixture.py'))
fixture = importlib.util.module_from_spec(spec)
spec.loader.exec_module(fixture)
png = fixture.png


def path(*parts):
    p = os.path.join(HERE, *parts)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def fonts():
    for name in ('font1.txt', 'font2.txt'):
        shutil.copyfile(os.path.join(FIXTURE, 'fonts', name), path('fonts', name))


def pictures():
    # Title: a green sunrise of rings over a dark sea.
    pal = [(0, i // 2, i) if i < 64 else (63 - i // 4, 20 + i % 40, (i * 3) % 64) for i in range(256)]
    def title(x, y):
        if y > 140:
            return 10 + (y - 140) // 2 + (x // 16 + y) % 3
        return 128 + int(((x - 160) ** 2 + (y - 140) ** 2) ** 0.5) // 6 % 20 * 6
    png(path('pictures', 'title.png'), 320, 200, title, pal)
    # Adverts 2 and 4: checks and horizontal bands, 199 rows.
    pal2 = [(i % 64, 20, 40 - i % 40) for i in range(256)]
    png(path('pictures', 'advert2.png'), 320, 199, lambda x, y: 1 + (x // 20 + y // 20) % 2 * 30, pal2)
    pal4 = [(10, i % 64, i % 64) for i in range(256)]
    png(path('pictures', 'advert4.png'), 320, 199, lambda x, y: 1 + y // 7, pal4)
    # Scroller advert: diagonal bands in the rotating range 4-255; 0-3 stay fixed.
    pals = [((i * 7) % 64, (i * 2) % 64, 63 - i % 64) for i in range(256)]
    png(path('pictures', 'scroller.png'), 320, 200,
        lambda x, y: 0 if y >= 181 else 4 + ((x + 2 * y) // 6) % 252, pals)
    # Backgrounds take the interface palette; their own is ignored.
    grey = [(i // 4, i // 4, i // 4) for i in range(256)]
    png(path('pictures', 'menu-bg.png'), 320, 200,
        lambda x, y: 0 if (x // 10 + y // 10) % 7 == 0 else 132 + (x // 3) % 124, grey)
    png(path('pictures', 'page-bg.png'), 320, 200, lambda x, y: 50 + (x // 7) % 51, grey)


def shots():
    # Three pictures, each a frame of its own colour around a field of another.
    colours = [((63, 40, 0), (0, 10, 30)), ((20, 63, 20), (30, 0, 30)), ((0, 40, 63), (40, 30, 0))]
    for k, (frame, field) in enumerate(colours):
        pal = [(0, 0, 0)] * 256
        pal[1], pal[2] = frame, field
        png(path('shots', '%02d-second.png' % k), 320, 200,
            lambda x, y, k=k: 1 if x < 12 + 6 * k or x > 307 - 6 * k or y < 12 or y > 187 else 2, pal)


def music():
    # A falling figure of eight notes, a little quieter than full volume.
    fixture.square_tune(path('music', 'zynissue.mod'), b'second issue tune', 48, 1,
                        [254, 285, 320, 339, 381, 428, 381, 339], 8, 0x30)


ESC = b'\x1b['


def ansi_rows(rows):
    return b'\r\n'.join(rows) + b'\r\n'


def screens():
    rule = ESC + b'1;32m' + b'\xcd' * 80 + ESC + b'0m'
    wave = [ESC + b'0;32m' + (b' ' * (2 * i) + b'\xb0\xb1\xb2\xdb\xb2\xb1\xb0').ljust(30) +
            ESC + b'1;33m' + b'\xfe' * (i + 1) for i in range(6)]
    title = ESC + b'1;37m' + b'T H E   S E C O N D   I S S U E'.center(80).rstrip()
    startup = [rule] + wave + [b'', title, b'', rule]
    with open(path('screens', 'startup.ans'), 'wb') as f:
        f.write(ESC + b'2J' + ansi_rows(startup))

    people = [(b'Wren', b'editor, reviews'), (b'Obol', b'code, the tune'), (b'Sorrel', b'pictures'),
              (b'Tamarisk', b'articles'), (b'Lowtide BBS', b'home board, 2 nodes'),
              (b'Kiln Room BBS', b'distribution site'), (b'Tarragon BBS', b'distribution site')]
    staff = [ESC + b'1;32m' + b'  STAFF AND SITES'.ljust(40) + ESC + b'0m', b'']
    for name, role in people:
        staff.append(ESC + b'1;37m' + b'  ' + name.ljust(20) + ESC + b'0;37m' + b'\xc4\xc4 ' + role)
    staff += [b''] * 3 + [ESC + b'0;32m' + b'  every line below only scrolls'] + [
        ESC + b'0;37m' + (b'  \xfa row %02d of the list' % r) for r in range(20)]
    with open(path('screens', 'staff.ans'), 'wb') as f:
        f.write(ansi_rows(staff))
    header = ESC + b'1;32m' + b' SECOND ISSUE \xcd STAFF LIST '.center(80)
    with open(path('screens', 'staff-header.ans'), 'wb') as f:
        f.write(header + b'\r\n')
    keys = b' KEYS: \x18 \x19 PgUp PgDn Home End Esc '
    footer = ESC + b'0;30;42m' + keys.center(80)
    with open(path('screens', 'staff-footer.ans'), 'wb') as f:
        f.write(footer + b'\r\n')


if __name__ == '__main__':
    fonts()
    pictures()
    shots()
    music()
    screens()
