#!/bin/bash
# scripts/run.sh behaves as Windows does: the programs that a script's Run
# lines started go on after the tool has exited, and the command returns
# only once they have ended, with the tool's exit code. Where nobody sees
# the display, a failed run ends by itself and its message is printed; the
# exit code is said in words, 0 too.
#
#   run_sh_test.sh PNSCRIPT.EXE PROBE.EXE UNSEEN_START.EXE
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$1
PROBE=$2
export PNS_EXE=$EXE PNS_UNSEEN_START=$3
# Longer than any run here takes; reached only by a run that waits for an
# answer nobody can give.
readonly RUN_TIMEOUT_SECONDS=30
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
winpath() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}
# shellcheck source=checks.sh
. "$ROOT/tests/e2e/checks.sh"
# run_sh OUTPUT [ENV-ARG...] -- SCRIPT: scripts/run.sh with its stderr in
# OUTPUT, within the time-out; prints its exit code (124: it hung, and the
# tool it left waiting was ended).
run_sh() {
  local output=$1 args=() rc=0
  shift
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  env "${args[@]}" timeout "$RUN_TIMEOUT_SECONDS" "$ROOT/scripts/run.sh" "$@" 2>"$output" || rc=$?
  if [ $rc -eq 124 ]; then
    # Its command line names this test's folder.
    local folder
    folder=$(winpath "$work")
    for p in /proc/[0-9]*; do
      tr '\0' ' ' 2>/dev/null <"$p/cmdline" | grep -qF "$folder" && kill "${p#/proc/}"
    done
  fi
  echo "$rc"
}

# Both programs are still running when the tool exits: cmd.exe writes its
# file from the tool's folder, the probe writes its log 1.5 s later. A name
# that begins with - is a name, not an option.
while read -r name script; do
  rm -f out.txt
  printf 'Run "C:\\windows\\system32\\cmd.exe" /c echo world> out.txt\r\nRun "%s" --sleep=1500\r\n' \
    "$(winpath "$PROBE")" >"$script"
  check "$name: exit code of a completed run" \
    "$(run_sh "$name.txt" PNS_PROBE_LOG="$(winpath "$name.log")" -- "$script")" 0
  check "$name: the file cmd.exe wrote" "$(cat out.txt 2>/dev/null)" $'world\r'
  check "$name: probe runs logged when run.sh returned" \
    "$(grep -c sleep=1500 "$name.log" 2>/dev/null)" 1
  check "$name: the completed run said in one line" "$(grep 'exit code' "$name.txt")" \
    "run.sh: exit code 0: the script ran to its end."
done <<'TABLE'
plain script.pns
dash -night.pns
TABLE

# A failed run on a display nobody sees: none given (run.sh's own Xvfb), or
# the Xvfb that the caller's pns_wine_up started. An error box, and the
# editor after it, would wait there for good; the run must end, with the
# tool's message.
# shellcheck source=../../scripts/wine-env.sh
. "$ROOT/scripts/wine-env.sh"
displays="unset_display -u DISPLAY"
if prefix_display=$(_pns_our_display); then
  displays+=$'\n'"prefix_display DISPLAY=$prefix_display"
else
  echo "no Xvfb of the prefix's own: the failed run on it is not tried"
fi
printf 'RunWait "%s"\r\nRunWait "%s" after\r\n' "$(winpath no-such.exe)" "$(winpath "$PROBE")" \
  >fails.pns
while read -r name env_args; do
  # shellcheck disable=SC2086  # the table's words are env's arguments
  rc=$(run_sh "$name.txt" $env_args PNS_PROBE_LOG="$(winpath "$name.log")" -- fails.pns)
  check "$name: exit code of a failed run" "$rc" 1
  contains "$name: the exit code in words" "$name.txt" "exit code 1: the run failed"
  contains "$name: the tool's message" "$name.txt" "Exec Error 2."
  check "$name: the line after the failure did not run" "$(cat "$name.log" 2>/dev/null)" ""
done <<<"$displays"

# A SuccessCodes rule stops the run: exit code 3, said in words, and the
# line after the failed program did not run.
printf 'SuccessCodes 0\r\nRunWait "C:\\windows\\system32\\cmd.exe" /c exit 5\r\nRunWait "%s" after\r\n' \
  "$(winpath "$PROBE")" >stops.pns
check "stopped: exit code" "$(run_sh stopped.txt PNS_PROBE_LOG="$(winpath stopped.log)" -- stops.pns)" 3
contains "stopped: the exit code in words" stopped.txt "exit code 3: the run stopped by the script's SuccessCodes rule"
check "stopped: the line after it did not run" "$(cat stopped.log 2>/dev/null)" ""

# Nothing runs: exit code 2, said in words.
mkdir a
printf 'Run "%s" a-slash-b\r\n' "$(winpath "$PROBE")" >a/b.pns
while IFS='|' read -r name script words; do
  check "$name: exit code" \
    "$(run_sh "$name.txt" PNS_PROBE_LOG="$(winpath "$name.log")" -- "$script")" 2
  contains "$name: the exit code in words" "$name.txt" "exit code 2: nothing was run"
  contains "$name: why" "$name.txt" "$words"
  check "$name: nothing ran" "$(cat "$name.log" 2>/dev/null)" ""
done <<'TABLE'
missing|missing.pns|missing.pns names no file
backslash|a\b.pns|holds a backslash
TABLE

exit $failed
