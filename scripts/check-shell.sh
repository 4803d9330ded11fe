#!/bin/bash
# Runs shellcheck over every shell script of the repository (files named
# *.sh, and any other file that starts with a shell's #!) and fails on any
# finding, of any severity.
#   scripts/check-shell.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

# The files git has or would take (never build/ or dist/). Their first
# lines are read by the shell itself: a process for each of some hundred
# files costs seconds on a loaded machine.
SHEBANG='^#!.*/(env +)?(ba|da|k)?sh( |$)'
scripts=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  case "$f" in
    *.sh) scripts+=("$f") ;;
    *.png | *.zip | */corpus/*) ;;
    *)
      first=""
      IFS= read -r first <"$f" || true
      if [[ $first =~ $SHEBANG ]]; then scripts+=("$f"); fi
      ;;
  esac
done < <(git ls-files -z --cached --others --exclude-standard)

# Sourced files are followed, found beside the script that sources them.
if shellcheck --external-sources --source-path=SCRIPTDIR --format=gcc "${scripts[@]}"; then
  echo "shell: ${#scripts[@]} scripts, no findings"
else
  echo "shell: shellcheck found the faults above" >&2
  exit 1
fi
