#!/usr/bin/env bash
# Builds the tests with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan) and with ThreadSanitizer
# (build-tsan), then runs under ThreadSanitizer the editor tests that render on another thread and every test
# whose suite name contains "Concurrency", and under the other two the whole unit suite and the editor tests.
# Only the test executables are built (no plug-in formats). JOBS: parallel compiles (default: all cores).
# --engine-threads builds only the unit tests under ThreadSanitizer and runs their threaded ones (loads, refreshes,
# LFO edits, the vinylizer, MIDI learn and the rest of the engine's concurrency tests); TSAN_DIR picks its folder.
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

engineOnly=0
[ "${1:-}" = --engine-threads ] && engineOnly=1
tsan="${TSAN_DIR:-build-tsan}"

if [ "$engineOnly" = 0 ]; then
    stamp "build address,undefined"
    configure build-asan address,undefined
    cmake --build build-asan -j "$jobs" --target orvel_tests orvel_gui_tests
fi
stamp "build thread"
configure "$tsan" thread
if [ "$engineOnly" = 1 ]; then
    cmake --build "$tsan" -j "$jobs" --target orvel_tests
else
    cmake --build "$tsan" -j "$jobs" --target orvel_tests orvel_gui_tests
fi

# Reports stop the test (the builds do not recover); leaks from the framework's singletons at exit are not ours.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
display=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
status=0

# Under ThreadSanitizer: the tests where another thread renders while the editor or the engine works.
threaded='*Concurrency*.*:*.*AudioThread*:*.*WhileAnotherThreadRenders*:*.*OtherThread*'
stamp "thread: concurrency tests"
timeout 15m "$tsan"/tests/orvel_tests --gtest_filter="$threaded" --gtest_brief=1 </dev/null || status=1
if [ "$engineOnly" = 1 ]; then
    stamp "done (status $status)"
    exit "$status"
fi
timeout 15m "${display[@]}" "$tsan"/tests/orvel_gui_tests --gtest_filter="$threaded" --gtest_brief=1 </dev/null ||
    status=1

# Under AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite, one test per process as ctest runs it.
stamp "address,undefined: whole suite"
# The tests of the programs and bundles this build leaves out are skipped.
(cd build-asan && timeout 25m "${display[@]}" ctest -j "$jobs" --timeout 900 --output-on-failure \
    -E '^(include_order|cli_.*|editor_snapshots|legal_notices.*|standalone.*|vst.*)$' </dev/null) || status=1
stamp "done (status $status)"
exit "$status"
