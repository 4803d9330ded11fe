#!/bin/bash
# Tests the test kit as a tester gets it: unpacks
# dist/pnscript-tests-VERSION-win64.zip (scripts/release.sh) into a fresh
# folder and runs its run-tests.cmd under Wine, in a fresh prefix with an
# English locale (system code page 1252), so that this run is also the
# end-to-end suite's run in a locale other than Japanese. The folder has
# spaces in its path, as a user's Downloads folder may. Then compares the
# kit's results with the suite's JUnit file, when one is given: the same
# tests must pass. Prints the kit's summary.
#
#   scripts/check-kit.sh [--twice] [SUITE-JUNIT.xml...]
#
# --twice runs the kit a second time in the same folder, as a tester who
# runs it again: that run must pass too, and keep the first run's files as
# its *-previous ones. PNS_KIT_SECOND_FILTER=PATTERN runs only those tests
# the second time (scripts/test.sh: a short run, for the keeping). The
# suite's results are compared with the first run's.
# Several JUnit files of the suite: a later one's result of a test stands
# (the run of the failed tests again, alone, after the first).
# PNS_KIT_FILTER=PATTERN runs only the tests that gtest's pattern takes
# (as run-tests.cmd's argument).
#
# Everything lives in build/kit-run: the unpacked kit (its summary.txt and
# test-results.xml), its Wine prefix and Xvfb, and the small filesystems
# that the tests that fill a disk need (mounted only when run as root, as
# for the suite).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
TWICE=0
if [ "${1:-}" = --twice ]; then
  TWICE=1
  shift
fi
VERSION=$(scripts/version.sh)
ZIP=$ROOT/dist/pnscript-tests-$VERSION-win64.zip
RUN=$ROOT/build/kit-run
# A tester's folder: spaces in the path, the kit's folder inside another.
PARENT="$RUN/Jane Doe"
KIT="$PARENT/pnscript tests"

# A prefix, a server and an Xvfb of its own: the suite's tests may run
# beside it, and the tests that need the keyboard focus must not meet.
export PNS_WINE_LOCALE=en_US PNS_WINEPREFIX=$RUN/wineprefix
unset DISPLAY
# shellcheck source=wine-env.sh
. scripts/wine-env.sh
unmount() { for fs in tiny-fs few-inodes; do sh tests/e2e/tiny_fs.sh unmount "$RUN/$fs"; done; }
# What an earlier run left: its Wine and filesystems first, then the folder.
pns_wine_down
unmount
rm -rf "$RUN"
mkdir -p "$PARENT"
unzip -q "$ZIP" -d "$KIT"
trap 'pns_wine_down; unmount' EXIT
pns_wine_up

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
sh tests/e2e/tiny_fs.sh mount "$RUN/tiny-fs" >/dev/null
sh tests/e2e/tiny_fs.sh mount "$RUN/few-inodes" size=1m,nr_inodes=32 >/dev/null
PNS_TINY_FS=$(windows_path "$RUN/tiny-fs")
PNS_FEW_INODES=$(windows_path "$RUN/few-inodes")
# Wine's event log prints the entries on its debug channels, which go to
# the standard error of the first Wine process and every one it starts:
# the tests that read the entries back find them in this file.
PNS_TEST_OUTPUT=$RUN/wine-stderr.log
export PNS_TINY_FS PNS_FEW_INODES PNS_TEST_OUTPUT

# Started as Explorer starts it, "cmd /c"; this says it is not Explorer,
# so that the runner does not wait for a key at the end.
export PNS_KIT_NO_PAUSE=1
# run_kit N: runs run-tests.cmd, its console into console-N.log; prints the
# summary; fails when the run failed, or was not in the English locale.
run_kit() {
  local n=$1 rc=0 from=$SECONDS
  local filter=${PNS_KIT_FILTER:-}
  [ "$n" = 2 ] && filter=${PNS_KIT_SECOND_FILTER:-$filter}
  wine cmd /c "$(windows_path "$KIT/run-tests.cmd")" ${filter:+"$filter"} \
    </dev/null >"$RUN/console-$n.log" \
    2>"$PNS_TEST_OUTPUT" || rc=$?
  echo "check-kit: run $n: run-tests.cmd ended with exit code $rc after $((SECONDS - from)) s" \
    "(locale $PNS_WINE_LOCALE); its summary.txt:"
  if [ -f "$KIT/summary.txt" ]; then
    tr -d '\r' <"$KIT/summary.txt" | sed '1s/^\xEF\xBB\xBF//'
  else
    echo "(none)"
    cat "$RUN/console-$n.log"
  fi
  # The run is the suite's English-locale run only if Wine gave the locale.
  if ! grep -q '^System code page: 1252,' "$KIT/summary.txt" 2>/dev/null; then
    echo "check-kit: the prefix's system code page is not 1252 (English)" >&2
    rc=1
  fi
  # Nothing written beside the kit's folder (an unquoted path with a space
  # would write "Jane Doe/pnscript").
  local beside
  beside=$(find "$PARENT" -mindepth 1 -maxdepth 1 ! -name "pnscript tests" -printf '%f ')
  if [ -n "$beside" ]; then
    echo "check-kit: the kit wrote beside its folder: $beside" >&2
    rc=1
  fi
  return $rc
}
status=0
run_kit 1 || status=1
# The first run's files, as they were.
mkdir -p "$RUN/first"
cp "$KIT/summary.txt" "$KIT/test-results.xml" "$RUN/first/" 2>/dev/null || true
FIRST=$RUN/first/test-results.xml
if [ $TWICE -eq 1 ]; then
  # An earlier run's work-previous that holds links, as the tests leave
  # them under Wine, to a file and a folder outside the kit: the second
  # run removes that folder to keep the first run's, and must not follow
  # the links (Wine's deletion by name deletes a link's target).
  outside=$RUN/outside-the-kit
  mkdir -p "$outside/folder" "$KIT/work-previous/tmp/pns a test"
  echo kept >"$outside/file"
  echo kept >"$outside/folder/inner"
  ln -s "$outside/file" "$KIT/work-previous/tmp/pns a test/to-a-file"
  ln -s "$outside/folder" "$KIT/work-previous/tmp/pns a test/to-a-folder"
  ln -s nowhere "$KIT/work-previous/tmp/pns a test/to-nothing"
  echo plain >"$KIT/work-previous/tmp/pns a test/plain"
  # The second run keeps the first run's files under other names.
  run_kit 2 || status=1
  if [ "$(cat "$outside/file" "$outside/folder/inner")" = "$(printf 'kept\nkept')" ]; then
    echo "check-kit: the links in the earlier work-previous were not followed"
  else
    echo "check-kit: removing the earlier work-previous deleted what its links lead to" >&2
    status=1
  fi
  for name in summary.txt test-results.xml; do
    previous="${name%.*}-previous.${name##*.}"
    if cmp -s "$RUN/first/$name" "$KIT/$previous"; then
      echo "check-kit: the first run's $name is kept as $previous"
    else
      echo "check-kit: the second run did not keep the first run's $name as $previous" >&2
      status=1
    fi
  done
  if [ -d "$KIT/work-previous/results" ]; then
    echo "check-kit: the first run's work folder is kept as work-previous"
  else
    echo "check-kit: no work-previous after the second run" >&2
    status=1
  fi
fi

if [ $# -gt 0 ]; then
  # The same tests pass in both; a test of one that the other lacks is named.
  python3 - "$FIRST" "$@" <<'PYTHON' || status=1
import sys
import xml.etree.ElementTree as ET


def results(paths):
    found = {}
    for path in paths:
        for case in ET.parse(path).iter("testcase"):
            # ctest names a parameterised test with its parameter after "  #".
            name = case.get("name").split("  #")[0]
            if case.find("failure") is not None or case.get("status") == "fail":
                found[name] = "failed"
            elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
                found[name] = "skipped"
            else:
                found[name] = "passed"
    return found


kit, suite = results(sys.argv[1:2]), results(sys.argv[2:])
both = suite.keys() & kit.keys()
differ = sorted(n for n in both if suite[n] != kit[n])
print(f"check-kit: {len(both)} tests in both; passed in the suite "
      f"{sum(suite[n] == 'passed' for n in both)}, in the kit {sum(kit[n] == 'passed' for n in both)}")
for n in sorted(suite.keys() - kit.keys()):
    print(f"  only in the suite (not a test of e2e_tests.exe): {n}")
# Only the power stand-in's test is the kit's own; any other is a test the
# suite did not run.
missing = sorted(n for n in kit.keys() - suite.keys() if not n.startswith("PowerStandInTest."))
for n in sorted(kit.keys() - suite.keys()):
    print(f"  only in the kit ({kit[n]}): {n}")
for n in differ:
    print(f"  DIFFERS: {n}: {suite[n]} in the suite, {kit[n]} in the kit")
sys.exit(1 if differ or missing else 0)
PYTHON
fi
if [ $status -ne 0 ]; then
  echo "check-kit: the kit's run failed or differs from the suite's (kit: $KIT)" >&2
  results=("$FIRST")
  [ $TWICE -eq 1 ] && results+=("$KIT/test-results.xml")
  [ -f "$FIRST" ] && python3 - "${results[@]}" <<'PYTHON'
import sys
import xml.etree.ElementTree as ET

for run, path in enumerate(sys.argv[1:], 1):
    for case in ET.parse(path).iter("testcase"):
        if case.find("failure") is not None:
            print(f"\n-- run {run}: {case.get('name')}: {case.find('failure').get('message')}")
            for line in (case.findtext("system-out") or "").splitlines()[-40:]:
                print("   " + line)
PYTHON
fi
exit $status
