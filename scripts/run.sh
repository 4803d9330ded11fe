#!/bin/bash
# Runs a script with pnscript under Wine, as `pnscript.exe SCRIPT` does on
# Windows: installs what is needed, builds the program, then runs it.
#   scripts/run.sh SCRIPT.pns
# The tool's exit code is passed on, and said in words in one line on stderr
# (0: the script ran to its end; 1: the run failed; 2: there is no such
# script, nothing ran). The command takes no options: every argument is part
# of the script's name, one that begins with - too.
#
# On your own X display (DISPLAY set) a failed run shows its error box and
# then the editor, as on Windows, and the command returns once you close
# them. With DISPLAY unset, Wine gets a virtual display that nobody sees;
# there the tool runs as a scheduled task runs when nobody is logged on, on
# a window station of its own (tools/unseen_start.exe): a failed run shows
# no box, it ends at once, and its message is printed here.
#
# As on Windows, the programs that the script's Run lines started go on
# after the tool has exited: this command waits for them before it takes
# Wine down (Ctrl+C ends them). A Wine that was already up is left up.
#
# PNS_EXE=PATH runs that pnscript.exe instead of building one;
# PNS_UNSEEN_START=PATH uses that unseen_start.exe instead of building one.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# How often the command looks whether the started programs have ended.
readonly POLL_SECONDS=0.2

# As the tool does: the arguments joined by single spaces are the path.
SCRIPT="$*"
if [ -z "$SCRIPT" ]; then
  echo "usage: $0 SCRIPT.pns" >&2
  exit 64
fi

# A Linux path becomes the drive-Z path Wine gives it; a Windows path
# (C:\..., Z:\...) is passed as it stands. In a Linux name a backslash would
# become a folder separator on the way (a\b.pns would run a/b.pns), so such
# a name is refused before anything runs.
case "$SCRIPT" in
  [A-Za-z]:\\*) WINPATH=$SCRIPT ;;
  *\\*)
    echo "run.sh: exit code 2: nothing was run: the file name $SCRIPT holds a backslash," \
      "which Windows takes for a folder separator, so Wine would run another file;" \
      "rename the file, or give a Windows path (Z:\\...)." >&2
    exit 2
    ;;
  *)
    WINPATH=$(realpath -m -- "$SCRIPT")
    WINPATH="Z:${WINPATH//\//\\}"
    ;;
esac

"$ROOT/scripts/install-deps.sh"
# A display that nobody sees: none given (pns_wine_up starts an Xvfb), or
# the Xvfb of our prefix, which a caller that ran pns_wine_up passes on.
# shellcheck source=wine-env.sh
. "$ROOT/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ] || pns_wine_unseen_display; then unseen=yes; else unseen=no; fi

targets=()
if [ -n "${PNS_EXE:-}" ]; then
  EXE=$(realpath -- "$PNS_EXE")
else
  EXE=$ROOT/build/win64/pnscript.exe
  targets+=(pnscript)
fi
if [ -n "${PNS_UNSEEN_START:-}" ]; then
  # A full path: wine would take a relative one that begins with - for an option.
  START=$(realpath -- "$PNS_UNSEEN_START")
else
  START=$ROOT/build/win64/tools/unseen_start.exe
fi
if [ $unseen = yes ] && [ -z "${PNS_UNSEEN_START:-}" ]; then targets+=(unseen_start); fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake -S "$ROOT" --preset win64 >/dev/null
  cmake --build "$ROOT/build/win64" --target "${targets[@]}" -j"$(nproc)" >/dev/null
fi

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
  while IFS= read -r -d '' f; do
    pid=${f#/proc/}
    pid=${pid%/environ}
    cmd=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
    case "$cmd" in [A-Za-z]:\\*) printf '%s %s\n' "$pid" "$cmd" ;; esac
  done < <(grep -lszxFZ "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ)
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

# The text of a string as Wine's debug output quotes it (between L" and "):
# \n \r \t \" \\, and \XXXX (four hex digits) for a UTF-16 unit beyond
# ASCII, printed here as UTF-8.
wine_string() {
  local s=$1 out='' unit high=0 re='^([^\\]*)\\(.)(.*)$'
  while [[ $s =~ $re ]]; do
    out+=${BASH_REMATCH[1]}
    s=${BASH_REMATCH[3]}
    case ${BASH_REMATCH[2]} in
      n) out+=$'\n' ;;
      r) ;;
      t) out+=$'\t' ;;
      [0-9a-f])
        unit=$((16#${BASH_REMATCH[2]}${s:0:3}))
        s=${s:3}
        if ((unit >= 0xD800 && unit < 0xDC00)); then
          high=$unit
          continue
        fi
        if ((high)); then unit=$((0x10000 + ((high - 0xD800) << 10) + unit - 0xDC00)); fi
        high=0
        out+=$(utf8 "$unit")
        ;;
      *) out+=${BASH_REMATCH[2]} ;;
    esac
  done
  printf '%s' "$out$s"
}
utf8() {  # CODE-POINT
  local c=$1 fmt
  if ((c < 0x80)); then
    printf -v fmt '\\x%02x' "$c"
  elif ((c < 0x800)); then
    printf -v fmt '\\x%02x\\x%02x' $((0xC0 | c >> 6)) $((0x80 | (c & 0x3F)))
  elif ((c < 0x10000)); then
    printf -v fmt '\\x%02x\\x%02x\\x%02x' $((0xE0 | c >> 12)) $((0x80 | (c >> 6 & 0x3F))) \
      $((0x80 | (c & 0x3F)))
  else
    printf -v fmt '\\x%02x\\x%02x\\x%02x\\x%02x' $((0xF0 | c >> 18)) $((0x80 | (c >> 12 & 0x3F))) \
      $((0x80 | (c >> 6 & 0x3F))) $((0x80 | (c & 0x3F)))
  fi
  # shellcheck disable=SC2059  # the format is the bytes built above
  printf "$fmt"
}

# What the tool's exit code means, in words, on stderr.
explain() {  # CODE
  case $1 in
    0)
      echo "run.sh: exit code 0: the script ran to its end."
      ;;
    1)
      echo "run.sh: exit code 1: the run failed; the script's lines after the failure did not run."
      if [ $unseen = no ]; then
        echo "  (pnscript's error box said why)"
      elif [ ${#events[@]} -gt 0 ]; then
        echo "  pnscript reported (as in the Windows event log):"
        printf '    %s\n' "${events[@]}"
      else
        echo "  pnscript reported nothing."
      fi
      ;;
    2)
      echo "run.sh: exit code 2: nothing was run: $SCRIPT names no file, names a folder," \
        "or holds a character that the Japanese code page (932) lacks."
      ;;
    3)
      echo "run.sh: exit code 3: the run stopped by the script's SuccessCodes rule: a waited" \
        "program ended with an exit code outside its list; the lines after it did not run."
      ;;
    *)
      echo "run.sh: exit code $1: not one of pnscript's codes (0 to 3): the program or Wine" \
        "ended abnormally."
      ;;
  esac >&2
}

errors=$(mktemp "${TMPDIR:-/tmp}/pns-run.XXXXXX")
trap 'rm -f "$errors"; if [ "$brought_up" = yes ]; then pns_wine_down; fi' EXIT
trap 'exit 130' INT TERM

before=$(prefix_processes | cut -d' ' -f1)
rc=0
if [ $unseen = yes ]; then
  # Wine prints an event log entry on stderr ("err:eventlog" lines) when its
  # debug channel is on: the tool's and its programs' stderr go to a file,
  # read once they have ended.
  WINEDEBUG=-all,err+eventlog wine "$START" "Z:${EXE//\//\\}" "$WINPATH" 2>"$errors" || rc=$?
else
  wine "$EXE" "$WINPATH" || rc=$?
fi

if [ "$brought_up" = yes ]; then stop="Ctrl+C ends them"; else stop="Ctrl+C stops waiting"; fi
told=no
while left=$(started_programs) && [ -n "$left" ]; do
  if [ $told = no ]; then
    echo "run.sh: pnscript exited with code $rc; waiting for the programs it started ($stop):" >&2
    while read -r _ cmd; do echo "  $cmd"; done <<<"$left" >&2
    told=yes
  fi
  sleep "$POLL_SECONDS"
done

# Event log entries become the messages told below; anything else that was
# written to stderr is passed on as it stands.
events=()
event_re='err:eventlog:ReportEventW L"(.*)"(\.\.\.)?$'
while IFS= read -r line; do
  if [[ $line =~ $event_re ]]; then
    events+=("$(wine_string "${BASH_REMATCH[1]}")${BASH_REMATCH[2]}")
  else
    printf '%s\n' "$line" >&2
  fi
done <"$errors"
explain "$rc"
exit $rc
