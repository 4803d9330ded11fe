#!/bin/bash
# scripts/check-layers.sh on a small tree of its own: the clean tree
# passes; then one file for each way of reaching past a folder's row,
# however the include is spelt, and each must be named. (One run for all
# of them: each run preprocesses the tree.)
#   tests/layers/check_layers_test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
TREE=$(mktemp -d)
trap 'rm -rf "$TREE"' EXIT
mkdir -p "$TREE"/{words,script,runner,editor,app,gadgets}

# The clean tree: a runner source that includes words/, an editor header
# and the build's list. (Headers differ in their text: GCC takes two files
# of the same text under "#pragma once" for one.)
printf '#pragma once\nint words;\n' >"$TREE/words/texts.h"
printf '#pragma once\nint document;\n' >"$TREE/editor/document.h"
printf '#include "words/texts.h"\n#include <string>\n' >"$TREE/runner/execute.cpp"
built="runner/execute.cpp"

check() {
  status=0
  output=$(PNS_LAYERS_ROOT="$TREE" "$ROOT/scripts/check-layers.sh" 2>&1) || status=$?
}
write_list() { printf 'add_library(product %s)\n' "$built" >"$TREE/CMakeLists.txt"; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

write_list
check
[ $status -eq 0 ] || fail "the clean tree: exit $status: $output"

# FILE|TEXT|WHAT THE CHECK MUST SAY, TEXT with \n for a new line; every
# .cpp is built but the orphan. A file reached from its own folder is
# blamed on the file that reached it (runner/upward.inc on runner/inc.cpp);
# one reached only from elsewhere, on itself (script/hidden.inc).
cases=(
  'runner/digraph.cpp|%:include "editor/document.h"|runner/digraph.cpp reaches editor/document.h: runner/ may not include editor/'
  'runner/comment.cpp|/* first */ #include "editor/document.h"|runner/comment.cpp reaches editor/document.h: runner/'
  'runner/spliced.cpp|#\\\ninclude "editor/document.h"|runner/spliced.cpp reaches editor/document.h: runner/'
  'runner/upward.cpp|#include "../editor/document.h"|runner/upward.cpp reaches editor/document.h: runner/'
  'runner/angled.cpp|#include <editor/document.h>|runner/angled.cpp reaches editor/document.h: runner/'
  'runner/not_yet.cpp|#include "editor/not_yet_there.h"|runner/not_yet.cpp reaches editor/not_yet_there.h: runner/'
  'runner/upward.inc|#include "editor/document.h"|runner/inc.cpp reaches editor/document.h: runner/'
  'runner/inc.cpp|#include "upward.inc"|runner/inc.cpp reaches editor/document.h: runner/'
  'script/hidden.inc|#include "editor/document.h"|script/hidden.inc reaches editor/document.h: script/ may not include editor/'
  'script/lines.h|#pragma once\n#include "hidden.inc"|script/lines.h reaches editor/document.h: script/'
  'runner/lines.cpp|#include "script/lines.h"|runner/lines.cpp reaches editor/document.h: runner/'
  "runner/windows.cpp|#include <windows.h>|runner/windows.cpp reaches Windows' headers ( windows.h )"
  "app/exit_codes.h|#pragma once\n#include <windows.h>|app/exit_codes.h reaches Windows' headers"
  'runner/outside.cpp|#include "../../outside.h"|runner/outside.cpp reaches ../../outside.h, outside the repository'
  'runner/absolute.cpp|#include "/etc/hostname"|runner/absolute.cpp reaches /etc/hostname, outside the repository'
  'runner/orphan.cpp||runner/orphan.cpp: no build compiles it'
  'gadgets/gadget.h|int gadget;|gadgets/ is in no row'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file text _ <<<"$c"
  printf '%b\n' "$text" >"$TREE/$file"
  case "$file" in *.cpp) [ "$file" = runner/orphan.cpp ] || built="$built $file" ;; esac
done
write_list
check
[ $status -eq 1 ] || fail "the planted tree: exit $status (expected 1)"
for c in "${cases[@]}"; do
  IFS='|' read -r _ _ said <<<"$c"
  if [[ $output == *"$said"* ]]; then echo "ok: $said"; else fail "not said: $said"; fi
done
# Nothing of the clean tree is blamed.
if [[ $output == *"runner/execute.cpp"* ]]; then fail "the clean runner/execute.cpp was named"; fi

if [ $failures -ne 0 ]; then
  printf 'the check said:\n%s\ncheck-layers tests: %d failed\n' "$output" "$failures" >&2
  exit 1
fi
echo "check-layers tests: all passed"
