#!/usr/bin/env bash
# A laptop's first start: the Standalone with a fresh home on a display smaller than its design (the ctest gives it
# 1280 x 800 of its own) opens with the whole window, title bar included, inside the screen once the editor has
# fitted itself to it.
# Usage: standalone_first_start.sh /path/to/Standalone/Orvel SCRATCH_FOLDER
set -uo pipefail
app="$1"; scratch="$2"
fail() { echo "FAIL: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no display (the ctest runs it on one of its own)"
read -r width height < <(xwininfo -root | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h}')
rm -rf "$scratch"; mkdir -p "$scratch/home"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

ORVEL_HOME="$scratch/home" "$app" >"$scratch/stdout.txt" 2>&1 &
pid=$!
for _ in $(seq 150); do
    grep -qs "Content path:" "$scratch"/home/state/Tarq/Logs/*.txt && break
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/stdout.txt"; fail "the Standalone stopped on its own"; }
    sleep 0.1
done
# The place after the fit: the window is still once two readings a second apart agree.
# The top-level window is named by its class ("Orvel"); its line gives the size and the place on the screen last.
geometry() { xwininfo -root -children 2>/dev/null | sed -nE \
    's/^ *0x[0-9a-f]+ "Orvel": .* ([0-9]+)x([0-9]+)[-+]-?[0-9]+[-+]-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \4 \1 \2/p' | head -1; }
last=""
for _ in $(seq 20); do
    sleep 1
    now="$(geometry)"
    [ -n "$now" ] && [ "$now" = "$last" ] && break
    last="$now"
done
[ -n "$now" ] || fail "no window named Orvel on the display"
read -r x y w h <<<"$now"
echo "window at $x,$y, $w x $h on a $width x $height screen"
[ "$w" -lt 1466 ] || fail "the editor did not fit itself to the screen"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le $width ] && [ $((y + h)) -le $height ] ||
    fail "the window reaches off the screen"
echo "1 passed, 0 failed"
