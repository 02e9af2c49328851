#!/usr/bin/env bash
# Prepares a home folder with a small preset library made by the command-line host, then runs the editor
# snapshot test of the host test program in it.
# Usage: run_editor_snapshots.sh ORVEL_CLI HOST_TEST BUNDLE SNAPSHOT_FOLDER HOME_FOLDER
set -euo pipefail
cli="$1"; host="$2"; bundle="$3"; snapshots="$4"; home="$5"
rm -rf "$home"; mkdir -p "$home"
export ORVEL_HOME="$home"
root="$home/data/Tarq/orvel"
library="$home/library"
mkdir -p "$root" "$library/Presets/Leads" "$library/Presets/Pads" "$library/Samples"
printf '{ "library_folder": "%s" }\n' "$library" > "$root/settings.json"
# Every library sound sends three layers to three FX groups: whichever the header's next-preset arrow loads
# shows them on the routing page (the editor opens on the default sound). Its main chain holds one effect of
# each kind with a panel, in the order EditorSnapshot.cpp opens them.
main="glitch,hex eq,impulse,vinylizer,insert1,otter,particle,reverb,eq1,tg,vowel filter,delay,bucket delay,follower,ducker,boost,filter"
# The first eight main matrix slots are filled, for the modulation page's picture of a filled matrix.
mod="LFO1:l1Cut:64,LFO2:l2Cut:-48,m1:l3Vol:80,mod wheel:fltCut:40,aftertouch:volume:-30,m2:l1Pan:50,LFO3:lfo1Spd:30,m4:l2Res:-20"
# Each plays a user sample made from a note of the default sound on its first oscillator (a sample oscillator),
# which the sample editor's picture shows.
"$cli" render --notes 57 --seconds 1 --out "$home/Tone.wav" > /dev/null
sample=(--user-sample "$home/Tone.wav")
for name in "LD Bright Lead" "LD Soft Lead"; do "$cli" init --out "$library/Presets/Leads/$name.fxp" --name "$name" --fx-groups 3 --main-fx "$main" --mod "$mod" "${sample[@]}"; done
for name in "PD Warm Pad" "PD Glass Pad"; do "$cli" init --out "$library/Presets/Pads/$name.fxp" --name "$name" --fx-groups 3 --main-fx "$main" --mod "$mod" "${sample[@]}"; done
rm -rf "$snapshots"
exec "$host" --snapshots "$snapshots" "$home/state/Tarq/Logs" "$bundle"
