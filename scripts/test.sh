#!/bin/bash
# Runs every test on a fresh Debian 12 machine: installs what is needed,
# builds the core natively, with the sanitizers, and the program for 64-bit
# and 32-bit Windows; runs the unit tests natively, under the sanitizers and
# under Wine, checks the exe's imports, and runs the end-to-end tests under
# Wine beside the release builds (the zips, and a second build elsewhere
# that must give the same bytes); then the fuzzers beside the test kit (the
# end-to-end tests again, unpacked from their zip, in an English-locale
# Wine), and the shipped examples from the unpacked zip.
#   scripts/test.sh          everything
#   scripts/test.sh --quick  the unit tests, natively and under the sanitizers
# Both first check the shell scripts (shellcheck), the folders' layering and
# that the CI workflows parse.
# Each build logs to build/logs/NAME.log, shown when it fails.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
JOBS=$(nproc)
FUZZ_SECONDS=${PNS_FUZZ_SECONDS:-15}
QUICK=0
case "${1:-}" in
  --quick) QUICK=1 ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac


LOGS="$ROOT/build/logs"
# build NAME [CONFIGURE-ARG...] [-- TARGET...]: configures build/NAME, from
# the preset of that name (CMakePresets.json) unless arguments are given, and
# builds it into its log, which is shown when it fails.
build() {
  local name=$1 args=() targets=() start=$SECONDS
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
  if [ $# -gt 0 ]; then
    shift
    for t in "$@"; do targets+=(--target "$t"); done
  fi
  [ ${#args[@]} -gt 0 ] || args=(--preset "$name")
  {
    cmake "${args[@]}" &&
      cmake --build "build/$name" -j"$JOBS" "${targets[@]}"
  } >"$LOGS/$name.log" 2>&1 || {
    tail -n 60 "$LOGS/$name.log"
    echo "build/$name failed (log: $LOGS/$name.log)" >&2
    return 1
  }
  echo "built build/$name in $((SECONDS - start)) s"
}

# The builds (and the Wine set-up) run side by side, started with "&":
# while one is in its serial part (GoogleTest, the links) the others use the
# cores.
wait_builds() {
  local failed=0
  for pid in $(jobs -p); do wait "$pid" || failed=1; done
  return $failed
}

# ctest's results as JUnit XML, which scripts/show-failures.sh reads.
junit() { printf '%s/build/%s/Testing/junit.xml' "$ROOT" "$1"; }
# run_ctest NAME [CTEST-ARG...]: the tests of build/NAME, with their results
# in $(junit NAME), never those of an earlier run.
run_ctest() {
  local name=$1
  shift
  rm -f "$(junit "$name")"
  ctest --test-dir "build/$name" --output-on-failure --output-junit "$(junit "$name")" "$@"
}

native_unit_tests() {
  step "native unit tests"
  run_ctest native -j"$JOBS" || {
    scripts/show-failures.sh "$(junit native)"
    exit 1
  }
}

START=$SECONDS
step() { printf '\n== [%d s] %s\n' "$((SECONDS - START))" "$*"; }

step "packages"
scripts/install-deps.sh

step "shell scripts, layering and CI workflows"
scripts/check-shell.sh
# The folders' dependencies point one way.
scripts/check-layers.sh
# The workflows run only on a hosted machine: here, that they parse.
scripts/check-workflows.py

# Ninja for the build trees made here: it starts the compilers at once,
# where make spends seconds of processor time on its own rules per target.
# A tree made before keeps the generator it was made with.
export CMAKE_GENERATOR=Ninja
mkdir -p "$LOGS"
CLANG="-DCMAKE_CXX_COMPILER=${PNS_FUZZ_CXX:-clang++}"

if [ $QUICK -eq 1 ]; then
  step "builds: native, and the unit tests with the sanitizers"
  build native &
  build sanitize -S tests/fuzz -B build/sanitize "$CLANG" -- unit_tests_asan &
  wait_builds
  native_unit_tests
  step "unit tests under the sanitizers"
  tests/fuzz/run.sh --unit
  step "all unit tests passed"
  exit 0
fi

step "builds: native, sanitized, Windows x86_64, Windows i686 (compiled and linked; cannot run here)"
# Wine's prefix is made meanwhile: on a new machine that is seconds of
# waiting for its first start, which the builds fill.
wine_up() {
  # shellcheck source=wine-env.sh
  . scripts/wine-env.sh
  if ! pns_wine_up >"$LOGS/wine-up.log" 2>&1; then
    cat "$LOGS/wine-up.log"
    echo "the Wine set-up failed (log: $LOGS/wine-up.log)" >&2
    return 1
  fi
}
wine_up &
trap '( . scripts/wine-env.sh && pns_wine_down )' EXIT
build native &
build sanitize -S tests/fuzz -B build/sanitize "$CLANG" &
build win64 &
build win32 &
wait_builds

native_unit_tests

step "imports: the system's DLLs only"
scripts/check-imports.sh x86_64-w64-mingw32-objdump build/win64/pnscript.exe
scripts/check-imports.sh i686-w64-mingw32-objdump build/win32/pnscript.exe
scripts/check-resources.sh build/win32/pnscript.exe

step "tests under Wine (two at a time), beside the release builds"
# The release's zips, and the same again from a copy of the sources in
# another folder: builds only, niced, so that they take what the tests
# leave (a test that opens a megabyte in the editor allows it seconds).
(
  nice -n 19 scripts/release.sh &&
    nice -n 19 scripts/check-reproducible.sh
) >"$LOGS/release.log" 2>&1 &
release_pid=$!
# shellcheck source=wine-env.sh
. scripts/wine-env.sh
pns_wine_up
trap pns_wine_down EXIT
: >"$WINEPREFIX/.pns/wine-run.log"
wine_status=0
# Two at a time, whatever the machine: the tests were checked for that.
run_ctest win64 --timeout 300 -j2 || wine_status=$?
# A test that failed beside another is run once more, alone. If it passes
# then, the run goes on, but the test is named at the end with what it
# printed the first time: it needs something of its neighbours (the focus,
# the processor) and wants mending. A test that fails alone fails the run.
first_failures=""
# The first pass's results, which the run again below replaces; the kit's
# are compared with both.
cp "$(junit win64)" "$ROOT/build/win64/Testing/junit-first.xml" 2>/dev/null || true
if [ $wine_status -ne 0 ]; then
  first_failures=$(scripts/show-failures.sh "$(junit win64)")
  step "the failed tests once more, one at a time"
  wine_status=0
  run_ctest win64 --timeout 300 --rerun-failed || wine_status=$?
fi

step "sanitizers and fuzzing (${FUZZ_SECONDS}s a target, two at a time), beside the test kit under Wine in English"
# After the tests under Wine, not beside them: beside them the fuzzers got a
# tenth of the inputs tried that the same seconds give on cores of their
# own. The test kit (made by the release) runs the end-to-end tests again,
# unpacked, in a prefix of code page 1252: mostly waiting on windows, it
# takes little from the fuzzers, which run for a fixed time.
release_status=0
wait $release_pid || release_status=$?
kit_status=0
if [ $release_status -eq 0 ]; then
  scripts/check-kit.sh "$ROOT/build/win64/Testing/junit-first.xml" "$(junit win64)" >"$LOGS/kit.log" 2>&1 &
  kit_pid=$!
fi
fuzz_status=0
tests/fuzz/run.sh "$FUZZ_SECONDS" || fuzz_status=$?
if [ $release_status -eq 0 ]; then wait "$kit_pid" || kit_status=$?; fi
if [ -s "$WINEPREFIX/.pns/wine-run.log" ]; then
  step "programs that Wine did not start at the first attempt"
  cat "$WINEPREFIX/.pns/wine-run.log"
fi
if [ -n "$first_failures" ]; then
  step "tests under Wine that failed beside another test; what they printed last"
  printf '%s\n' "$first_failures"
fi
if [ $wine_status -ne 0 ] || [ $fuzz_status -ne 0 ]; then
  if [ $wine_status -ne 0 ]; then
    step "tests under Wine that failed again alone; what they printed last"
    scripts/show-failures.sh "$(junit win64)"
  fi
  echo "tests failed: under Wine (exit $wine_status), sanitizers and fuzzing (exit $fuzz_status)" >&2
  exit 1
fi

step "release: the zips, from the builds above, and the same bytes from a copy in another folder"
cat "$LOGS/release.log"
if [ $release_status -ne 0 ]; then
  echo "the release builds failed (exit $release_status)" >&2
  exit 1
fi
step "release: the unpacked win64 zip runs its examples"
scripts/check-release.sh
step "the test kit, unpacked, under Wine in an English locale; its results beside the suite's"
cat "$LOGS/kit.log"
if [ $kit_status -ne 0 ]; then
  echo "the test kit's run failed (exit $kit_status)" >&2
  exit 1
fi

step "all tests passed"
