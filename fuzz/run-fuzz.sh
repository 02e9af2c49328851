#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus: run-fuzz.sh TARGET CORPUS RUNS [libFuzzer options...]
# New inputs go to a scratch folder, so the seed corpus stays as the writers made it; a finding is kept
# beside the corpus in "findings/". The run has a folder of its own: its working folder, its temporary folder
# and, unless ORVEL_HOME is given, a fresh home. Afterwards nothing may be new outside them among the places the
# program falls back to (the file-system root, where a library folder left empty leads, and the default folders
# under $HOME and the machine's data folder): a run that wrote there fails, naming what it wrote.
set -euo pipefail
target=$(realpath -s "$1") corpus=$(realpath -s "$2") runs=$3
shift 3
if [ ! -x "$target" ]; then echo "fuzz target $target was not built"; exit 1; fi
findings="$(dirname "$corpus")/../findings"
mkdir -p "$findings"
findings=$(realpath -s "$findings")
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/new" "$run/work" "$run/tmp"
export TMPDIR="$run/tmp"
ORVEL_HOME=$(realpath -m "${ORVEL_HOME:-$run/home}")
export ORVEL_HOME
mkdir -p "$ORVEL_HOME"

# Where the program's paths lead when no home is set, and where an unset library folder leads.
data="${XDG_DATA_HOME:-$HOME/.local/share}" config="${XDG_CONFIG_HOME:-$HOME/.config}"
state="${XDG_STATE_HOME:-$HOME/.local/state}" cache="${XDG_CACHE_HOME:-$HOME/.cache}"
machine="${XDG_DATA_DIRS:-/usr/local/share}" machine="${machine%%:*}"
defaults=("$data/Tarq" "$config/Tarq" "$config/Orvel.settings" "$cache/Tarq" "$state/Tarq" "$state/DiagnosticReports"
    "$HOME/Desktop" "$machine/Tarq" /usr/local/share/Tarq /Presets /Samples /NKS "/User presets"
    "/User Samples" /user_tags.csv)
stamp="$run/started"
touch "$stamp"
ls -A / | sort > "$run/root-before"

# Short runs repeat themselves (seed 1); parallel workers (-jobs) each take a seed of their own.
seed=(-seed=1)
case " $* " in *" -jobs="*) seed=() ;; esac
status=0
(cd "$run/work" && "$target" -runs="$runs" "${seed[@]}" -timeout=60 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$findings/$(basename "$target")-" "$@" "$run/new" "$corpus") || status=$?

# libFuzzer's own logs of parallel workers are kept with the findings.
find "$run/work" -maxdepth 1 -name 'fuzz-*.log' -exec mv {} "$findings/" \;
leaks=$(find "$run/work" -mindepth 1; comm -13 "$run/root-before" <(ls -A / | sort) | sed 's|^|/|')
for place in "${defaults[@]}"; do
    if [ -e "$place" ]; then leaks+=$'\n'$(find "$place" -newer "$stamp" 2>/dev/null || true); fi
done
leaks=$(grep -v '^$' <<<"$leaks" | sort -u || true)
if [ -n "$leaks" ]; then
    echo "the fuzz run wrote outside its home and scratch folders:"
    echo "$leaks"
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
