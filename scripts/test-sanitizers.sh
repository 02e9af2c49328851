#!/usr/bin/env bash
# Builds the tests with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan) and with ThreadSanitizer
# (build-tsan), then runs the whole unit suite and the editor tests under each, one test per process as ctest
# runs them. Under ThreadSanitizer that is every test rather than a chosen set: every engine starts threads of its
# own (the preset thread, the watchdog, the scanners and watchers), so about half the tests start one and they
# take most of the time; a test that runs another thread is in the run without a name or a mark (docs/testing.md).
# Only the test executables (and the command-line host they run) are built, no plug-in formats. Time limits stand
# around the runs, never the builds, and grow as fewer processes run at once.
# JOBS: parallel compiles and test processes (default: all cores; under ThreadSanitizer no more processes than
# the free memory holds). --thread: only the ThreadSanitizer build and its run (what scripts/test.sh runs after
# the main tests when ORVEL_CI_TSAN=1). ONLY=address or ONLY=thread builds and runs that one;
# FILTER=<gtest filter> runs the unit and editor tests it matches, in one process per binary, in place of ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s); stamp() { echo "== [$(( $(date +%s) - start ))s] $*"; }
jobs="${JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure() { # folder, sanitizers
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_FUZZ_BUILD=OFF -DORVEL_SANITIZE="$2" \
        "${launcher[@]}" >/dev/null
}

only="${ONLY:-}" filter="${FILTER:-}"
if [ "${1:-}" = "--thread" ]; then only=thread; fi
wants() { [ -z "$only" ] || [ "$only" = "$1" ]; }
if wants address; then
    stamp "build address,undefined"
    configure build-asan address,undefined
    cmake --build build-asan -j "$jobs" --target orvel_tests orvel_gui_tests
fi
if wants thread; then
    stamp "build thread"
    configure build-tsan thread
    cmake --build build-tsan -j "$jobs" --target orvel_tests orvel_gui_tests
fi

# Reports stop the test (the builds do not recover); leaks from the framework's singletons at exit are not ours.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The suppressions name JUCE-internal reports only, each with its reason. A longer history lets a report show the
# stack of the earlier access too, not only the later one.
export TSAN_OPTIONS="halt_on_error=1:history_size=7:second_deadlock_stack=1"
TSAN_OPTIONS+=":suppressions=$PWD/tests/sanitizers/tsan-suppressions.txt"
display=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
status=0

filtered() { # build folder
    stamp "$1: $filter"
    timeout 25m "$1/tests/orvel_tests" --gtest_filter="$filter" --gtest_brief=1 </dev/null || status=1
    timeout 25m "${display[@]}" "$1/tests/orvel_gui_tests" --gtest_filter="$filter" --gtest_brief=1 </dev/null ||
        status=1
}

# Under ThreadSanitizer: every test, one per process, as many at once as cores and memory allow (a process takes
# up to about 2 GB).
if wants thread && [ -n "$filter" ]; then
    filtered build-tsan
elif wants thread; then
    memory_jobs=$(awk '/^MemAvailable:/ { print int($2 / (2 * 1024 * 1024)) }' /proc/meminfo)
    tsan_jobs=$(( memory_jobs < jobs ? memory_jobs : jobs )); tsan_jobs=$(( tsan_jobs < 1 ? 1 : tsan_jobs ))
    stamp "thread: whole suite, $tsan_jobs at once"
    source scripts/thread-set.sh
    # Each test has 900 s; the run as a whole three to five times what it takes with this many processes at once.
    (cd build-tsan && timeout "$(( 20 + 300 / tsan_jobs ))m" "${display[@]}" ctest "${thread_set[@]}" \
        -j "$tsan_jobs" --timeout 900 --output-on-failure </dev/null) || status=1
fi

# Under AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite, one test per process as ctest runs it.
if wants address && [ -n "$filter" ]; then
    filtered build-asan
elif wants address; then
    stamp "address,undefined: whole suite"
    # The tests of the programs and bundles this build leaves out are skipped.
    (cd build-asan && timeout "$(( 20 + 240 / jobs ))m" "${display[@]}" ctest -j "$jobs" --timeout 900 \
        --output-on-failure -E '^(include_order|cli_.*|editor_snapshots|legal_notices.*|standalone.*|vst.*)$' </dev/null) || status=1
fi
stamp "done (status $status)"
exit "$status"
