#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus: run-fuzz.sh TARGET CORPUS RUNS [libFuzzer options...]
# New inputs go to a scratch folder, so the seed corpus stays as the writers made it; a finding is kept
# beside the corpus in "findings/".
set -euo pipefail
target=$1 corpus=$2 runs=$3
shift 3
if [ ! -x "$target" ]; then echo "fuzz target $target was not built"; exit 1; fi
findings="$(dirname "$corpus")/../findings"
mkdir -p "$findings" "${ORVEL_HOME:-/tmp}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Short runs repeat themselves (seed 1); parallel workers (-jobs) each take a seed of their own.
seed=(-seed=1)
case " $* " in *" -jobs="*) seed=() ;; esac
"$target" -runs="$runs" "${seed[@]}" -timeout=60 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$findings/$(basename "$target")-" "$@" "$scratch" "$corpus"
