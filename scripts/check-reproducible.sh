#!/bin/bash
# Builds the release a second time from a copy of the sources in another
# folder, with other build folders, and checks that both zips come out
# byte for byte the same as those in dist/ (made by scripts/release.sh).
#
#   scripts/check-reproducible.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
if [ ! -f dist/SHA256SUMS ]; then
  echo "check-reproducible: run scripts/release.sh first" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

other=$(mktemp -d "${TMPDIR:-/tmp}/pnscript-rebuild.XXXXXX")
trap 'rm -rf "$other"' EXIT
# The files of the working tree that git knows or would take (no build/,
# no dist/), as they stand.
mkdir -p "$other/src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$other/src"

# The zips that SHA256SUMS lists, each exe built anew; not the test kit.
env -u PNS_RELEASE_WIN64_EXE -u PNS_KIT_BUILD PNS_RELEASE_KIT=0 PNS_RELEASE_BUILD="$other/build" \
  PNS_DIST="$other/dist" "$other/src/scripts/release.sh" >/dev/null
echo "this tree ($ROOT):"
cat dist/SHA256SUMS
echo "a copy in $other/src, built in $other/build:"
cat "$other/dist/SHA256SUMS"
if cmp -s dist/SHA256SUMS "$other/dist/SHA256SUMS"; then
  echo "check-reproducible: the two builds are identical"
else
  echo "check-reproducible: the two builds differ" >&2
  exit 1
fi
