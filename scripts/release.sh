#!/bin/bash
# Builds the release: dist/pnscript-VERSION-win64.zip and
# dist/pnscript-VERSION-win32.zip, and dist/SHA256SUMS of both; and the
# test kit for a real Windows, dist/pnscript-tests-VERSION-win64.zip
# (README: Contributing), which is for testers, not users, and so not in
# SHA256SUMS: its sum is in dist/SHA256SUMS-tests.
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
#
# For scripts/test.sh, which has built and tested the same programs already:
#   PNS_RELEASE_KIT=0|only    leave the kit out | make the kit alone
#   PNS_RELEASE_WIN64_EXE=EXE the win64 zip takes EXE (build/win64's, which
#                             the tests ran: the same sources, compiler and
#                             flags give the same bytes in any tree, as
#                             scripts/check-reproducible.sh shows)
#   PNS_KIT_BUILD=DIR         the kit is built in DIR, a tree with the tests
#                             (build/win64), from its compiled tests: only
#                             the kit's own targets, never a program of its
#                             tests (DIR/kit/win64 of the kit-win64 preset
#                             otherwise)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
BUILD=$(realpath -m "${PNS_RELEASE_BUILD:-build/release}")
DIST=$(realpath -m "${PNS_DIST:-dist}")
KIT=${PNS_RELEASE_KIT:-1}
case $KIT in
  0 | 1 | only) ;;
  *) echo "release: PNS_RELEASE_KIT must be 0, 1 or only, not $KIT" >&2; exit 2 ;;
esac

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
mkdir -p "$DIST"

if [ "$KIT" != only ]; then
  if [ -n "${PNS_RELEASE_WIN64_EXE:-}" ]; then
    win64_exe=$(realpath "$PNS_RELEASE_WIN64_EXE")
  else
    build win64
    win64_exe=$BUILD/win64/pnscript.exe
  fi
  build win32
  # As the configure step above wrote it from CMakeLists.txt's project() line.
  VERSION=$(scripts/version.sh "$BUILD/win32")
  for arch in win64 win32; do
    exe=$BUILD/win32/pnscript.exe
    [ $arch = win64 ] && exe=$win64_exe
    python3 scripts/make_release_zip.py "$DIST/pnscript-$VERSION-$arch.zip" \
      "$exe" docs/guide-ja.txt docs/guide-en.txt LICENSE examples deploy
  done
  # CR LF, as the zips' own list: the file is read on Windows (certutil,
  # Get-FileHash, Notepad); sha256sum -c takes either.
  (cd "$DIST" && sha256sum "pnscript-$VERSION-win64.zip" "pnscript-$VERSION-win32.zip" |
    sed 's/$/\r/' >SHA256SUMS)
fi

if [ "$KIT" != 0 ]; then
  # The kit's copy of the tool records restart, shutdown and hibernation
  # requests instead of sending them: it runs on testers' PCs. Made sure of
  # in the exes themselves.
  if [ -n "${PNS_KIT_BUILD:-}" ]; then
    kit=$(realpath "$PNS_KIT_BUILD")
  else
    kit=$BUILD/kit/win64
    cmake -S . --preset kit-win64 -B "$kit" >/dev/null
  fi
  cmake --build "$kit" --target pns_kit -j"$(nproc)" >/dev/null
  VERSION=$(scripts/version.sh "$kit")
  for exe in kit_pnscript.exe tests/e2e/kit_pnscript_system_cp.exe tests/e2e/kit_pnscript_utf8.exe; do
    if x86_64-w64-mingw32-objdump -p "$kit/$exe" | grep -qwE 'ExitWindowsEx|SetSystemPowerState'; then
      echo "release: the kit's $exe imports a power request" >&2
      exit 1
    fi
  done
  python3 scripts/make_kit_zip.py "$DIST/pnscript-tests-$VERSION-win64.zip" "$kit" .
  # A file of its own: SHA256SUMS stays the release's, which the
  # reproducibility check compares.
  (cd "$DIST" && sha256sum "pnscript-tests-$VERSION-win64.zip" | sed 's/$/\r/' >SHA256SUMS-tests)
fi
ls -l "$DIST"
if [ "$KIT" != only ]; then cat "$DIST/SHA256SUMS"; fi
if [ "$KIT" != 0 ]; then cat "$DIST/SHA256SUMS-tests"; fi
