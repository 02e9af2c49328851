#!/usr/bin/env bash
# Runs one test process with a home folder of its own under ORVEL_HOME, so that parallel test processes never
# meet in settings, caches or instance messages. Set before the process starts: load-time tables read it.
# The folder is kept when the process fails, for a look at what it left.
set -uo pipefail
[ -n "${ORVEL_HOME:-}" ] || exec "$@"
export ORVEL_HOME="${ORVEL_HOME}/p$$"
rm -rf "$ORVEL_HOME" && mkdir -p "$ORVEL_HOME"
"$@"
rc=$?
[ "$rc" -ne 0 ] || rm -rf "$ORVEL_HOME"
exit "$rc"
