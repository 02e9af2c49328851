#!/usr/bin/env bash
# Fails when a test that started a thread in the plain run is outside the ThreadSanitizer run's set
# (scripts/thread-set.sh). The plain run's test processes write the names of the tests that started one into a
# folder (ORVEL_THREAD_STARTS, tests/support/ThreadStarts.cpp).
# Usage: check-thread-set.sh <folder of names> <build folder whose ctest lists the set: build-tsan where it was
# made, else the plain build>
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/thread-set.sh
marks="$1" build="$2"
started=$(cat "$marks"/*.txt 2>/dev/null | sort -u)
if [ -z "$started" ]; then
    echo "check-thread-set: no test process wrote a thread start into $marks (was ORVEL_THREAD_STARTS set?)"
    exit 1
fi
listed=$(cd "$build" && ctest -N "${thread_set[@]}" | sed -n 's/^ *Test *#[0-9]*: //p' | sort -u)
outside=$(comm -23 <(printf '%s\n' "$started") <(printf '%s\n' "$listed"))
if [ -n "$outside" ]; then
    echo "check-thread-set: these tests start a thread but the ThreadSanitizer run in $build leaves them out:"
    printf '  %s\n' $outside
    exit 1
fi
echo "check-thread-set: all $(wc -l <<<"$started") tests that start a thread are in the ThreadSanitizer set"
