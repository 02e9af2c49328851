#!/usr/bin/env bash
# Fresh Debian 12 machine to a rendered demo: installs the packages, builds what a user runs (the plug-ins, the
# Standalone, `orvel`), runs `orvel render`. The tests and the fuzz targets are scripts/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
"${BUILD_DIR:-build}/bin/orvel" render --seconds 1 --out demo.wav
