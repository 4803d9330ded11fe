# shellcheck shell=bash
# The shell tests' two checks, sourced: each says ok or FAILED and sets
# failed=1 on a failure, so that a test reports every check before it ends.
# failed is read by the test that sources this.
# shellcheck disable=SC2034
failed=0
check() {  # DESCRIPTION ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    printf 'FAILED: %s\n  got:      %q\n  expected: %q\n' "$1" "$2" "$3"
    failed=1
  fi
}
contains() {  # DESCRIPTION FILE TEXT
  if grep -qF -- "$3" "$2" 2>/dev/null; then
    echo "ok: $1"
  elif [ -f "$2" ]; then
    printf 'FAILED: %s\n  no %q in %s:\n' "$1" "$3" "$2"
    sed 's/^/    /' "$2"
    failed=1
  else
    printf 'FAILED: %s\n  no %s\n' "$1" "$2"
    failed=1
  fi
}
