#!/bin/sh
# Rebuild the artwork generator and repaint every picture of the issue:
# data/pictures/*.png and data/shots/*.png. Pass picture names to repaint
# only those (e.g. `regen.sh title scroller`), --preview DIR for viewable copies.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${ARTGEN_BUILD:-$repo/build-art/artgen}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 >/dev/null
"$build/artgen" "$repo/data" "$@"
