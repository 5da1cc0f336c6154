#!/usr/bin/env bash
# Times taking a data folder of COUNT mails out with `velm-tool take-out` against `rsync -a` of
# the same data folder into a fresh folder, first into an empty target and then again onto the
# copy the first run made; prints both times and their ratios (velm-tool / rsync: at most 1 is
# the goal). Each timing is the best of RUNS runs.
#
# Usage: bench/takeout-vs-rsync.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 50000) over 10 folders of two accounts; RUNS=N (default 3)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-50000}
runs=${RUNS:-3}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
command -v rsync >/dev/null || { echo "rsync is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count" --real-headers 0.3 >/dev/null

# The data folder: the mails spread over ten folders below two accounts' receive folders, each
# folder with its list file, and the settings.
data=$work/data
i=0
for f in "$work"/gen/*.eml; do
    folder=$data/Mail/Recv/acct$((i % 2))/f$((i % 10))
    [ -d "$folder" ] || mkdir -p "$folder"
    mv "$f" "$folder/m${i}_10000000.eml"
    i=$((i + 1))
done
for folder in "$data"/Mail/Recv/*/*; do
    ls "$folder" >"$folder/list.txt"
done
printf 'Version=1\r\nSvrPopPass00=x\r\n' >"$data/IniFile.txt"
printf 'Version=1\r\n' >"$data/IniFilev.txt"
find "$data" -name "*.eml" -exec cat {} + >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# best_of NAME COMMAND...: the shortest of `runs` runs, each after `prepare_NAME`.
best_of() {
    local prepare=$1 best=999999999 start end
    shift
    for _ in $(seq "$runs"); do
        "$prepare"
        sync
        start=$(now_ms)
        "$@" >/dev/null
        end=$(now_ms)
        [ $((end - start)) -lt "$best" ] && best=$((end - start))
    done
    echo "$best"
}

empty_target() { rm -rf "$work/stick"; mkdir -p "$work/stick"; }
filled_target() { :; }

velm_first=$(best_of empty_target "$tool" take-out --parts 3d "$data" "$work/stick")
[ "$(find "$work/stick/Velmarquist/Mail/Recv" -name '*.eml' | wc -l)" -eq "$count" ] ||
    { echo "take-out copied too few" >&2; exit 1; }
velm_again=$(best_of filled_target "$tool" take-out --parts 3d "$data" "$work/stick")
rsync_first=$(best_of empty_target rsync -a "$data/" "$work/stick/Velmarquist/")
rsync_again=$(best_of filled_target rsync -a "$data/" "$work/stick/Velmarquist/")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf 'take-out of %d mails      velm-tool %6d ms   rsync -a %6d ms   ratio %s\n' \
    "$count" "$velm_first" "$rsync_first" "$(ratio "$velm_first" "$rsync_first")"
printf 'again onto the copy        velm-tool %6d ms   rsync -a %6d ms   ratio %s\n' \
    "$velm_again" "$rsync_again" "$(ratio "$velm_again" "$rsync_again")"
