#!/usr/bin/env bash
# Builds and runs the whole test suite: unit and widget tests, the bundle hosting test, the Ardour runs and the
# fuzz targets' short runs (their clang build is switched on here; a plain build leaves it out).
# Time limits stand where something can hang (the package installer, each test, the runs as a whole), never
# around compiling: a cold build takes as long as the machine needs (docs/testing.md gives the times).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s); stamp() { echo "== [$(( $(date +%s) - start ))s] $*"; }
stamp install; timeout 20m bash scripts/install-deps.sh
# Our own code builds without warnings (gcc here, clang in the fuzz build): CI keeps it so.
stamp build;   bash scripts/build.sh --all -DORVEL_FUZZ_BUILD=ON -DORVEL_WERROR=ON
stamp test
# A failing test fails the run: no test is given a second try. Each test has 600 s; the run as a whole some four
# times what the tests take on this many free cores (docs/testing.md).
# Each test process also writes down the tests that start a thread, for the check after the sanitizer run.
build="${BUILD_DIR:-build}"; starts="$(cd "$build" && pwd)/thread-starts"
cores=$(nproc); suite_minutes=$(( 20 + 120 / cores ))
rm -rf "$starts" && mkdir -p "$starts"
(cd "$build" && ORVEL_THREAD_STARTS="$starts" timeout "${suite_minutes}m" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" ctest --output-on-failure -j "$cores" --timeout 600 </dev/null)
# Sanitizer builds and their runs go here, each in a build folder of its own.
# ORVEL_CI_TSAN=1: the unit and editor tests under ThreadSanitizer too, every one of them in a process of its own
# (build-tsan, a build of its own that doubles the run: .ci/run sets it, a plain run leaves it out). The full
# sanitizer runs are in scripts/test-sanitizers.sh, which limits its runs, not its builds.
tsan_build=""
if [ "${ORVEL_CI_TSAN:-0}" = 1 ]; then
    stamp "thread sanitizer"; bash scripts/test-sanitizers.sh --thread
    tsan_build=build-tsan
fi
# Every test that started a thread above ran under ThreadSanitizer, when it ran; the check says which it was.
stamp "thread set"; bash scripts/check-thread-set.sh "$starts" $tsan_build
stamp done
