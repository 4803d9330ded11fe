#!/bin/bash
# Tests the win64 release as a user gets it: unpacks dist/'s zip into a
# fresh folder, checks its sums and texts, and runs the harmless example
# scripts with the unpacked exe under Wine (through scripts/run.sh, which
# waits for what a Run line started), checking the files they leave.
#
#   scripts/check-release.sh      (after scripts/release.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
VERSION=$(scripts/version.sh)
ZIP=dist/pnscript-$VERSION-win64.zip

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/pnscript-unpacked.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$ZIP" -d "$unpacked"
(cd "$unpacked" && sha256sum --quiet -c SHA256SUMS)
# Notepad on every Windows reads UTF-8 with a signature and CR LF.
for f in README-ja.txt README-en.txt; do
  [ "$(head -c3 "$unpacked/$f" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    { echo "check-release: $f has no UTF-8 signature" >&2; exit 1; }
  [ "$(tr -cd '\n' <"$unpacked/$f" | wc -c)" = "$(grep -c $'\r$' "$unpacked/$f")" ] ||
    { echo "check-release: $f has line ends other than CR LF" >&2; exit 1; }
done
echo "check-release: sums and texts of $ZIP are right"

# The launcher with which run.sh starts the tool where nobody sees the
# desktop (the tests' Xvfb): built once here, not by each run.sh, which
# would configure and build its tree again for every example.
if [ -z "${PNS_UNSEEN_START:-}" ]; then
  [ -f build/win64/CMakeCache.txt ] || cmake --preset win64 >/dev/null
  cmake --build build/win64 --target unseen_start -j"$(nproc)" >/dev/null
  export PNS_UNSEEN_START=$ROOT/build/win64/tools/unseen_start.exe
fi
# shellcheck source=wine-env.sh
. scripts/wine-env.sh
pns_wine_up
temp=$(winepath -u "$(wine cmd /c echo %TEMP% </dev/null 2>/dev/null | tr -d '\r\n')")
failed=0
while IFS='|' read -r script output expected; do
  rm -f "$temp/$output"
  rc=0
  PNS_EXE="$unpacked/pnscript.exe" scripts/run.sh "$unpacked/examples/$script" || rc=$?
  actual=$(tr -d '\r' <"$temp/$output" 2>/dev/null || echo "(no $output)")
  if [ $rc -eq 0 ] && [ "$actual" = "$(printf '%b' "$expected")" ]; then
    echo "ok: examples/$script"
  else
    echo "FAILED: examples/$script: exit code $rc, $output holds: $actual" >&2
    failed=1
  fi
  rm -f "$temp/$output"
done <<'TABLE'
01-runwait.pns|pnscript-example-1.txt|pnscript: RunWait waited for this program
02-run.pns|pnscript-example-2.txt|pnscript: Run started this program
03-one-after-another.pns|pnscript-example-3.txt|step one\nstep two
TABLE
exit $failed
