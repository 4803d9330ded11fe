#!/bin/bash
# Runs a script with pnscript under Wine, as `pnscript.exe SCRIPT` does on
# Windows: installs what is needed, builds the program, then runs it.
# The tool's exit code is passed on (2: the script does not exist).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 SCRIPT.pns" >&2
  exit 64
fi
SCRIPT=$1

"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build/win64" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ROOT/build/win64" --target pnscript -j"$(nproc)" >/dev/null

# shellcheck source=wine-env.sh
. "$ROOT/scripts/wine-env.sh"
pns_wine_up
trap pns_wine_down EXIT

# A Linux path becomes the drive-Z path Wine gives it; a Windows path
# (C:\..., Z:\...) is passed as it stands.
case "$SCRIPT" in
  [A-Za-z]:\\*) WINPATH=$SCRIPT ;;
  *) WINPATH="Z:$(realpath -m "$SCRIPT" | tr / '\\')" ;;
esac
set +e
wine "$ROOT/build/win64/pnscript.exe" "$WINPATH"
rc=$?
set -e
exit $rc
