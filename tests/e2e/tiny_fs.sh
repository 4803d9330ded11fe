#!/bin/sh
# Mounts (or unmounts) a 1 MB tmpfs at DIR, for a test that fills a disk to
# make a save fail midway. Without the right to mount it does nothing, and
# that test skips itself: it looks for DIR/mounted.
#   tiny_fs.sh mount|unmount DIR
dir=$2
case "$1" in
  mount)
    mkdir -p "$dir" || exit 0
    if ! mountpoint -q "$dir"; then
      mount -t tmpfs -o size=1m,mode=1777 pns-tiny-fs "$dir" 2>/dev/null || {
        echo "cannot mount a tmpfs at $dir: the disk-full test will skip"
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
