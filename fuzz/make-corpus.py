#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into fuzz/corpus/<target>/ from the
fixture issue and data/. Run from the repository root after a build:
    python3 fuzz/make-corpus.py build build-fuzz
(the first folder holds zynpack, the second the fuzz build's explode_seeds).
The seeds are committed; run this again only when the formats change."""
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build, fuzzbuild = sys.argv[1], sys.argv[2]
corpus = os.path.join(root, "fuzz", "corpus")
fixture = os.path.join(root, "tests", "fixture-issue")
data = os.path.join(root, "data")


def read(*p):
    with open(os.path.join(*p), "rb") as f:
        return f.read()


def put(target, name, blob):
    d = os.path.join(corpus, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(blob)


def review_files(pick, idx, txt):
    n = len(idx)
    return bytes([pick, n & 255, n >> 8 & 255, n >> 16 & 255]) + idx + txt


shutil.rmtree(corpus, ignore_errors=True)
with tempfile.TemporaryDirectory() as plain:
    subprocess.run([os.path.join(build, "zynpack"), "build", "--check", "--plain", plain, fixture],
                   check=True, stdout=subprocess.DEVNULL)
    idx, txt = read(plain, "zynissue.idx"), read(plain, "zynissue.txt")

# The review files: the whole fixture index, one record, a broken tail.
put("review_index", "fixture-by-group", review_files(0, idx, txt))
put("review_index", "fixture-by-type", review_files(1, idx, txt))
put("review_index", "one-record", review_files(0, idx[:440], txt[:60 * 40]))
put("review_index", "broken-tail", review_files(1, idx[:440 + 100], txt[:600]))
# Past the last review number, every list overfull: 160 records of the fixture's seven.
many = b"".join(idx[440 * (k % 7):440 * (k % 7 + 1)] for k in range(160))
put("review_index", "160-records", review_files(0, many, txt))
put("review_page", "review-150-of-160", review_files(150, many, txt))
for n in (0, 3, 6):
    put("review_page", "fixture-review-%d" % n, review_files(n, idx, txt))
put("review_page", "past-the-end", review_files(7, idx, txt))

# The builder's sources, from the fixture issue and data/.
for i, name in enumerate(sorted(os.listdir(os.path.join(fixture, "reviews")))[:4]):
    put("review_source", "fixture-" + name, read(fixture, "reviews", name))
for name in sorted(os.listdir(os.path.join(data, "reviews")))[:2]:
    put("review_source", "data-" + name, read(data, "reviews", name))
put("issue_source", "fixture-issue", b"\0" + read(fixture, "issue.toml"))
put("issue_source", "fixture-lines", b"\1" + read(fixture, "screens", "lines.toml"))
put("issue_source", "data-lines", b"\1" + read(data, "screens", "lines.toml"))
for pick, name in ((0, "staff-header.ans"), (1, "startup.ans"), (2, "staff.ans")):
    put("ansi", "fixture-" + name, bytes([pick]) + read(fixture, "screens", name))
put("ansi", "data-startup.ans", b"\1" + read(data, "screens", "startup.ans"))
for name in ("title.png", "advert2.png", "page-bg.png"):
    put("png", "fixture-" + name, read(fixture, "pictures", name))
put("png", "fixture-shot.png", read(fixture, "shots", "00-fixture.png"))
put("mod", "fixture.mod", read(fixture, "music", "zynissue.mod"))
put("text_source", "fixture-article", b"\0" + read(fixture, "articles", "200.txt"))
put("text_source", "data-article", b"\0" + read(data, "articles", "201.txt"))
put("text_source", "fixture-font1", b"\1" + read(fixture, "fonts", "font1.txt"))
put("text_source", "fixture-font2", b"\2" + read(fixture, "fonts", "font2.txt"))

# The decoder's own blobs, and inputs for the imploder (byte 0: its settings).
os.makedirs(os.path.join(corpus, "explode"), exist_ok=True)
subprocess.run([os.path.join(fuzzbuild, "fuzz", "explode_seeds"), os.path.join(corpus, "explode")], check=True)
text = read(fixture, "articles", "200.txt")[:3000]
for s in range(4):
    put("implode", "article-%d" % s, bytes([s]) + text)
put("implode", "zeros", b"\3" + bytes(2000))

# The fixture issue packed without its screen shots, whole and cut after its section table.
with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "issue")
    shutil.copytree(fixture, src, ignore=shutil.ignore_patterns("shots"))
    out = os.path.join(tmp, "fixture.zyn")
    subprocess.run([os.path.join(build, "zynpack"), "pack", src, out], check=True, stdout=subprocess.DEVNULL)
    packed = read(out)
put("issue_file", "fixture.zyn", packed)
put("issue_file", "fixture-table.zyn", packed[:20 + 8 * 12])

total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(corpus) for f in fs)
print("fuzz corpus: %d bytes" % total)
