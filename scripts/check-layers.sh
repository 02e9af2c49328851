#!/usr/bin/env bash
# Fails when a folder includes a folder above it. The order, lowest first:
#   foundation < framework < tables < state < dsp < content < net < engine < tools < gui, cli < plugin
# The editor and the command line both run the batch tools; gui and cli sit side by side and do not include each
# other; plugin, the bundle glue, is above them all.
# Prints every offending include line and, per folder, how many there are.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

order=(foundation framework tables state dsp content net engine tools)
top=(gui cli)
declare -A above
for ((i = 0; i < ${#order[@]}; ++i)); do
    above[${order[i]}]="${order[*]:i+1} ${top[*]} plugin"
done
for folder in "${top[@]}"; do
    above[$folder]="$(printf '%s ' "${top[@]}" | sed "s/\b$folder\b//") plugin"
done
above[plugin]=""

total=0
for folder in "${order[@]}" "${top[@]}" plugin; do
    count=0
    higher=$(echo ${above[$folder]} | tr ' ' '|')
    if [[ -n "$higher" && -d "$folder" ]]; then
        hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]+[\"<]($higher)/" "$folder")
        if [[ -n "$hits" ]]; then
            echo "$hits"
            count=$(echo "$hits" | wc -l)
        fi
    fi
    printf '%-10s %d\n' "$folder" "$count"
    total=$((total + count))
done
if ((total > 0)); then
    echo "$total include(s) against the folder order"
    exit 1
fi
