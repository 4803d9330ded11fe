#!/bin/sh
# Fails unless the exe holds exactly one application manifest (asking for
# code page 932), a version resource, the program's icon (group 1) and the
# event log's message table in Japanese and English, read with wrestool:
# for the 32-bit exe, which cannot run here (tests/e2e/resources_test.cpp
# reads the 64-bit one through Windows' own functions, each message by its
# id).
set -eu
EXE=$1
list=$(wrestool -l "$EXE")
count() { printf '%s\n' "$list" | grep -c -- "--type=$1 " || true; }
status=0
[ "$(count 24)" -eq 1 ] || { echo "$EXE: $(count 24) manifests, not one" >&2; status=1; }
[ "$(count 16)" -eq 1 ] || { echo "$EXE: no version resource" >&2; status=1; }
printf '%s\n' "$list" | grep -q -- "--type=14 --name=1 " || { echo "$EXE: no icon group 1" >&2; status=1; }
for language in 1041 1033; do
  printf '%s\n' "$list" | grep -q -- "--type=11 --name=1 --language=$language " ||
    { echo "$EXE: no message table in language $language" >&2; status=1; }
done
wrestool -x --raw --type=24 "$EXE" | grep -q 'level="asInvoker"' ||
  { echo "$EXE: the manifest does not run as invoker" >&2; status=1; }
wrestool -x --raw --type=24 "$EXE" | grep -q '>ja-JP</activeCodePage>' ||
  { echo "$EXE: the manifest does not ask for code page 932 (ja-JP)" >&2; status=1; }
[ $status -eq 0 ] && echo "$EXE: one manifest (code page 932), a version, the icon, the message table"
exit $status
