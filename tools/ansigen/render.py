#!/usr/bin/env python3
"""Preview an .ans text screen as a PNG with the VGA 8x16 console font.

    render.py SCREEN.ans OUT.png [ROWS]

Reads the same subset the issue builder accepts (SGR colours, ESC[nC, ESC[K);
standard library only, so it runs anywhere the generator does.
"""
import gzip
import struct
import sys
import zlib

FONT = "/usr/share/consolefonts/default8x16.psf.gz"
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
ANSI_TO_VGA = [0, 4, 2, 6, 1, 5, 3, 7]


def load_font(path=FONT):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] == b"\x36\x04":
        return [data[4 + g * 16:4 + g * 16 + 16] for g in range(256)]
    off, n, size = struct.unpack_from("<III", data, 8)[0], *struct.unpack_from("<II", data, 16)
    return [data[off + g * size:off + g * size + 16] for g in range(256)]


def parse(data, rows):
    cells = [[(32, 7)] * 80 for _ in range(rows)]
    end = data.find(b"\x1a")
    data = data if end < 0 else data[:end]
    fg, bg, bright, blink = 7, 0, False, False
    row = col = 0
    i = 0
    while i < len(data):
        b = data[i]
        if b in (10, 13):
            if b == 13 and i + 1 < len(data) and data[i + 1] == 10:
                i += 1
            row, col = row + 1, 0
        elif b == 27:
            j = i + 2
            while chr(data[j]) in "0123456789;?":
                j += 1
            params, final = data[i + 2:j].decode(), chr(data[j])
            nums = [int(p) if p else 0 for p in params.split(";")]
            if final == "m":
                for n in nums:
                    if n == 0:
                        fg, bg, bright, blink = 7, 0, False, False
                    elif n == 1:
                        bright = True
                    elif n == 22:
                        bright = False
                    elif n == 5:
                        blink = True
                    elif n == 25:
                        blink = False
                    elif 30 <= n <= 37:
                        fg = ANSI_TO_VGA[n - 30]
                    elif n == 39:
                        fg = 7
                    elif 40 <= n <= 47:
                        bg = ANSI_TO_VGA[n - 40]
                    elif n == 49:
                        bg = 0
                    elif 90 <= n <= 97:
                        fg, bright = ANSI_TO_VGA[n - 90], True
                    else:
                        raise ValueError("colour %d" % n)
            elif final == "C":
                col += max(1, nums[0])
            elif final == "K":
                attr = (bg << 4) | fg | (8 if bright else 0)
                while col < 80:
                    cells[row][col] = (32, attr)
                    col += 1
            elif final not in "JH":
                raise ValueError("sequence " + params + final)
            i = j
        else:
            if row >= rows or col >= 80:
                raise ValueError("cell outside the screen at row %d col %d" % (row + 1, col + 1))
            cells[row][col] = (b, (0x80 if blink else 0) | (bg << 4) | fg | (8 if bright else 0))
            col += 1
        i += 1
    return cells


def write_png(path, cells, font):
    w, h = 80 * 9, len(cells) * 16
    raw = bytearray()
    for r, line in enumerate(cells):
        for y in range(16):
            raw.append(0)
            for ch, attr in line:
                bits = font[ch][y]
                fgc, bgc = PALETTE[attr & 15], PALETTE[(attr >> 4) & 7]
                for x in range(9):
                    on = bits & (0x80 >> x) if x < 8 else (0xC0 <= ch <= 0xDF and bits & 1)
                    raw += bytes(fgc if on else bgc)
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


if __name__ == "__main__":
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    write_png(sys.argv[2], parse(open(sys.argv[1], "rb").read(), rows), load_font())
