#!/bin/sh
# Prints, for each test that failed in the last ctest run of a build tree,
# the end of what it printed: a CI log keeps the head and the tail of a run,
# and a failure's cause is otherwise lost somewhere in its middle.
#   scripts/show-failures.sh BUILD-DIR [LINES]
dir=$1/Testing/Temporary
lines=${2:-40}
[ -f "$dir/LastTestsFailed.log" ] || exit 0
# Lines of LastTestsFailed.log are "NUMBER:NAME".
cut -d: -f1 "$dir/LastTestsFailed.log" | while read -r number; do
  awk -v n="$number" -v keep="$lines" '
    $0 ~ "^" n "/[0-9]+ Test: " { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); on = 1; count = 0; next }
    on && /^<end of output>$/ { inside = 0 }
    on && /^Test time = / { time = $0 }
    on && /^Test Passed/ { exit }
    on && /^Test (Failed|.*(Timeout|Exception|Not Run))/ {
      printf "\n-- %s (%s)\n", name, time
      start = count > keep ? count - keep : 0
      if (start) printf "   [%d earlier lines]\n", start
      for (i = start; i < count; i++) print "   " out[i]
      exit
    }
    on && inside { out[count++] = $0 }
    on && /^-+$/ && !seen { seen = 1; inside = 1 }
  ' "$dir/LastTest.log"
done
