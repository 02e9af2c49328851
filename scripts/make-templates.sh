#!/usr/bin/env bash
# Builds the template writer and writes the preset templates into resources/presets (commit what it writes).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
cmake --build "$BUILD" --target orvel_make_templates -j "${JOBS:-3}"
ORVEL_HOME="$(mktemp -d)" "$BUILD/bin/orvel_make_templates" resources/presets
