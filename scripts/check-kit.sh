#!/bin/bash
# Tests the test kit as a tester gets it: unpacks
# dist/pnscript-tests-VERSION-win64.zip (scripts/release.sh) into a fresh
# folder and runs its run-tests.cmd under Wine, in a fresh prefix with an
# English locale (system code page 1252), so that this run is also the
# end-to-end suite's run in a locale other than Japanese. Then compares the
# kit's results with the suite's JUnit file, when one is given: the same
# tests must pass. Prints the kit's summary.
#
#   scripts/check-kit.sh [SUITE-JUNIT.xml...]
#
# Several JUnit files of the suite: a later one's result of a test stands
# (the run of the failed tests again, alone, after the first).
#
# Everything lives in build/kit-run: the unpacked kit (its summary.txt and
# test-results.xml), its Wine prefix and Xvfb, and the small filesystems
# that the tests that fill a disk need (mounted only when run as root, as
# for the suite).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
VERSION=$(scripts/version.sh)
ZIP=$ROOT/dist/pnscript-tests-$VERSION-win64.zip
RUN=$ROOT/build/kit-run
start=$SECONDS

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
mkdir -p "$RUN"
unzip -q "$ZIP" -d "$RUN/kit"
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

rc=0
wine cmd /c "$(windows_path "$RUN/kit/run-tests.cmd")" </dev/null >"$RUN/console.log" \
  2>"$PNS_TEST_OUTPUT" || rc=$?
echo "check-kit: run-tests.cmd ended with exit code $rc after $((SECONDS - start)) s" \
  "(locale $PNS_WINE_LOCALE); its summary.txt:"
if [ -f "$RUN/kit/summary.txt" ]; then
  tr -d '\r' <"$RUN/kit/summary.txt" | sed '1s/^\xEF\xBB\xBF//'
else
  echo "(none)"
  cat "$RUN/console.log"
fi
status=$rc
# The run is the suite's English-locale run only if Wine gave the locale.
if ! grep -q '^System code page: 1252,' "$RUN/kit/summary.txt" 2>/dev/null; then
  echo "check-kit: the prefix's system code page is not 1252 (English)" >&2
  status=1
fi

if [ $# -gt 0 ]; then
  # The same tests pass in both; a test of one that the other lacks is named.
  python3 - "$RUN/kit/test-results.xml" "$@" <<'PYTHON' || status=1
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
  echo "check-kit: the kit's run failed or differs from the suite's (kit: $RUN/kit)" >&2
  [ -f "$RUN/kit/test-results.xml" ] && python3 - "$RUN/kit/test-results.xml" <<'PYTHON'
import sys
import xml.etree.ElementTree as ET

for case in ET.parse(sys.argv[1]).iter("testcase"):
    if case.find("failure") is not None:
        print(f"\n-- {case.get('name')}: {case.find('failure').get('message')}")
        for line in (case.findtext("system-out") or "").splitlines()[-40:]:
            print("   " + line)
PYTHON
fi
exit $status
