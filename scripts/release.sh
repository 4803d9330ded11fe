#!/bin/bash
# Builds the release: dist/pnscript-VERSION-win64.zip and
# dist/pnscript-VERSION-win32.zip, and dist/SHA256SUMS of both; and the
# test kit for a real Windows, dist/pnscript-tests-VERSION-win64.zip
# (README: Contributing), which is for testers, not users, and so not in
# SHA256SUMS. PNS_RELEASE_KIT=0 leaves the kit out.
#
#   scripts/release.sh
#
# Reproducible: the same commit gives the same bytes in any folder. The
# zip entries carry the commit's time (or SOURCE_DATE_EPOCH, which a copy
# of the tree without .git must set), fixed permissions and a fixed order.
#
# Builds in build/release/win64 and build/release/win32, trees of its own
# (the release-win64 and release-win32 presets): never in a tree whose
# tests may be running, whose programs a relink would pull away from under
# them. PNS_RELEASE_BUILD=DIR builds in DIR/win64 and DIR/win32 instead,
# PNS_DIST=DIR writes to DIR instead of dist.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
BUILD=$(realpath -m "${PNS_RELEASE_BUILD:-build/release}")
DIST=$(realpath -m "${PNS_DIST:-dist}")

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH

scripts/install-deps.sh

# The release presets are the test builds' (the same compiler and flags)
# without the tests; only the exe is built.
build() {  # ARCH: the folder in $BUILD, of the preset release-ARCH
  cmake -S . --preset "release-$1" -B "$BUILD/$1" >/dev/null
  cmake --build "$BUILD/$1" --target pnscript -j"$(nproc)" >/dev/null
}
build win64
build win32
# As the configure step above wrote it from CMakeLists.txt's project() line.
VERSION=$(scripts/version.sh "$BUILD/win64")

mkdir -p "$DIST"
for arch in win64 win32; do
  python3 scripts/make_release_zip.py "$DIST/pnscript-$VERSION-$arch.zip" \
    "$BUILD/$arch/pnscript.exe" docs/guide-ja.txt docs/guide-en.txt LICENSE examples deploy
done
# CR LF, as the zips' own list: the file is read on Windows (certutil,
# Get-FileHash, Notepad); sha256sum -c takes either.
if [ "${PNS_RELEASE_KIT:-1}" != 0 ]; then
  # In a tree of its own (preset kit-win64), whose copy of the tool records
  # restart, shutdown and hibernation requests instead of sending them: it
  # runs on testers' PCs. Made sure of in the exe itself.
  cmake -S . --preset kit-win64 -B "$BUILD/kit/win64" >/dev/null
  cmake --build "$BUILD/kit/win64" --target pns_kit -j"$(nproc)" >/dev/null
  for exe in pnscript.exe tests/e2e/pnscript_system_cp.exe tests/e2e/pnscript_utf8.exe; do
    if x86_64-w64-mingw32-objdump -p "$BUILD/kit/win64/$exe" |
      grep -qwE 'ExitWindowsEx|SetSystemPowerState'; then
      echo "release: the kit's $exe imports a power request" >&2
      exit 1
    fi
  done
  python3 scripts/make_kit_zip.py "$DIST/pnscript-tests-$VERSION-win64.zip" "$BUILD/kit/win64" .
fi
(cd "$DIST" && sha256sum "pnscript-$VERSION-win64.zip" "pnscript-$VERSION-win32.zip" |
  sed 's/$/\r/' >SHA256SUMS)
ls -l "$DIST"
cat "$DIST/SHA256SUMS"
