#!/bin/bash
# Runs every test on a fresh Debian 12 machine: installs what is needed,
# builds the core natively and the program for 64-bit and 32-bit Windows,
# runs the unit tests natively and under Wine, the end-to-end tests under
# Wine, the sanitizer and fuzzing runs, and checks the exe's imports and
# resources; then builds the release, checks that a second build elsewhere
# gives the same bytes, and runs the shipped examples from the unpacked zip.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
JOBS=$(nproc)
FUZZ_SECONDS=${PNS_FUZZ_SECONDS:-15}

step() { printf '\n== %s\n' "$*"; }

step "packages"
scripts/install-deps.sh

step "native build and unit tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug -DPNS_E2E=OFF >/dev/null
cmake --build build/native -j"$JOBS"
ctest --test-dir build/native --output-on-failure -j"$JOBS"

step "Windows x86_64 build"
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j"$JOBS"

step "Windows i686 build (compiled and linked; cannot run here)"
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DPNS_TESTS=OFF >/dev/null
cmake --build build/win32 -j"$JOBS"

step "imports: the system's DLLs only"
scripts/check-imports.sh x86_64-w64-mingw32-objdump build/win64/pnscript.exe
scripts/check-imports.sh i686-w64-mingw32-objdump build/win32/pnscript.exe
scripts/check-resources.sh build/win32/pnscript.exe

step "unit and end-to-end tests under Wine"
# shellcheck source=wine-env.sh
. scripts/wine-env.sh
pns_wine_up
trap pns_wine_down EXIT
ctest --test-dir build/win64 --output-on-failure --timeout 300

step "release: the zips, from the builds above"
scripts/release.sh
step "release: the same bytes from a copy in another folder"
scripts/check-reproducible.sh
step "release: the unpacked win64 zip runs its examples"
scripts/check-release.sh

if [ -x tests/fuzz/run.sh ]; then
  step "sanitizers and fuzzing (${FUZZ_SECONDS}s a target)"
  tests/fuzz/run.sh "$FUZZ_SECONDS"
fi

step "all tests passed"
