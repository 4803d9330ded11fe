#!/bin/bash
# Builds the fuzz targets and runs each for SECONDS seconds, two at a time;
# then builds the unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them. Fails on any finding.
#   tests/fuzz/run.sh SECONDS
# Builds go to build/fuzz and build/asan; each target's working corpus
# grows in build/fuzz/corpus/NAME (seeded from tests/fuzz/corpus/NAME, which
# stays untouched) and what it finds lands in build/fuzz/artifacts.
set -euo pipefail
SECONDS_PER_TARGET=${1:?usage: $0 SECONDS}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HERE="$ROOT/tests/fuzz"
FUZZ="$ROOT/build/fuzz"
ASAN="$ROOT/build/asan"
JOBS=$(nproc)
CXX=${PNS_FUZZ_CXX:-clang++}

# Target and the longest input worth trying for it.
TARGETS="read_lines:4096 script_line:1024 command_line:2048 normalise:4096
  appended_line:2048 error_text:512 file_name:1024 script_text:4096"

echo "-- building the fuzz targets"
cmake -S "$HERE" -B "$FUZZ" -DCMAKE_CXX_COMPILER="$CXX" -DPNS_SANITIZE=fuzz >/dev/null
cmake --build "$FUZZ" -j"$JOBS"

echo "-- building the unit tests with sanitizers"
cmake -S "$HERE" -B "$ASAN" -DCMAKE_CXX_COMPILER="$CXX" -DPNS_SANITIZE=unit >/dev/null
cmake --build "$ASAN" -j"$JOBS" --target unit_tests_asan

echo "-- unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$ASAN/unit_tests_asan" --gtest_brief=1 >"$ASAN/unit_tests.log" 2>&1 || {
  cat "$ASAN/unit_tests.log"
  echo "unit tests failed under the sanitizers" >&2
  exit 1
}
tail -n 3 "$ASAN/unit_tests.log"

run_target() {
  local name=$1 maxLen=$2
  local corpus="$FUZZ/corpus/$name"
  mkdir -p "$corpus" "$FUZZ/artifacts" "$FUZZ/logs"
  cp -f "$HERE/corpus/$name"/* "$corpus"/
  "$FUZZ/${name}_fuzz" "$corpus" -max_total_time="$SECONDS_PER_TARGET" -max_len="$maxLen" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$FUZZ/artifacts/$name-" >"$FUZZ/logs/$name.log" 2>&1
}

report() {
  local name=$1 status=$2 log="$FUZZ/logs/$1.log"
  local done
  done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  if [ "$status" -eq 0 ]; then
    printf '%-14s ok    %s\n' "$name" "${done:-no stats}"
  else
    printf '%-14s FAILED (exit %s), log %s\n' "$name" "$status" "$log"
    grep -E 'ERROR|property failed|runtime error|SUMMARY|Test unit written' "$log" | head -n 20 || true
  fi
}

echo "-- fuzzing, ${SECONDS_PER_TARGET}s a target"
failed=0
set -- $TARGETS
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
