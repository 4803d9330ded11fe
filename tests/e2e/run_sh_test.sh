#!/bin/bash
# scripts/run.sh behaves as Windows does: the programs that a script's Run
# lines started go on after the tool has exited, and the command returns
# only once they have ended, with the tool's exit code.
#
#   run_sh_test.sh PNSCRIPT.EXE PROBE.EXE
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$1
PROBE=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }
failed=0
check() {  # DESCRIPTION ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    printf 'FAILED: %s\n  got:      %q\n  expected: %q\n' "$1" "$2" "$3"
    failed=1
  fi
}

# Both programs are still running when the tool exits: cmd.exe writes its
# file from the tool's folder, the probe writes its log 1.5 s later.
printf 'Run "C:\\windows\\system32\\cmd.exe" /c echo world> out.txt\r\nRun "%s" --sleep=1500\r\n' \
  "$(winpath "$PROBE")" >script.pns
PNS_PROBE_LOG=$(winpath probe.log) PNS_EXE=$EXE "$ROOT/scripts/run.sh" script.pns
check "exit code of a completed run" "$?" 0
check "the file cmd.exe wrote" "$(cat out.txt 2>/dev/null)" $'world\r'
check "probe runs logged when run.sh returned" "$(grep -c sleep=1500 probe.log 2>/dev/null)" 1

PNS_EXE=$EXE "$ROOT/scripts/run.sh" missing.pns
check "exit code of a script that does not exist" "$?" 2

exit $failed
