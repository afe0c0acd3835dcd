#!/usr/bin/env python3
"""modcompose: turn a readable score into a four-channel ProTracker module.

    modcompose.py [--dump] SCORE OUT.mod     (--dump also prints the patterns)

Every sample is synthesized here (8-bit, deterministic: no clock, no system
random source), the patterns are compiled from the score's tracks, and the
result is an "M.K." module with 31 sample slots and 4 channels. The score
format is described at the top of score.txt. Standard library only.
"""

import math
import re
import struct
import sys

# ---------------------------------------------------------------------------
# ProTracker basics

NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
# Periods of finetune 0, C-1 .. B-3 (the three octaves every player knows).
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
PAL_CLOCK = 3546895.0  # Paula's clock / 2: sample rate = PAL_CLOCK / period
ROWS = 64
BAR = 16
CHANNELS = 4


def pt_note_index(name):
    """'C-2' -> 12 (index into PERIODS)."""
    m = re.fullmatch(r"([A-G][-#])([1-3])", name)
    if not m:
        raise ValueError("not a tracker note: " + name)
    return NOTE_NAMES.index(m.group(1)) + 12 * (int(m.group(2)) - 1)


def pt_rate(note_index):
    return PAL_CLOCK / PERIODS[note_index]


SEMITONE = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def pitch_number(text):
    """Scientific pitch ('a4', 'c#5', 'eb3') -> semitone number (C4 = 48)."""
    m = re.fullmatch(r"([a-gA-G])(#|b)?(-?\d)", text)
    if not m:
        raise ValueError("not a pitch: " + text)
    n = SEMITONE[m.group(1).lower()] + 12 * int(m.group(3))
    if m.group(2) == "#":
        n += 1
    elif m.group(2) == "b":
        n -= 1
    return n


# ---------------------------------------------------------------------------
# Sample synthesis. Every generator returns floats in -1..1 and a loop
# (start, length) in samples, or None for a one-shot sound.


class Noise:
    """A fixed linear congruential generator: the same hiss on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def gen_bass(p):
    # A plucked bass: bright for the first cycles, settling into a round tone.
    # Odd harmonics lead, even ones softer, for a hollow punch.
    cycle = 128
    attack = int(p.get("attack", 12))
    out = []
    for c in range(attack + 1):
        for i in range(cycle):
            t = c + i / cycle if c < attack else float(attack)
            k = 2.2 + 16.0 * math.exp(-t / 2.2)
            amp = 0.8 + 0.2 * math.exp(-t / 1.5)
            ph = 2 * math.pi * i / cycle
            v = 0.0
            for n in range(1, 40):
                w = (1.0 if n % 2 else 0.55) / n * math.exp(-(n - 1) / k)
                v += w * math.sin(n * ph)
            out.append(v * amp)
    return out, (attack * cycle, cycle)


def gen_pulse(p):
    # A pulse lead whose width sweeps slowly through the loop (PWM). The
    # pulse stays centred in its cycle, so only the harmonics' strengths move,
    # never their phase: no pitch wobble.
    cycle, cycles = 32, int(p.get("cycles", 64))
    total = cycle * cycles
    out = []
    for i in range(total):
        d = 0.5 + 0.28 * math.sin(2 * math.pi * i / total)
        ph = (i % cycle) / cycle
        v = 0.0
        for n in range(1, 13):
            a = 2.0 / (n * math.pi) * math.sin(n * math.pi * d) / (1.0 + (n / 7.0) ** 2)
            v += a * math.cos(2 * math.pi * n * (ph - 0.5))
        out.append(v)
    return out, (0, total)


def gen_saw(p):
    # Two saws a few cents apart: the loop holds whole cycles of both.
    cycle, cycles = 32, int(p.get("cycles", 96))
    total = cycle * cycles
    out = []
    for i in range(total):
        v = 0.0
        for voice, (k, g) in enumerate(((cycles, 1.0), (cycles + 1, 0.7))):
            ph = 2 * math.pi * k * i / total
            for n in range(1, 12):
                v += g * math.sin(n * ph) / n / (1.0 + (n / 8.0) ** 2)
        out.append(v)
    return out, (0, total)


# Chords in just intonation, as ratios over the root; every voice makes whole
# cycles within the 1280-sample loop (40 root cycles of 32 samples).
CHORDS = {
    "maj": (1.0, 5 / 4, 3 / 2),
    "min": (1.0, 6 / 5, 3 / 2),
    "min7": (1.0, 6 / 5, 3 / 2, 9 / 5),
    "maj7": (1.0, 5 / 4, 3 / 2, 15 / 8),
}


def gen_chord(p):
    ratios = CHORDS[p["quality"]]
    total, root_cycles = 1280, 40
    parts = []
    for vi, r in enumerate(ratios):
        k = round(root_cycles * r)
        assert abs(k - root_cycles * r) < 1e-9
        g = 1.0 if vi == 0 else 0.85
        for n in range(1, 7):
            a = g / n ** 1.2
            parts.append((n * k, a))
            if n >= 2:
                # A partner partial one cycle per loop away: a slow shimmer
                # without smearing the fundamentals.
                parts.append((n * k + (1 if (vi + n) % 2 else -1), a * 0.5))
    out = []
    for i in range(total):
        x = 2 * math.pi * i / total
        out.append(sum(a * math.sin(c * x) for c, a in parts))
    # Many voices stack to rare high peaks; a gentle saturation evens them
    # out so the pad carries at a moderate volume.
    m = max(abs(v) for v in out)
    return [math.tanh(1.6 * v / m) for v in out], (0, total)


def gen_kick(p, rate):
    length = int(rate * 0.24)
    noise = Noise(7)
    out, phase = [], 0.0
    for i in range(length):
        t = i / rate
        f = 46 + 115 * math.exp(-t / 0.028)
        phase += 2 * math.pi * f / rate
        v = math.sin(phase) * math.exp(-t / 0.15)
        v += 0.35 * noise.next() * math.exp(-t / 0.0025)
        out.append(math.tanh(1.8 * v))
    return out, None


def gen_snare(p, rate):
    length = int(rate * 0.2)
    noise = Noise(11)
    out, prev, hp = [], 0.0, 0.0
    for i in range(length):
        t = i / rate
        tone = 0.55 * math.sin(2 * math.pi * 185 * t) * math.exp(-t / 0.045)
        tone += 0.3 * math.sin(2 * math.pi * 330 * t) * math.exp(-t / 0.03)
        x = noise.next()
        hp = 0.7 * (hp + x - prev)
        prev = x
        out.append(tone + 0.9 * hp * math.exp(-t / 0.075))
    return out, None


def gen_hat(p, rate):
    decay = float(p.get("decay", 0.015))
    length = int(rate * float(p.get("length", 0.05)))
    noise = Noise(int(p.get("seed", 23)))
    out, p1, p2, h1, h2 = [], 0.0, 0.0, 0.0, 0.0
    for i in range(length):
        t = i / rate
        x = noise.next()
        # Two first-order high-passes: the thin sizzle of a small cymbal.
        h1 = 0.6 * (h1 + x - p1)
        p1 = x
        h2 = 0.6 * (h2 + h1 - p2)
        p2 = h1
        out.append(h2 * math.exp(-t / decay))
    return out, None


def gen_tom(p, rate):
    # A pitched tom: its fundamental sits at the sample's base pitch.
    f0 = rate / 64.0
    length = int(rate * 0.25)
    out, phase = [], 0.0
    for i in range(length):
        t = i / rate
        f = f0 * (1 + 0.45 * math.exp(-t / 0.02))
        phase += 2 * math.pi * f / rate
        v = math.sin(phase) * math.exp(-t / 0.11)
        out.append(math.tanh(1.4 * v))
    return out, None


def gen_bell(p, rate):
    # Two-operator FM, modulator at twice the carrier: a glassy electric
    # piano whose brightness fades with the note; a short high ting on top.
    f0 = rate / 32.0
    length = int(rate * 0.32)
    out = []
    for i in range(length):
        t = i / rate
        index = 1.6 * math.exp(-t / 0.06) + 0.3
        v = math.sin(2 * math.pi * f0 * t + index * math.sin(2 * math.pi * 2 * f0 * t))
        v *= math.exp(-t / 0.13)
        v += 0.25 * math.sin(2 * math.pi * 4 * f0 * t) * math.exp(-t / 0.02)
        out.append(v)
    return out, None


TONAL = {"bass": gen_bass, "pulse": gen_pulse, "saw": gen_saw, "chord": gen_chord}
SHOTS = {"kick": gen_kick, "snare": gen_snare, "hat": gen_hat, "tom": gen_tom, "bell": gen_bell}


def to_8bit(values, peak, loop):
    """Scales to the given peak, fades a one-shot's tail, rounds to signed
    bytes and pads to an even length (lengths are counted in words)."""
    m = max(abs(v) for v in values) or 1.0
    n = len(values)
    res = []
    for i, v in enumerate(values):
        x = v / m * peak
        if loop is None and i > n * 0.85:
            x *= (n - i) / (n * 0.15)
        res.append(max(-128, min(127, int(round(x)))))
    if len(res) % 2:
        res.append(0)
    return bytes(b & 0xFF for b in res)


class Instrument:
    def __init__(self, name, slot, gen, params, line):
        self.name, self.slot, self.gen, self.line = name, slot, gen, line
        self.volume = int(params.get("vol", 64))
        self.fixed = None   # tracker note index of an unpitched sound
        self.base = None    # scientific pitch heard at tracker note C-2
        if gen in SHOTS and "play" in params:
            self.fixed = pt_note_index(params["play"])
        if "base" in params:
            self.base = pitch_number(params["base"])
        if self.fixed is None and self.base is None:
            raise ScoreError(line, "instrument %s needs base= (pitched) or play= (fixed note)" % name)
        peak = float(params.get("peak", 118))
        if gen in TONAL:
            values, loop = TONAL[gen](params)
        elif gen in SHOTS:
            rate = pt_rate(self.fixed if self.fixed is not None else 12)
            values, loop = SHOTS[gen](params, rate)
        else:
            raise ScoreError(line, "unknown generator " + gen)
        self.data = to_8bit(values, peak, loop)
        self.loop = loop

    def tracker_note(self, semis, line):
        if self.fixed is not None:
            return self.fixed
        idx = 12 + semis - self.base
        if not 0 <= idx < len(PERIODS):
            raise ScoreError(line, "%s cannot play pitch %d (outside C-1..B-3)" % (self.name, semis))
        return idx


# ---------------------------------------------------------------------------
# The score


class ScoreError(Exception):
    def __init__(self, line, msg):
        super().__init__("score:%d: %s" % (line, msg))


class Event:
    __slots__ = ("row", "length", "kind", "inst", "note", "fx", "line")

    def __init__(self, row, length, kind, inst, note, fx, line):
        self.row, self.length, self.kind = row, length, kind
        self.inst, self.note, self.fx, self.line = inst, note, fx, line


CHORD_RE = re.compile(r"([A-G])(#|b)?(maj7|m7|m)?(?:/(\d))?")
EVENT_RE = re.compile(r"([^:,*]+)(?::(\d+))?((?:,[^,*]+)*)(?:\*(\d+))?")
PHRASE_RE = re.compile(r"\$(\w+)(?:\^([-+]?\d+))?(?:\*(\d+))?")


class Score:
    def __init__(self, text):
        self.title = "untitled"
        self.speed, self.tempo, self.restart = 6, 125, 0
        self.instruments = {}
        self.drums = {}
        self.chords = {}
        self.channels = []       # (name, default instrument name or None)
        self.phrases = {}
        self.patterns = {}       # name -> (header options, {channel: [(line, text)]})
        self.pattern_order = []
        self.order = []
        self.messages = []
        self.parse(text)

    # -- reading -----------------------------------------------------------
    def parse(self, text):
        current = None  # (kind, key) the continuation lines belong to
        for num, raw in enumerate(text.splitlines(), 1):
            # '#' is also a sharp sign: a comment starts a line or follows a blank.
            if raw.lstrip().startswith("#"):
                continue
            line = raw.split(" #", 1)[0].rstrip()
            if not line.strip():
                continue
            if line[0].isspace():
                if current is None:
                    raise ScoreError(num, "continuation line outside a track")
                self.add_continuation(current, num, line.strip())
                continue
            word, _, rest = line.partition(" ")
            rest = rest.strip()
            current = None
            if word == "title":
                self.title = rest
            elif word == "message":
                self.messages.append(rest)
            elif word in ("speed", "tempo", "restart"):
                setattr(self, word, int(rest))
            elif word == "instrument":
                self.read_instrument(num, rest)
            elif word == "drum":
                tok, inst = rest.split()
                self.drums[tok] = inst
            elif word == "chord":
                quality, inst = rest.split()
                self.chords[quality] = inst
            elif word == "channels":
                for item in rest.split():
                    name, _, inst = item.partition("=")
                    self.channels.append((name, inst or None))
            elif word == "def":
                name, eq, body = rest.partition("=")
                if not eq:
                    raise ScoreError(num, "def needs NAME = tokens")
                self.phrases[name.strip()] = [(num, body.strip())]
                current = ("def", name.strip())
            elif word == "pattern":
                parts = rest.split()
                opts = dict(p.split("=", 1) for p in parts[1:])
                self.patterns[parts[0]] = (opts, {}, num)
                self.pattern_order.append(parts[0])
                self.current_pattern = parts[0]
            elif word == "order":
                self.order.extend(rest.split())
                current = ("order", None)
            elif any(word == c for c, _ in self.channels):
                if not self.patterns:
                    raise ScoreError(num, "track outside a pattern")
                tracks = self.patterns[self.current_pattern][1]
                if word in tracks:
                    raise ScoreError(num, "channel %s given twice in pattern %s" % (word, self.current_pattern))
                tracks[word] = [(num, rest)]
                current = ("track", word)
            else:
                raise ScoreError(num, "unknown word " + word)

    def add_continuation(self, current, num, text):
        kind, key = current
        if kind == "def":
            self.phrases[key].append((num, text))
        elif kind == "order":
            self.order.extend(text.split())
        else:
            self.patterns[self.current_pattern][1][key].append((num, text))

    def read_instrument(self, num, rest):
        parts = rest.split()
        if len(parts) < 3:
            raise ScoreError(num, "instrument NAME SLOT GENERATOR key=value...")
        name, slot, gen = parts[0], int(parts[1]), parts[2]
        params = dict(p.split("=", 1) for p in parts[3:])
        if gen.startswith("chord:"):
            gen, params["quality"] = "chord", gen.split(":", 1)[1]
        if not 1 <= slot <= 31 or any(i.slot == slot for i in self.instruments.values()):
            raise ScoreError(num, "bad or repeated sample slot %d" % slot)
        self.instruments[name] = Instrument(name, slot, gen, params, num)

    # -- compiling tracks ----------------------------------------------------
    def tokens(self, chunks, transpose=0, depth=0):
        if depth > 8:
            raise ScoreError(chunks[0][0], "phrases nested too deep")
        for num, text in chunks:
            for tok in text.split():
                m = PHRASE_RE.fullmatch(tok)
                if m:
                    name = m.group(1)
                    if name not in self.phrases:
                        raise ScoreError(num, "unknown phrase $" + name)
                    shift = transpose + int(m.group(2) or 0)
                    for _ in range(int(m.group(3) or 1)):
                        yield from self.tokens(self.phrases[name], shift, depth + 1)
                else:
                    yield num, tok, transpose

    def compile_track(self, channel, default_inst, chunks):
        events, row, length, inst = [], 0, 4, default_inst
        for num, tok, transpose in self.tokens(chunks):
            if tok == "|":
                if row % BAR:
                    raise ScoreError(num, "bar line at row %d of channel %s (bars are %d rows)" % (row, channel, BAR))
                continue
            if tok.startswith("@"):
                inst = tok[1:]
                if inst not in self.instruments:
                    raise ScoreError(num, "unknown instrument " + inst)
                continue
            m = EVENT_RE.fullmatch(tok)
            if not m:
                raise ScoreError(num, "cannot read " + tok)
            head, ln, fx, rep = m.groups()
            if ln:
                length = int(ln)
            fxs = [f for f in fx.split(",") if f]
            for _ in range(int(rep or 1)):
                ev = self.make_event(num, row, length, head, fxs, inst, transpose)
                events.append(ev)
                row += length
        if row != ROWS:
            raise ScoreError(chunks[0][0], "channel %s has %d rows, a pattern has %d" % (channel, row, ROWS))
        return events

    def make_event(self, num, row, length, head, fxs, inst, transpose):
        if head == "r":
            return Event(row, length, "rest", None, None, fxs, num)
        if head == "-":
            return Event(row, length, "hold", None, None, fxs, num)
        if head in self.drums:
            ins = self.instruments[self.drums[head]]
            return Event(row, length, "note", ins, ins.tracker_note(0, num), fxs, num)
        if "." in head:
            name, pitch = head.split(".", 1)
            if name not in self.instruments:
                raise ScoreError(num, "unknown instrument " + name)
            ins = self.instruments[name]
            return Event(row, length, "note", ins, ins.tracker_note(pitch_number(pitch) + transpose, num), fxs, num)
        m = CHORD_RE.fullmatch(head)
        if m:
            letter, acc, quality, octave = m.groups()
            quality = {None: "maj", "m": "min", "m7": "min7", "maj7": "maj7"}[quality]
            if quality not in self.chords:
                raise ScoreError(num, "no instrument for %s chords" % quality)
            root = pitch_number(letter.lower() + (acc or "") + "4") + transpose
            if octave:
                root = pitch_number(letter.lower() + (acc or "") + octave) + transpose
            else:
                while root > pitch_number("e4"):
                    root -= 12
                while root < pitch_number("f3"):
                    root += 12
            ins = self.instruments[self.chords[quality]]
            return Event(row, length, "note", ins, ins.tracker_note(root, num), fxs, num)
        try:
            semis = pitch_number(head) + transpose
        except ValueError:
            raise ScoreError(num, "cannot read note " + head)
        if inst is None:
            raise ScoreError(num, "no instrument for note " + head)
        ins = self.instruments[inst]
        return Event(row, length, "note", ins, ins.tracker_note(semis, num), fxs, num)

    # -- effects -------------------------------------------------------------
    @staticmethod
    def effect_rows(ev):
        """(first-row effect, {row: effect}) for an event's suffixes."""
        first, rest = None, {}
        for f in ev.fx:
            if re.fullmatch(r"v\d+", f):
                v = int(f[1:])
                if v > 64:
                    raise ScoreError(ev.line, "volume above 64")
                first = (0xC, v)
            elif re.fullmatch(r"cut\d", f):
                first = (0xE, 0xC0 | int(f[3:]))
            elif re.fullmatch(r"dly\d", f):
                first = (0xE, 0xD0 | int(f[3:]))
            elif f == "~" or re.fullmatch(r"~[0-9a-f]{2}", f):
                param = int(f[1:], 16) if len(f) > 1 else 0x43
                # Vibrato that sets in after the note has sounded a moment.
                for r in range(min(2, ev.length - 1) if ev.length > 2 else ev.length, ev.length):
                    rest[r] = (0x4, param)
            elif re.fullmatch(r"arp[0-9a-f]{2}", f):
                for r in range(ev.length):
                    rest[r] = (0x0, int(f[3:], 16))
            elif re.fullmatch(r"<\d", f):
                for r in range(ev.length):
                    rest[r] = (0xA, int(f[1:]))
            elif re.fullmatch(r">\d", f):
                for r in range(ev.length):
                    rest[r] = (0xA, int(f[1:]) << 4)
            elif re.fullmatch(r"glide[0-9a-f]{2}", f):
                first = (0x3, int(f[5:], 16))
                for r in range(1, ev.length):
                    rest[r] = (0x3, 0)
            else:
                raise ScoreError(ev.line, "unknown effect " + f)
        return first, rest

    def compile_pattern(self, name):
        opts, tracks, num = self.patterns[name]
        cells = [[[0, 0, 0, 0] for _ in range(CHANNELS)] for _ in range(ROWS)]  # inst, period idx+1, fx, param
        used_fx = [[False] * CHANNELS for _ in range(ROWS)]
        for ci, (cname, default) in enumerate(self.channels):
            if cname not in tracks:
                raise ScoreError(num, "pattern %s has no track for %s" % (name, cname))
            prev_kind = None
            for ev in self.compile_track(cname, default, tracks[cname]):
                if ev.kind == "note":
                    cells[ev.row][ci][0] = ev.inst.slot
                    cells[ev.row][ci][1] = ev.note + 1
                elif ev.kind == "rest" and prev_kind != "rest":
                    cells[ev.row][ci][2:] = [0xC, 0]
                    used_fx[ev.row][ci] = True
                first, rest = self.effect_rows(ev)
                for r, (e, p) in sorted(rest.items()):
                    if not used_fx[ev.row + r][ci]:
                        cells[ev.row + r][ci][2:] = [e, p]
                        used_fx[ev.row + r][ci] = True
                if first:
                    cells[ev.row][ci][2:] = list(first)
                    used_fx[ev.row][ci] = True
                if ev.kind != "hold":
                    prev_kind = ev.kind
        # Song-wide settings ride on free effect slots of row 0.
        globals_ = []
        if "speed" in opts:
            globals_.append((0xF, int(opts["speed"])))
        if "tempo" in opts:
            globals_.append((0xF, int(opts["tempo"])))
        for e, p in globals_:
            free = [c for c in range(CHANNELS) if not used_fx[0][c]]
            if not free:
                raise ScoreError(num, "no free effect slot on row 0 of %s for F%02X" % (name, p))
            cells[0][free[-1]][2:] = [e, p]
            used_fx[0][free[-1]] = True
        out = bytearray()
        for row in cells:
            for inst, note, fx, param in row:
                period = PERIODS[note - 1] if note else 0
                out += bytes([(inst & 0xF0) | (period >> 8), period & 0xFF, ((inst & 0x0F) << 4) | fx, param])
        return bytes(out), cells

    # -- the module ----------------------------------------------------------
    def build(self):
        if len(self.channels) != CHANNELS:
            raise ScoreError(0, "a module has %d channels" % CHANNELS)
        if not self.order or len(self.order) > 128:
            raise ScoreError(0, "the order needs 1 to 128 positions")
        for name in self.order:
            if name not in self.patterns:
                raise ScoreError(0, "order names unknown pattern " + name)
        # Patterns are stored in the order of their first use.
        used = []
        for name in self.order:
            if name not in used:
                used.append(name)
        unused = [p for p in self.pattern_order if p not in used]
        if unused:
            raise ScoreError(0, "patterns never played: " + " ".join(unused))
        index = {name: i for i, name in enumerate(used)}
        head = bytearray(self.title.encode("ascii")[:20].ljust(20, b"\0"))
        slots = {i.slot: i for i in self.instruments.values()}
        messages = list(self.messages)
        for s in range(1, 32):
            ins = slots.get(s)
            if ins:
                name = ins.name.encode("ascii")[:22].ljust(22, b"\0")
                loop_start, loop_len = ins.loop if ins.loop else (0, 2)
                ln = len(ins.data) // 2
                head += name + struct.pack(">HBBHH", ln, 0, ins.volume, loop_start // 2,
                                           loop_len // 2 if ins.loop else 1)
            else:
                text = messages.pop(0) if messages else ""
                head += text.encode("ascii")[:22].ljust(22, b"\0") + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
        if not 0 <= self.restart < len(self.order):
            raise ScoreError(0, "restart position outside the order")
        # ProTracker writes 127 for "start again from the first position";
        # players that see it take the file for ProTracker's own.
        head += bytes([len(self.order), self.restart or 127])
        head += bytes(index[n] for n in self.order).ljust(128, b"\0")
        head += b"M.K."
        body = bytearray()
        for name in used:
            body += self.compile_pattern(name)[0]
        samples = bytearray()
        for s in range(1, 32):
            if s in slots:
                samples += slots[s].data
        return bytes(head + body + samples), used


def dump(score, used):
    """The patterns as a tracker shows them, for checking by eye."""
    lines = []
    for i, name in enumerate(used):
        lines.append("pattern %d (%s)" % (i, name))
        _, cells = score.compile_pattern(name)
        for r, row in enumerate(cells):
            parts = []
            for inst, note, fx, param in row:
                n = "---"
                if note:
                    n = NOTE_NAMES[(note - 1) % 12] + str((note - 1) // 12 + 1)
                parts.append("%s %s %X%02X" % (n, "%02d" % inst if inst else "..", fx, param))
            lines.append("%02d | %s" % (r, " | ".join(parts)))
    return "\n".join(lines) + "\n"


def main(argv):
    show = "--dump" in argv
    argv = [a for a in argv if a != "--dump"]
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = f.read()
    try:
        score = Score(text)
        data, used = score.build()
    except ScoreError as e:
        sys.stderr.write(str(e) + "\n")
        return 1
    with open(argv[2], "wb") as f:
        f.write(data)
    if show:
        sys.stdout.write(dump(score, used))
    rows = len(score.order) * ROWS
    seconds = rows * score.speed * 2.5 / score.tempo
    smp = sum(len(i.data) for i in score.instruments.values())
    print("%s: %d bytes, %d positions, %d patterns, %d samples (%d bytes), %d:%04.1f" %
          (argv[2], len(data), len(score.order), len(used), len(score.instruments), smp,
           seconds // 60, seconds % 60))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
