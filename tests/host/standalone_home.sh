#!/usr/bin/env bash
# With ORVEL_HOME set the Standalone keeps everything under it: started and quit as a user quits it (the window
# place, the audio set-up and the sound are saved on the way out), it writes nothing under $HOME or the XDG
# folders, and its settings file is in the home's application-data folder.
# Usage: standalone_home.sh /path/to/Standalone/Orvel SCRATCH_FOLDER
set -uo pipefail
app="$1"; scratch="$2"
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no display (run under xvfb-run)"; exit 1; }
rm -rf "$scratch"; mkdir -p "$scratch"/{orvel,home,config,data,cache,state}
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state" ORVEL_HOME="$scratch/orvel"
# A login session's runtime folder: the desktop's settings service (dconf), which the framework's theme query
# through gsettings starts, keeps its cache there, and only without one falls back to the cache folder.
mkdir -m 700 "$scratch/runtime"; export XDG_RUNTIME_DIR="$scratch/runtime"
fail() { echo "FAIL: $*"; exit 1; }

"$app" >"$scratch/stdout.txt" 2>&1 &
pid=$!
# Up once the editor has logged its start.
for _ in $(seq 150); do
    grep -qs "Content path:" "$ORVEL_HOME"/state/Tarq/Logs/*.txt && break
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/stdout.txt"; fail "the Standalone stopped on its own"; }
    sleep 0.1
done
sleep 1
# An interrupt quits the app the way its window's close button does.
kill -INT "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "the Standalone did not quit"; fi

[ -s "$ORVEL_HOME/config/Orvel.settings" ] || { find "$scratch" -name "*.settings"; fail "no settings under ORVEL_HOME"; }
for d in home config data cache state; do
    left=$(find "$scratch/$d" -mindepth 1)
    [ -z "$left" ] || fail "written outside ORVEL_HOME: $left"
done
echo "1 passed, 0 failed"
