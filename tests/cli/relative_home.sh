#!/usr/bin/env bash
# A relative ORVEL_HOME is taken against the working folder: "orvel init" with a user sample writes the sample
# under ./rel and nothing anywhere else (home, the XDG folders and the temporary folder are scratch ones that
# must stay empty).
# Usage: relative_home.sh /path/to/orvel SCRATCH_FOLDER
set -uo pipefail
orvel="$1"; scratch="$2"
rm -rf "$scratch"; mkdir -p "$scratch"/{work,home,data,config,cache,state,runtime,dirs,tmp}
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_DIRS="$scratch/dirs" TMPDIR="$scratch/tmp"
fail() { echo "FAIL: $*"; exit 1; }

# The audio to import, rendered by our own host in a home of its own.
ORVEL_HOME="$scratch/render-home" "$orvel" render --seconds 0.2 --out "$scratch/work/a.wav" >/dev/null \
    || fail "could not render the sample"

cd "$scratch/work"
ORVEL_HOME=rel "$orvel" init --out x.fxp --user-sample a.wav || fail "orvel init failed"
[ -s x.fxp ] || fail "no x.fxp written"
sample=$(find rel -path "*User Samples*" -type f | head -n1)
[ -n "$sample" ] || { find rel; fail "the user sample is not under ./rel"; }
stray=$(find . -mindepth 1 -maxdepth 1 ! -name rel ! -name x.fxp ! -name a.wav)
[ -z "$stray" ] || fail "written beside ./rel: $stray"
for d in home data config cache state runtime dirs tmp; do
    left=$(find "$scratch/$d" -mindepth 1)
    [ -z "$left" ] || fail "written outside ./rel: $left"
done
echo "1 passed, 0 failed"
