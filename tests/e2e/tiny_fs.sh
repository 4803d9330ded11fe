#!/bin/sh
# Mounts (or unmounts) a small tmpfs at DIR, for tests that fill a disk, or
# its table of files, to make a save fail midway or find no room for a new
# file. OPTIONS are tmpfs's (size=1m when not given). Without the right to
# mount it does nothing, and those tests skip themselves: they look for
# DIR/mounted.
#   tiny_fs.sh mount DIR [OPTIONS] | tiny_fs.sh unmount DIR
dir=$2
options=${3:-size=1m}
case "$1" in
  mount)
    mkdir -p "$dir" || exit 0
    if ! mountpoint -q "$dir"; then
      mount -t tmpfs -o "$options,mode=1777" pns-tiny-fs "$dir" 2>/dev/null || {
        echo "cannot mount a tmpfs at $dir: the tests that need it will skip"
        exit 0
      }
    fi
    rm -rf "$dir"/*
    : >"$dir/mounted"
    ;;
  unmount)
    # Lazy: a Wine process that still holds the folder must not make it stay.
    mountpoint -q "$dir" && umount -l "$dir"
    exit 0
    ;;
esac
