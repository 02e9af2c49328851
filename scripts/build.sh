#!/usr/bin/env bash
# Configures and builds everything (Release, all cores, ccache). BUILD_DIR picks the folder (default: build),
# JOBS the number of parallel compiles (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
# The clang fuzz build inside the main one takes the same number of jobs.
export CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-$(nproc)}"
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}"
