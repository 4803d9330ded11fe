#!/bin/bash
# Runs a script with pnscript under Wine, as `pnscript.exe SCRIPT` does on
# Windows: installs what is needed, builds the program, then runs it.
# The tool's exit code is passed on (2: the script does not exist).
#
# As on Windows, the programs that the script's Run lines started go on
# after the tool has exited: this command waits for them before it takes
# Wine down (Ctrl+C ends them). A Wine that was already up is left up.
#
# PNS_EXE=PATH runs that pnscript.exe instead of building one.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 SCRIPT.pns" >&2
  exit 64
fi
SCRIPT=$1

"$ROOT/scripts/install-deps.sh"
if [ -n "${PNS_EXE:-}" ]; then
  EXE=$(realpath "$PNS_EXE")
else
  cmake -S "$ROOT" -B "$ROOT/build/win64" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$ROOT/build/win64" --target pnscript -j"$(nproc)" >/dev/null
  EXE=$ROOT/build/win64/pnscript.exe
fi

# shellcheck source=wine-env.sh
. "$ROOT/scripts/wine-env.sh"
if _pns_wine_ready; then
  brought_up=no
else
  brought_up=yes
  pns_wine_up
fi

# The Windows processes of our prefix, one "PID COMMAND LINE" a line. Wine
# starts every process detached, so the Unix parent tells nothing; the
# prefix in the environment does, and a Windows program's command line
# begins with its Windows path (this shell's own helpers have the prefix
# in their environment too).
prefix_processes() {
  local f pid cmd
  for f in $(grep -lszxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ); do
    pid=${f#/proc/}
    pid=${pid%/environ}
    cmd=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
    case "$cmd" in [A-Za-z]:\\*) printf '%s %s\n' "$pid" "$cmd" ;; esac
  done
  return 0
}

# Processes that Wine itself starts on demand and keeps for the session
# (services, the desktop window): not the script's, and they never end.
is_wine_own() {
  case "${1,,}" in
    'c:\windows\system32\services.exe'* | 'c:\windows\system32\winedevice.exe'* | \
      'c:\windows\system32\plugplay.exe'* | 'c:\windows\system32\svchost.exe'* | \
      'c:\windows\system32\rpcss.exe'* | *'explorer.exe /desktop'*) return 0 ;;
  esac
  return 1
}

# What the script started: processes that were not there before the tool.
started_programs() {
  local pid cmd
  while read -r pid cmd; do
    grep -qxF "$pid" <<<"$before" && continue
    is_wine_own "$cmd" && continue
    printf '%s %s\n' "$pid" "$cmd"
  done < <(prefix_processes)
  return 0
}

finish() {
  if [ "$brought_up" = yes ]; then pns_wine_down; fi
}
trap finish EXIT
trap 'exit 130' INT TERM

# A Linux path becomes the drive-Z path Wine gives it; a Windows path
# (C:\..., Z:\...) is passed as it stands.
case "$SCRIPT" in
  [A-Za-z]:\\*) WINPATH=$SCRIPT ;;
  *) WINPATH="Z:$(realpath -m "$SCRIPT" | tr / '\\')" ;;
esac
before=$(prefix_processes | cut -d' ' -f1)
set +e
wine "$EXE" "$WINPATH"
rc=$?
set -e

if [ "$brought_up" = yes ]; then stop="Ctrl+C ends them"; else stop="Ctrl+C stops waiting"; fi
told=no
while left=$(started_programs) && [ -n "$left" ]; do
  if [ $told = no ]; then
    echo "run.sh: pnscript exited with code $rc; waiting for the programs it started ($stop):" >&2
    sed 's/^[0-9]* /  /' <<<"$left" >&2
    told=yes
  fi
  sleep 0.2
done
exit $rc
