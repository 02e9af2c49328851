#!/usr/bin/env bash
# The thread-set check over records written here: it fails and names a test that started a thread but did not run
# under ThreadSanitizer, passes when every one did, fails on a record older than the names, and says when no
# ThreadSanitizer run took place. Each time it says what it compared.
# Usage: check-thread-set-test.sh <source folder> <scratch folder>
set -euo pipefail
check="$1/scripts/check-thread-set.sh" scratch="$2"
rm -rf "$scratch" && mkdir -p "$scratch/marks" "$scratch/tsan/Testing/Temporary"
printf 'Pad.Loads\nRoute.Plays\n' >"$scratch/marks/1.txt"
log="$scratch/tsan/Testing/Temporary/LastTest.log"
now=$(date +%s)
failures=0
expect() { # exit status, text the output holds, then the check's arguments
    local want="$1" text="$2" got=0 out
    shift 2
    out=$(bash "$check" "$@" 2>&1) || got=$?
    if [ "$got" != "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL: check $* gave $got, wanted $want and \"$text\":"
        printf '  %s\n' "$out"
        failures=$((failures + 1))
    fi
}
printf '1/3 Testing: Pad.Loads\n2/3 Testing: Other.Test\n' >"$log"
touch -d "@$((now + 2))" "$log"
expect 1 "these started a thread but did not run under ThreadSanitizer:" "$scratch/marks" "$scratch/tsan"
expect 1 "  Route.Plays" "$scratch/marks" "$scratch/tsan"
expect 1 "compared the 2 tests that started a thread in the plain run with the 2 tests the ThreadSanitizer run" \
    "$scratch/marks" "$scratch/tsan"
printf '3/3 Testing: Route.Plays\n' >>"$log"
touch -d "@$((now + 2))" "$log"
expect 0 "with the 3 tests the ThreadSanitizer run in $scratch/tsan ran" "$scratch/marks" "$scratch/tsan"
touch -d "@$((now - 100))" "$log"
expect 1 "holds no record of a ThreadSanitizer run after the plain one" "$scratch/marks" "$scratch/tsan"
expect 0 "no ThreadSanitizer run took place" "$scratch/marks"
expect 1 "no test process wrote a thread start" "$scratch/tsan" "$scratch/tsan"
[ "$failures" = 0 ] && echo "thread-set check: every case as expected"
