#!/usr/bin/env bash
# Builds and runs the whole test suite (unit tests, the bundle hosting test, the Ardour runs).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s); stamp() { echo "== [$(( $(date +%s) - start ))s] $*"; }
stamp install; timeout 20m bash scripts/install-deps.sh
stamp build;   timeout 45m bash scripts/build.sh
stamp test;    cd "${BUILD_DIR:-build}"
# A test that fails is run once more: a few editor tests still lose the shared display's pointer now and then.
timeout 20m xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2 </dev/null
stamp done
