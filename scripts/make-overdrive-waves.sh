#!/usr/bin/env bash
# Builds the overdrive wave writer and renders the overdrive picture's waves into resources/overdrive
# (commit what it writes).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
cmake --build "$BUILD" --target orvel_make_overdrive_waves -j "${JOBS:-2}"
"$BUILD/bin/orvel_make_overdrive_waves" resources/overdrive
# The embedded data is rebuilt from its file list only; a changed wave needs a fresh copy.
rm -f "$BUILD"/juce_binarydata_OrvelBinaryData/JuceLibraryCode/BinaryData.h
