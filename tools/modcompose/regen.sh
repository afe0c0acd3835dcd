#!/bin/sh
# Recompose the issue's music from the score and measure it in both players:
# data/music/zynissue.mod from tools/modcompose/score.txt. Pass --dump to see
# the compiled patterns as well.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out="$repo/data/music/zynissue.mod"
work=${TMPDIR:-/tmp}/modcompose.$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

python3 "$here/modcompose.py" "$@" "$here/score.txt" "$out"

echo "--- libxmp"
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/modcheck" "$here/modcheck.cpp" -lxmp
"$work/modcheck" "$out"

if command -v openmpt123 >/dev/null 2>&1; then
  echo "--- openmpt123"
  openmpt123 --info "$out" 2>&1 | grep -E 'Type|Duration|Channels|Orders|Patterns|Samples|[Ww]arn' || true
  if command -v sox >/dev/null 2>&1; then
    cp "$out" "$work/song.mod"
    (cd "$work" && openmpt123 --quiet --render --force song.mod >/dev/null 2>&1)
    sox "$work/song.mod.wav" -n stats 2>&1 | grep -E 'Pk lev|RMS lev|Length'
  fi
fi
