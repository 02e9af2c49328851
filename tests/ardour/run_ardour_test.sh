#!/usr/bin/env bash
# Runs the built plug-in in Debian's Ardour 7, headless: scan it, put it on two MIDI tracks with the Dummy
# backend, play a note on one of them and read both meters.
# Usage: run_ardour_test.sh VST3|VST2 /abs/path/to/Orvel.vst3-or-Orvel.so PluginName [ExpectedId]
# ExpectedId: Ardour's id of the plug-in (the VST3 class id in hex, the VST2 id in decimal), checked when given.
# ORVEL_EXPECT_SOUND=1 asks for sound from the played track (the default only asks for no clipping).
set -euo pipefail
[ $# -eq 3 ] || [ $# -eq 4 ] || { echo "usage: $0 VST3|VST2 /abs/path/bundle-or-so PluginName [ExpectedId]" >&2; exit 2; }
format="$1"; name="$3"; expected_id="${4:-}"; here="$(cd "$(dirname "$0")" && pwd)"
[ -e "$2" ] || { echo "not found: $2" >&2; exit 1; }
# Ardour keys its scan cache by the plug-in's path: a relative path would not be found again.
plugin="$(realpath "$2")"
case "$format" in
    VST3) scanner=/usr/lib/ardour7/ardour-vst3-scanner; path_option=plugin-path-vst3; lua_type=VST3 ;;
    VST2) scanner=/usr/lib/ardour7/ardour-vst-scanner;  path_option=plugin-path-lxvst; lua_type=LXVST ;;
    *) echo "unknown format: $format (VST3 or VST2)" >&2; exit 2 ;;
esac
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not installed" >&2; exit 1; }
[ -x "$scanner" ] || { echo "$scanner not installed" >&2; exit 1; }

scratch="$(mktemp -d)"; trap 'rm -rf "$scratch"' EXIT
config="$scratch/home/.config/ardour7"
mkdir -p "$config/scripts"
cp "$here/note_test.lua" "$config/scripts/"
# The Dummy backend is hidden unless the configuration says otherwise.
cat > "$config/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config>
  <Option name="hide-dummy-backend" value="0"/>
  <Option name="$path_option" value="$(dirname "$plugin")"/>
</Config></Ardour>
XML

# Ardour stores the cache's mtime in whole seconds and treats the cache as stale unless it is newer than the
# plug-in binary: a scan in the same second as the link is ignored. Wait for the next second.
newest=$(find "$plugin" -type f -printf '%T@\n' | sort -n | tail -1)
while [ "$(date +%s)" -le "${newest%.*}" ]; do sleep 0.2; done

HOME="$scratch/home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f "$plugin"
HOME="$scratch/home" ORVEL_ARDOUR_SESSION_DIR="$scratch" ORVEL_ARDOUR_PLUGIN="$name" ORVEL_ARDOUR_TYPE="$lua_type" \
    ORVEL_ARDOUR_ID="$expected_id" \
    ORVEL_EXPECT_SOUND="${ORVEL_EXPECT_SOUND:-0}" \
    timeout 120 ardour7-lua "$here/render_in_ardour.lua" </dev/null
