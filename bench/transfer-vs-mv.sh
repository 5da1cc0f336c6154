#!/usr/bin/env bash
# Times moving COUNT mails from one folder into another with `velm-tool transfer` (files, rows
# and both list files, as the window does it) against mblaze's `mrefile` between two Maildirs
# (when installed) and against `mv` of the bare files, and exporting the same mails as .eml files
# with `velm-tool export-eml` against `cp` of the files; prints the ratios. The move and mrefile
# run in PAIRS alternating pairs after a warm-up, each on fresh folders; the ratio is taken per
# pair and the median printed, for the transfer alone (its --timing: the lists loaded, as the
# window has them) and for the whole velm-tool run (starting, loading the lists from their list
# files, moving, writing both list files). mv and the export are the best of three.
#
# Usage: bench/transfer-vs-mv.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 10000)
#   PAIRS=N    alternating pairs (default 5)
#   MAILS=DIR  copy the mails from DIR (as scripts/make-bench-mails.py writes them, or as this
#              script names them) instead of writing COUNT new ones
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-10000}
pairs=${PAIRS:-5}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j3 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi

bench_temporary_folder
if [ -n "${MAILS:-}" ]; then
    cp -r "$MAILS" "$work/gen"
    count=$(find "$work/gen" -name '*.eml' | wc -l)
else
    python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count" --real-headers 0.3 >/dev/null
fi
# Mail file names as received mails have them (one process for all: a mv each would take longer
# than the moves measured).
python3 - "$work/gen" <<'PY'
import os, sys
folder = sys.argv[1]
for name in os.listdir(folder):
    if name.endswith(".eml") and not name.endswith("_10000000.eml"):
        os.rename(os.path.join(folder, name), os.path.join(folder, name[:-4] + "01_10000000.eml"))
PY
cat "$work"/gen/*.eml >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rows=$(seq 1 "$count" | tr '\n' ' ')

# Every side starts from folders linked from the same mails, with what making them wrote (list
# files, the access times the rebuild's reading left) on disk, so none pays for its setup.
settle() { sync -f "$work"; }

# A fresh data folder with the mails in folder A (its list file written) and an empty folder B.
fresh_data() {
    rm -rf "$work/data"
    mkdir -p "$work/data/Mail/Recv/B"
    cp -al "$work/gen" "$work/data/Mail/Recv/A"
    "$tool" rebuild "$work/data" >/dev/null 2>&1
    settle
}

# Maildirs A (every mail seen) and an empty B, linked from the generated mails.
fresh_maildirs() {
    rm -rf "$work/mdA" "$work/mdB"
    mkdir -p "$work/mdA/cur" "$work/mdA/new" "$work/mdA/tmp" "$work/mdB/cur" "$work/mdB/new" "$work/mdB/tmp"
    python3 - "$work/gen" "$work/mdA/cur" <<'PY'
import os, sys
source, target = sys.argv[1], sys.argv[2]
for name in os.listdir(source):
    os.link(os.path.join(source, name), os.path.join(target, name[:-4] + ":2,S"))
PY
    settle
}

# One move with velm-tool: sets velm_ms (the transfer) and whole_ms (the whole run).
velm_move() {
    fresh_data
    local start end
    start=$(now_ms)
    # shellcheck disable=SC2086
    "$tool" transfer --timing "$work/data" "$work/data/Mail/Recv/A" "$work/data/Mail/Recv/B" --move $rows \
        >"$work/out" 2>"$work/err"
    end=$(now_ms)
    velm_ms=$(awk -F'\t' '/transfer-ms/ { printf "%d", $2 }' "$work/err")
    whole_ms=$((end - start))
    [ "$(find "$work/data/Mail/Recv/B" -name '*.eml' | wc -l)" -eq "$count" ] ||
        { echo "transfer moved too few" >&2; exit 1; }
}

# One move with mrefile: sets peer_ms.
mrefile_move() {
    fresh_maildirs
    local start end
    start=$(now_ms)
    mrefile "$work"/mdA/cur/* "$work/mdB"
    end=$(now_ms)
    peer_ms=$((end - start))
    [ "$(find "$work/mdB" -type f | wc -l)" -eq "$count" ] || { echo "mrefile moved too few" >&2; exit 1; }
}

have_mrefile=0
command -v mrefile >/dev/null && have_mrefile=1
peer_ms=0
velm_move # warm-up
[ "$have_mrefile" = 1 ] && mrefile_move
: >"$work/pairs"
for _ in $(seq 1 "$pairs"); do
    velm_move
    [ "$have_mrefile" = 1 ] && mrefile_move
    echo "$velm_ms $whole_ms $peer_ms" >>"$work/pairs"
done

mv_best=999999999
for _ in 1 2 3; do
    rm -rf "$work/mvA" "$work/mvB"
    cp -al "$work/gen" "$work/mvA"
    mkdir "$work/mvB"
    settle
    start=$(now_ms)
    mv -t "$work/mvB" "$work"/mvA/*.eml
    end=$(now_ms)
    [ $((end - start)) -lt "$mv_best" ] && mv_best=$((end - start))
done

fresh_data
export_best=999999999
cp_best=999999999
for _ in 1 2 3; do
    rm -rf "$work/out1" "$work/out2"
    mkdir "$work/out1" "$work/out2"
    "$tool" export-eml --timing "$work/data" "$work/data/Mail/Recv/A" "$work/out1" >/dev/null 2>"$work/err"
    ms=$(awk -F'\t' '/export-ms/ { printf "%d", $2 }' "$work/err")
    [ "$ms" -lt "$export_best" ] && export_best=$ms
    start=$(now_ms)
    cp -t "$work/out2" "$work"/data/Mail/Recv/A/*.eml
    end=$(now_ms)
    [ $((end - start)) -lt "$cp_best" ] && cp_best=$((end - start))
done
[ "$(find "$work/out1" -name '*.eml' | wc -l)" -eq "$count" ] || { echo "export wrote too few" >&2; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
velm_moved=$(awk '{ print $1 }' "$work/pairs" | median)
velm_whole=$(awk '{ print $2 }' "$work/pairs" | median)
echo "move $count mails ($pairs pairs, medians, load $(cut -d' ' -f1 /proc/loadavg)):"
echo "                   velm-tool transfer $velm_moved ms (files, rows, list files; $velm_whole ms the whole run with loading the lists)"
if [ "$have_mrefile" = 1 ]; then
    echo "                   mrefile $(awk '{ print $3 }' "$work/pairs" | median) ms"
else
    echo "                   mrefile: not installed, no comparison"
fi
echo "                   mv $mv_best ms (best of three)"
echo "export $count mails: velm-tool export-eml $export_best ms, cp $cp_best ms"
if [ "$have_mrefile" = 1 ]; then
    moved_ratio=$(awk '{ printf "%.3f\n", $1 / ($3 > 0 ? $3 : 1) }' "$work/pairs" | median)
    whole_ratio=$(awk '{ printf "%.3f\n", $2 / ($3 > 0 ? $3 : 1) }' "$work/pairs" | median)
    printf "transfer / mrefile:   %.2f, whole run / mrefile: %.2f (median per pair; goal: at most 1)\n" \
        "$moved_ratio" "$whole_ratio"
fi
awk -v v="$velm_moved" -v m="$mv_best" -v e="$export_best" -v c="$cp_best" 'BEGIN {
    if (m < 1) m = 1; if (c < 1) c = 1
    printf "transfer / mv:        %.2f (goal: at most 1.5)\n", v / m
    printf "export / cp:          %.2f (goal: at most 1.5)\n", e / c
}'
