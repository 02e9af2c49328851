#!/usr/bin/env bash
# Runs the third-party plug-in validator at strictness 10, editor tests included, against the built VST3:
# run-pluginval.sh SOURCE_DIR BUNDLE. The validator is taken from $ORVEL_PLUGINVAL, else from the shared tools
# folder beside the checkout (for a git worktree, beside its main checkout); without it the test is skipped.
set -uo pipefail
src=$1 bundle=$2
candidates=("${ORVEL_PLUGINVAL:-}" "$src/../shared/tools/pluginval")
if common=$(git -C "$src" rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
    candidates+=("$(dirname "$common")/../shared/tools/pluginval")
fi
validator=""
for c in "${candidates[@]}"; do
    if [ -n "$c" ] && [ -x "$c" ]; then validator=$c; break; fi
done
if [ -z "$validator" ]; then
    echo "pluginval not found (set ORVEL_PLUGINVAL, or place it in ../shared/tools/): skipped"
    exit 77
fi
display=()
if [ -z "${DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null; then echo "no display and no xvfb-run: skipped"; exit 77; fi
    display=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
fi
out="${ORVEL_HOME:?ORVEL_HOME must point at a scratch folder}/pluginval"
mkdir -p "$out"
echo "validator: $validator"
"${display[@]}" "$validator" --strictness-level 10 --validate-in-process --timeout-ms 300000 \
    --output-dir "$out" --validate "$bundle"
