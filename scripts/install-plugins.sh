#!/usr/bin/env bash
# Copies the built plug-ins where Linux hosts look for them: the VST3 bundle into ~/.vst3, the VST2 library into
# ~/.vst. A copy already there is replaced. BUILD_DIR picks the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
artefacts="${BUILD_DIR:-build}/Orvel_artefacts/Release"
vst3="$artefacts/VST3/Orvel.vst3"; vst2="$artefacts/VST/Orvel.so"
for f in "$vst3" "$vst2"; do
    [ -e "$f" ] || { echo "install-plugins: $f is not built (run scripts/build.sh first)" >&2; exit 1; }
done
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/Orvel.vst3"
cp -R "$vst3" "$HOME/.vst3/"
cp "$vst2" "$HOME/.vst/Orvel.so"
echo "installed $HOME/.vst3/Orvel.vst3 and $HOME/.vst/Orvel.so"
