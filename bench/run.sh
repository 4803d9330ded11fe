#!/bin/bash
# The benchmark: builds the tool and the benchmark's own programs, runs every
# measurement under Wine in a prefix of its own, and prints one Markdown
# table. About 5-7 minutes on 2 cores.
#
#   bench/run.sh                                # all measurements
#   PNS_BENCH_ONLY=wait,long bench/run.sh       # a subset: wait, long,
#                                               # startup, reader, check,
#                                               # log, editor
#   PNS_BENCH_REPS=5 bench/run.sh               # more repetitions (default 3)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/build/bench"
JOBS=$(nproc)

# valgrind counts the reader's instructions (python3, which runs the
# measurements, is among the packages every command installs).
"$ROOT/scripts/install-deps.sh" valgrind

# The tool as its users get it (the build scripts/run.sh makes), without the
# tests, in a folder of the benchmark's own (the preset's: $OUT/win64).
cmake -S "$ROOT" --preset bench-win64 >/dev/null
cmake --build "$OUT/win64" --target pnscript -j"$JOBS" >/dev/null
cmake -S "$ROOT/bench" -B "$OUT/tools" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$OUT/tools" -j"$JOBS" >/dev/null
cmake -S "$ROOT/bench" -B "$OUT/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$OUT/native" -j"$JOBS" >/dev/null

export PNS_WINEPREFIX="$OUT/wineprefix"
# shellcheck source=../scripts/wine-env.sh
. "$ROOT/scripts/wine-env.sh"
pns_wine_up
trap pns_wine_down EXIT

python3 "$ROOT/bench/bench.py" --root "$ROOT" --out "$OUT"
