#!/usr/bin/env bash
# Builds the retro picture writer and draws the retro front-end's built-in pictures into resources/retro
# (commit what it writes).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
cmake --build "$BUILD" --target orvel_make_retro_skin -j "${JOBS:-2}"
"$BUILD/bin/orvel_make_retro_skin" resources/retro
# The embedded data is rebuilt from its file list only; a changed picture needs a fresh copy.
rm -f "$BUILD"/juce_binarydata_OrvelBinaryData/JuceLibraryCode/BinaryData.h
