#!/bin/bash
# Builds the core with AddressSanitizer and UndefinedBehaviorSanitizer, and
# on it the unit tests and the fuzz targets; runs the unit tests, then each
# fuzz target for SECONDS seconds, two at a time. Fails on any finding.
#   tests/fuzz/run.sh SECONDS
#   tests/fuzz/run.sh --unit     the unit tests alone
# The build goes to build/sanitize; each target's working corpus grows in
# build/fuzz/corpus/NAME (seeded from tests/fuzz/corpus/NAME, which stays
# untouched) and what it finds lands in build/fuzz/artifacts.
set -euo pipefail
SECONDS_PER_TARGET=${1:?usage: $0 SECONDS|--unit}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HERE="$ROOT/tests/fuzz"
BUILD="$ROOT/build/sanitize"
FUZZ="$ROOT/build/fuzz"
JOBS=$(nproc)
CXX=${PNS_FUZZ_CXX:-clang++}

# Target and the longest input worth trying for it.
TARGETS=(read_lines:4096 script_line:1024 command_line:2048 normalise:4096
  appended_line:2048 error_text:512 file_name:1024 script_text:4096 check:4096)

if [ "$SECONDS_PER_TARGET" = --unit ]; then
  echo "-- building the unit tests with sanitizers"
  TARGET=(--target unit_tests_asan)
else
  echo "-- building the unit tests and the fuzz targets with sanitizers"
  TARGET=()
fi
cmake -S "$HERE" -B "$BUILD" -DCMAKE_CXX_COMPILER="$CXX" >/dev/null
cmake --build "$BUILD" -j"$JOBS" "${TARGET[@]}"

echo "-- unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$BUILD/unit_tests_asan" --gtest_brief=1 >"$BUILD/unit_tests.log" 2>&1 || {
  cat "$BUILD/unit_tests.log"
  echo "unit tests failed under the sanitizers" >&2
  exit 1
}
tail -n 3 "$BUILD/unit_tests.log"
[ "$SECONDS_PER_TARGET" = --unit ] && exit 0

run_target() {
  local name=$1 maxLen=$2
  local corpus="$FUZZ/corpus/$name"
  mkdir -p "$corpus" "$FUZZ/artifacts" "$FUZZ/logs"
  cp -f "$HERE/corpus/$name"/* "$corpus"/
  "$BUILD/${name}_fuzz" "$corpus" -max_total_time="$SECONDS_PER_TARGET" -max_len="$maxLen" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$FUZZ/artifacts/$name-" >"$FUZZ/logs/$name.log" 2>&1
}

report() {
  local name=$1 status=$2 log="$FUZZ/logs/$1.log"
  local stats
  stats=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  if [ "$status" -eq 0 ]; then
    printf '%-14s ok    %s\n' "$name" "${stats:-no stats}"
  else
    printf '%-14s FAILED (exit %s), log %s\n' "$name" "$status" "$log"
    grep -E 'ERROR|property failed|runtime error|SUMMARY|Test unit written' "$log" | head -n 20 || true
  fi
}

echo "-- fuzzing, ${SECONDS_PER_TARGET}s a target"
failed=0
set -- "${TARGETS[@]}"
while [ $# -gt 0 ]; do
  names=()
  pids=()
  for _ in 1 2; do
    [ $# -gt 0 ] || break
    name=${1%%:*}
    maxLen=${1##*:}
    shift
    run_target "$name" "$maxLen" &
    names+=("$name")
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    report "${names[$i]}" "$status"
    [ "$status" -eq 0 ] || failed=1
  done
done

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults; inputs are in $FUZZ/artifacts" >&2
  exit 1
fi
echo "-- sanitizers and fuzzing: no findings"
