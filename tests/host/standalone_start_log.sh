#!/usr/bin/env bash
# Starts the Standalone on the display with a fresh home folder, lets it open its window, then reads its log:
# the start must be there and no unresolved layout or skin reference.
# Usage: standalone_start_log.sh /path/to/Standalone/Orvel HOME_FOLDER
set -uo pipefail
app="$1"; home="$2"
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no display (run under xvfb-run)"; exit 1; }
rm -rf "$home"; mkdir -p "$home"
ORVEL_HOME="$home" timeout 10 "$app" >"$home/stdout.txt" 2>&1
status=$?
# timeout ends the app with 124; anything else means it stopped on its own.
[ "$status" -eq 124 ] || { echo "FAIL: the Standalone exited with $status"; cat "$home/stdout.txt"; exit 1; }
logs=("$home"/state/Tarq/Logs/*.txt)
[ -f "${logs[0]}" ] || { echo "FAIL: no log written"; exit 1; }
grep -q "Content path:" "${logs[@]}" || { echo "FAIL: the editor did not start"; cat "${logs[@]}"; exit 1; }
if grep -E "not found|Can't find|can't parse|Failed to parse equation|json error" "${logs[@]}"; then
    echo "FAIL: unresolved references in the start-up log"
    exit 1
fi
echo "1 passed, 0 failed"
