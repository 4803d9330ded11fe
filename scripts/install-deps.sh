#!/bin/sh
# Installs the Debian 12 packages the build and the tests need, and any
# more named as arguments (bench/run.sh adds its own). Safe to run again:
# apt-get skips what is already there, and the index is fetched only when a
# package is missing.
#   scripts/install-deps.sh [PACKAGE...]
set -eu

PACKAGES="cmake g++ make ninja-build googletest libgtest-dev clang libclang-rt-14-dev \
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
  mingw-w64-x86-64-dev mingw-w64-i686-dev \
  wine wine64 xvfb xauth imagemagick fonts-ipafont-gothic locales xdotool \
  python3 python3-yaml icoutils unzip shellcheck $*"

# One query for all of them: every command runs this first, and a process
# per package costs seconds on a loaded machine.
# shellcheck disable=SC2086
installed=" $(dpkg-query -W -f='${Package}=${db:Status-Status} ' $PACKAGES 2>/dev/null || true)"
missing=""
for p in $PACKAGES; do
  case "$installed" in
    *" $p=installed "*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
