#!/usr/bin/env bash
# Fails when a test that started a thread in the plain run did not run under ThreadSanitizer. The plain run's test
# processes write the names of the tests that started one into a folder (ORVEL_THREAD_STARTS,
# tests/support/ThreadStarts.cpp); the ThreadSanitizer run's ctest keeps the names of the tests it ran in its
# build folder (Testing/Temporary/LastTest.log), and that record must be newer than the folder of names. It
# prints what it compared: how many tests started a thread, and with which run's record, or that no
# ThreadSanitizer run took place.
# Usage: check-thread-set.sh <folder of names> [<build folder of the ThreadSanitizer run, build-tsan>]
set -euo pipefail
marks="$1" tsan_build="${2:-}"
started=$(cat "$marks"/*.txt 2>/dev/null | sort -u || true)
if [ -z "$started" ]; then
    echo "check-thread-set: no test process wrote a thread start into $marks (was ORVEL_THREAD_STARTS set?)"
    exit 1
fi
count=$(wc -l <<<"$started")
if [ -z "$tsan_build" ]; then
    echo "check-thread-set: no ThreadSanitizer run took place (ORVEL_CI_TSAN=1 adds one): the $count tests that" \
        "started a thread in the plain run were compared with nothing"
    exit 0
fi
record="$tsan_build/Testing/Temporary/LastTest.log"
if [ ! -f "$record" ] || [ ! "$record" -nt "$marks" ]; then
    echo "check-thread-set: $tsan_build holds no record of a ThreadSanitizer run after the plain one ($record)"
    exit 1
fi
ran=$(sed -n 's/^[0-9]*\/[0-9]* Testing: //p' "$record" | sort -u)
outside=$(comm -23 <(printf '%s\n' "$started") <(printf '%s\n' "$ran"))
compared="the $count tests that started a thread in the plain run with the $(grep -c . <<<"$ran") tests the"
compared+=" ThreadSanitizer run in $tsan_build ran ($record, $(date -r "$record" '+%F %T'))"
if [ -n "$outside" ]; then
    echo "check-thread-set: compared $compared; these started a thread but did not run under ThreadSanitizer:"
    printf '  %s\n' $outside
    exit 1
fi
echo "check-thread-set: compared $compared: every one of them ran under ThreadSanitizer"
