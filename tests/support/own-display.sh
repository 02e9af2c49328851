#!/usr/bin/env bash
# Runs one widget-test process on a virtual display of its own, then as isolated-home.sh does. Widget tests feed
# pointer events to their windows and move the display's pointer along with them (JUCE asks the display where
# the pointer is); on a display shared by parallel test processes one process's pointer, focus or window would
# reach into another's test. ORVEL_TEST_SCREEN gives the display another size (width x height x depth).
set -uo pipefail
here="$(dirname "$0")"
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${ORVEL_TEST_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 1000); do
    [ -s "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.01
done
[ -s "$number" ] || { echo "own-display: the virtual display did not start"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$number")"
"$here/isolated-home.sh" "$@"
