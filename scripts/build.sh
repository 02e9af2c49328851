#!/usr/bin/env bash
# Configures and builds (Release, all cores, ccache) what a user runs: the plug-in formats, the Standalone and
# the command-line host `orvel`. With --all it builds everything the project makes: the tests and the
# benchmarks too, and the clang fuzz build when it is switched on (-DORVEL_FUZZ_BUILD=ON, as scripts/test.sh does).
# Other arguments go to cmake's configure step. BUILD_DIR picks the folder (default: build), JOBS the number of
# parallel compiles (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
target=(--target orvel_programs)
args=()
for a in "$@"; do
    if [ "$a" = --all ]; then target=(); else args+=("$a"); fi
done
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "${args[@]}"
# The clang fuzz build inside the main one takes the same number of jobs.
export CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-$(nproc)}"
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" "${target[@]}"
