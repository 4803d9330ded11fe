#!/bin/bash
# The release's deploy\install.cmd and deploy\uninstall.cmd under Wine's
# cmd, in a fresh prefix of their own: install copies the release folder to
# the 64-bit Program Files, writes the task definition with /task and
# registers it (Wine's schtasks stores it under system32\tasks); uninstall
# deletes the task and the folder (all but its own deploy folder when
# started from there).
# Wine's scheduler service needs an X display (the suite's Xvfb).
#
#   deploy_test.sh PNSCRIPT.EXE
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$1
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
# shellcheck source=checks.sh
. "$ROOT/tests/e2e/checks.sh"
if [ -z "${DISPLAY:-}" ]; then
  echo "deploy_test.sh: no X display: Wine's scheduler service needs one (pns_wine_up)" >&2
  exit 1
fi
# Every Wine process's output into a file: a service left running must not
# hold the test's own output open.
wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
# As the suite's prefix is set up: the desktop that the boot leaves behind
# ends by itself and fails the scheduler service started beside it; a new
# server starts with the first command below.
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1

# The release folder as the zip unpacks it, with a script beside the tool.
package=$work/pnscript-1.0.0
mkdir -p "$package/deploy" "$package/examples"
cp "$EXE" "$package/pnscript.exe"
cp "$ROOT/deploy/install.cmd" "$ROOT/deploy/uninstall.cmd" "$package/deploy/"
printf 'Run notepad.exe\r\nWindowsShutdown\r\n' >"$package/night.pns"
printf 'Run notepad.exe\r\n' >"$package/examples/e.pns"
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }
drive_c=$WINEPREFIX/drive_c
dest="$drive_c/Program Files/pnscript"
tasks=$drive_c/windows/system32/tasks/pnscript

run_cmd() {  # OUTPUT ARGS...: wine cmd /c ARGS; the exit code
  local out=$1
  shift
  wine cmd /c "$@" </dev/null >"$out" 2>&1
}

run_cmd "$work/usage.txt" "$(winpath "$package/deploy/install.cmd")"
check "install.cmd without a script: usage, exit code 1" "$?" 1
contains "the usage is shown" "$work/usage.txt" "Usage: install.cmd SCRIPT [HH:MM]"

run_cmd "$work/missing.txt" "$(winpath "$package/deploy/install.cmd")" nothing.pns
check "install.cmd with no such script: exit code 2" "$?" 2
check "nothing copied" "$(test -e "$dest" && echo copied)" ""

run_cmd "$work/install.txt" "$(winpath "$package/deploy/install.cmd")" night.pns 3:30
check "install.cmd night.pns 3:30: exit code 0" "$?" 0
check "the tool copied" "$(cmp -s "$EXE" "$dest/pnscript.exe" && echo same)" same
check "the deploy folder copied" "$(ls "$dest/deploy")" "$(printf 'install.cmd\nuninstall.cmd')"
check "the examples copied" "$(ls "$dest/examples")" e.pns
check "the script copied" "$(cmp -s "$package/night.pns" "$dest/scripts/night.pns" && echo same)" same
check "the definition is UTF-16 with a signature" "$(head -c 2 "$dest/scripts/night.xml" | od -An -tx1 | tr -d ' ')" fffe
contains "the tool's message is shown" "$work/install.txt" "schtasks /Create /XML"
contains "install.cmd says what it did" "$work/install.txt" 'Installed: the task pnscript\night runs'
iconv -f UTF-16 -t UTF-8 "$dest/scripts/night.xml" >"$work/night.xml" 2>/dev/null
contains "the definition runs the installed tool" "$work/night.xml" '<Command>C:\Program Files\pnscript\pnscript.exe</Command>'
contains "on the installed script" "$work/night.xml" '"C:\Program Files\pnscript\scripts\night.pns"</Arguments>'
contains "at the time given" "$work/night.xml" 'T03:30:00</StartBoundary>'
# What Wine's schtasks stored: its registration and settings.
contains "the task is registered" "$tasks/night" '<URI>\pnscript\night</URI>'
contains "with no catch-up for a script that shuts down" "$tasks/night" '<StartWhenAvailable>false</StartWhenAvailable>'
contains "waking the PC" "$tasks/night" '<WakeToRun>true</WakeToRun>'

# Again: the task and the files are replaced, not refused.
run_cmd "$work/again.txt" "$(winpath "$package/deploy/install.cmd")" "$(winpath "$package/night.pns")"
check "install.cmd again, with a full path: exit code 0" "$?" 0
contains "the default time" "$work/again.txt" "every night at 02:00"

# Uninstall from inside the installed folder, as an administrator may:
# the task and all but the folder it runs from are removed.
run_cmd "$work/uninstall.txt" 'C:\Program Files\pnscript\deploy\uninstall.cmd'
check "uninstall.cmd from inside the folder: exit code 0" "$?" 0
check "the task is gone" "$(test -e "$tasks/night" && echo there)" ""
check "only its own folder is left" "$(ls "$dest")" deploy
contains "uninstall.cmd says what it did" "$work/uninstall.txt" 'Deleted the task pnscript\night.'
contains "and what is left" "$work/uninstall.txt" "but its deploy folder"

# From the release folder (as Intune runs it from its copy): the rest.
run_cmd "$work/uninstall1.txt" "$(winpath "$package/deploy/uninstall.cmd")"
check "uninstall.cmd from the release folder: exit code 0" "$?" 0
check "the folder is gone" "$(test -e "$dest" && echo there)" ""

run_cmd "$work/uninstall2.txt" "$(winpath "$package/deploy/uninstall.cmd")"
check "uninstall.cmd with nothing installed: exit code 0" "$?" 0
contains "it says so" "$work/uninstall2.txt" "pnscript is not installed"

if [ $failed -ne 0 ]; then
  for f in "$work"/*.txt; do
    echo "== $f"
    cat "$f"
  done
fi
exit $failed
