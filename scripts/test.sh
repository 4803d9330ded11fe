#!/bin/bash
# Runs every test on a fresh Debian 12 machine: installs what is needed,
# builds the core natively, with the sanitizers, and the program for 64-bit
# Windows; runs the unit tests natively, under the sanitizers and under
# Wine, checks the exes' imports, and runs the end-to-end tests under Wine;
# beside those, the fuzzers, the test kit (from the tested tree) and the
# release (the zips for 64-bit and 32-bit Windows, the first with the tested
# exe, and a second build elsewhere that must give the same bytes); then the
# test kit, unpacked, runs the end-to-end tests again in an English-locale
# Wine, and beside it the shipped examples run from the unpacked zip.
#   scripts/test.sh          everything
#   scripts/test.sh --quick  the unit tests, natively and under the sanitizers
# Both check the shell scripts (shellcheck), the folders' layering and that
# the CI workflows parse, beside the builds. Each build and each side job logs to build/logs/NAME.log,
# shown when it fails. Each step's line shows the seconds since the start
# and the processor seconds spent so far (of the jobs finished by then).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
JOBS=$(nproc)
FUZZ_SECONDS=${PNS_FUZZ_SECONDS:-5}
QUICK=0
case "${1:-}" in
  --quick) QUICK=1 ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

LOGS="$ROOT/build/logs"
mkdir -p "$LOGS"
START=$SECONDS
# Into $cpu, the processor seconds of this shell's finished children, from
# `times` (run in this shell: a subshell's own count starts at nought).
cpu_seconds() {
  local line="" re='([0-9]+)m([0-9]+)\.[0-9]+s'
  cpu=0
  times >"$LOGS/.times"
  { read -r line && read -r line; } <"$LOGS/.times" || true
  while [[ $line =~ $re ]]; do
    cpu=$((cpu + BASH_REMATCH[1] * 60 + BASH_REMATCH[2]))
    line=${line#*s}
  done
}
step() {
  cpu_seconds
  printf '\n== [%d s, %d cpu-s] %s\n' "$((SECONDS - START))" "$cpu" "$*"
}

# logged NAME COMMAND [ARG...]: runs COMMAND into $LOGS/NAME.log; says how
# long it took, or shows the log's end when it fails.
logged() {
  local name=$1 start=$SECONDS
  shift
  if "$@" >"$LOGS/$name.log" 2>&1; then
    echo "$name: done in $((SECONDS - start)) s"
  else
    local status=$?
    tail -n 60 "$LOGS/$name.log"
    echo "$name failed (exit $status; log: $LOGS/$name.log)" >&2
    return $status
  fi
}

# build NAME [CONFIGURE-ARG...] [-- TARGET...]: configures build/NAME, from
# the preset of that name (CMakePresets.json) unless arguments are given,
# and builds it. PNS_NICE=N builds it at that niceness: a build that other
# steps do not wait for leaves the processor to the one they do.
configure_and_build() {
  local name=$1 args=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
  if [ $# -gt 0 ]; then
    shift
    for t in "$@"; do targets+=(--target "$t"); done
  fi
  [ ${#args[@]} -gt 0 ] || args=(--preset "$name")
  nice -n "${PNS_NICE:-0}" cmake "${args[@]}" &&
    nice -n "${PNS_NICE:-0}" cmake --build "build/$name" -j"$JOBS" "${targets[@]}"
}
build() { logged "build-$1" configure_and_build "$@"; }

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
  run_ctest native -j"$JOBS" || {
    scripts/show-failures.sh "$(junit native)"
    return 1
  }
}

# wait_all PID...: waits for each; fails when any failed.
wait_all() {
  local failed=0 pid
  for pid in "$@"; do wait "$pid" || failed=1; done
  return $failed
}

step "packages"
scripts/install-deps.sh

# Ninja for the build trees made here: it starts the compilers at once,
# where make spends seconds of processor time on its own rules per target.
# A tree made before keeps the generator it was made with.
export CMAKE_GENERATOR=Ninja
CLANG="-DCMAKE_CXX_COMPILER=${PNS_FUZZ_CXX:-clang++}"
# The shell scripts (shellcheck), the include directions of the folders (and
# that check on planted includes), and the CI workflows, which run only on a
# hosted machine: here, that they parse.
source_checks() {
  scripts/check-shell.sh && scripts/check-layers.sh && tests/layers/check_layers_test.sh &&
    scripts/check-workflows.py
}

if [ $QUICK -eq 1 ]; then
  step "beside each other: shell and layer checks; builds: native, the unit tests with the sanitizers"
  logged checks source_checks &
  checks=$!
  build native &
  native=$!
  build sanitize -S tests/fuzz -B build/sanitize "$CLANG" -- unit_tests_asan &
  sanitize=$!
  # The unit tests wait for their builds only: the checks, which
  # preprocess every file, go on beside them.
  wait_all $native $sanitize || {
    wait $checks || true
    exit 1
  }
  step "unit tests: native, and under the sanitizers, beside each other and the checks"
  logged native-unit-tests native_unit_tests &
  native=$!
  logged sanitized-unit-tests tests/fuzz/run.sh --unit &
  sanitize=$!
  wait_all $checks $native $sanitize || exit 1
  step "all unit tests passed"
  exit 0
fi

# The Wine tests are the longest part of the run, and they wait only for the
# win64 build and the Wine set-up: those start at once at full priority.
# Everything else runs beside them, niced where it only builds: the checks,
# the native build and its unit tests, the sanitized build, its unit tests
# and the fuzzers; once the win64 build is there, the test kit from it and
# the release.
step "beside each other: the Wine set-up, the win64 build, the checks; niced: the native and sanitized builds"
wine_up() {
  # shellcheck source=wine-env.sh
  . scripts/wine-env.sh
  pns_wine_up
}
trap '( . scripts/wine-env.sh && pns_wine_down )' EXIT
logged wine-up wine_up &
wine=$!
build win64 &
win64=$!
logged checks source_checks &
checks=$!
# The native unit tests and the sanitizers' take seconds; the fuzzers run
# for FUZZ_SECONDS a target, two at a time, not niced: niced beside the
# Wine tests they tried a tenth of the inputs.
native_side() { PNS_NICE=10 configure_and_build native && native_unit_tests; }
logged native native_side &
native=$!
sanitize_side() {
  PNS_NICE=10 configure_and_build sanitize -S tests/fuzz -B build/sanitize "$CLANG" &&
    tests/fuzz/run.sh "$FUZZ_SECONDS"
}
logged sanitize-and-fuzz sanitize_side &
sanitize=$!
wait_all $wine $win64 $checks || {
  wait_all $native $sanitize || true
  exit 1
}

step "imports: the system's DLLs only (win64)"
scripts/check-imports.sh x86_64-w64-mingw32-objdump build/win64/pnscript.exe

# Beside the Wine tests. The test kit: its own targets of build/win64 (the
# kit's copies of the tool, its driver, its runner), linked with the tests
# compiled there; no program of the running tests is built again. Needed
# when the Wine tests end, so niced less than the release: the zips, the
# win64 one with the exe the tests run, then the same zips built anew from
# a copy of the sources in another folder (the same bytes). A marker says
# when the zips are there, for the examples' run after the Wine tests.
kit_side() { PNS_RELEASE_KIT=only PNS_KIT_BUILD=build/win64 nice -n 5 scripts/release.sh; }
logged kit-build kit_side &
kit_build=$!
rm -f "$LOGS/.zips-made"
release_side() {
  PNS_RELEASE_KIT=0 PNS_RELEASE_WIN64_EXE=build/win64/pnscript.exe nice -n 19 scripts/release.sh &&
    : >"$LOGS/.zips-made" && nice -n 19 scripts/check-reproducible.sh
}
logged release release_side &
release=$!

step "tests under Wine (two at a time)"
# shellcheck source=wine-env.sh
. scripts/wine-env.sh
pns_wine_up
trap pns_wine_down EXIT
: >"$WINEPREFIX/.pns/wine-run.log"
wine_status=0
# Two at a time, whatever the machine: the tests were checked for that.
run_ctest win64 --timeout 300 -j2 || wine_status=$?
# The first pass's results, which the run again below replaces; the kit's
# run is compared with them.
cp "$(junit win64)" "$ROOT/build/win64/Testing/junit-first.xml" 2>/dev/null || true
# A test that failed beside another is run once more, alone. If it passes
# then, the run goes on, but the test is named at the end with what it
# printed the first time: it needs something of its neighbours (the focus,
# the processor) and wants mending. A test that fails alone fails the run.
first_failures=""
if [ $wine_status -ne 0 ]; then
  first_failures=$(scripts/show-failures.sh "$(junit win64)")
  step "the failed tests once more, one at a time"
  wine_status=0
  run_ctest win64 --timeout 300 --rerun-failed || wine_status=$?
fi

# The second pass of the suite, from the test kit, unpacked, in a prefix of
# code page 1252: after the first, not beside it, since two passes at once
# would run four Wine tests on two cores. Beside it, the examples from the
# unpacked win64 zip, in the first pass's prefix, once the zips are made.
step "the test kit, unpacked, under Wine in an English locale; beside it, the examples from the unpacked zip"
side_status=0
kit_status=0
if wait $kit_build; then
  # Then once more in the same folder, briefly, as a tester who runs it
  # again: the first run's files must stay.
  PNS_KIT_SECOND_FILTER='PowerStandInTest.*' logged kit scripts/check-kit.sh --twice \
    "$ROOT/build/win64/Testing/junit-first.xml" "$(junit win64)" &
  kit=$!
else
  side_status=1
  kit=""
fi
release_status=0
while [ ! -f "$LOGS/.zips-made" ] && kill -0 $release 2>/dev/null; do sleep 1; done
if [ -f "$LOGS/.zips-made" ]; then
  logged examples scripts/check-release.sh || release_status=1
else
  release_status=1
fi
if [ -n "$kit" ]; then wait "$kit" || kit_status=$?; fi

step "the jobs beside the Wine tests: native unit tests, sanitizers and fuzzing, release"
wait $native || side_status=1
if wait $sanitize; then tail -n 12 "$LOGS/sanitize-and-fuzz.log"; else side_status=1; fi
wait $release || release_status=1
if [ -s "$WINEPREFIX/.pns/wine-run.log" ]; then
  step "programs that Wine did not start at the first attempt"
  cat "$WINEPREFIX/.pns/wine-run.log"
fi
if [ -n "$first_failures" ]; then
  step "tests under Wine that failed beside another test; what they printed last"
  printf '%s\n' "$first_failures"
fi
if [ $wine_status -ne 0 ] || [ $side_status -ne 0 ] || [ $kit_status -ne 0 ] || [ $release_status -ne 0 ]; then
  if [ $wine_status -ne 0 ]; then
    step "tests under Wine that failed again alone; what they printed last"
    scripts/show-failures.sh "$(junit win64)"
  fi
  echo "tests failed: under Wine (exit $wine_status), beside them (exit $side_status)," \
    "the kit (exit $kit_status), the release and its examples (exit $release_status; logs above)" >&2
  exit 1
fi

step "the test kit's results beside the suite's"
sed -n '/^pnscript test kit/,$p' "$LOGS/kit.log"

step "release: the zips, and the same bytes from a copy in another folder; the examples"
sed -n '/^this tree/,$p' "$LOGS/release.log"
# The exe in the zip is the one the tests ran, and the copy built it anew
# with the same bytes.
VERSION=$(scripts/version.sh)
unzip -p "dist/pnscript-$VERSION-win64.zip" pnscript.exe | cmp - build/win64/pnscript.exe
echo "the zip's win64 exe is the one tested"
scripts/check-imports.sh i686-w64-mingw32-objdump build/release/win32/pnscript.exe
scripts/check-resources.sh build/release/win32/pnscript.exe
grep -E '^(ok|FAILED)' "$LOGS/examples.log"

step "all tests passed"
