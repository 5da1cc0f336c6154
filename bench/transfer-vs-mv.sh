#!/usr/bin/env bash
# Times moving COUNT mails from one folder into another with `velm-tool transfer` (files, rows
# and both list files, as the window does it: its --timing excludes loading the lists, which the
# window has already) against `mv` of the bare files and against mblaze's `mrefile` between two
# Maildirs (when installed), and exporting the same mails as .eml files with `velm-tool
# export-eml` against `cp` of the files; prints the ratios. Each timing is the best of three runs,
# each on a fresh copy of the folders.
#
# Usage: bench/transfer-vs-mv.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 10000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-10000}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count" --real-headers 0.3 >/dev/null
# Mail file names as received mails have them.
(cd "$work/gen" && for f in *.eml; do mv "$f" "${f%.eml}01_10000000.eml"; done)
cat "$work"/gen/*.eml >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rows=$(seq 1 "$count" | tr '\n' ' ')

# A fresh data folder with the mails in folder A (its list file written) and an empty folder B.
fresh_data() {
    rm -rf "$work/data"
    mkdir -p "$work/data/Mail/Recv/B"
    cp -r "$work/gen" "$work/data/Mail/Recv/A"
    "$tool" rebuild "$work/data" >/dev/null 2>&1
}

velm_best=999999999
velm_whole=999999999
for _ in 1 2 3; do
    fresh_data
    start=$(now_ms)
    # shellcheck disable=SC2086
    "$tool" transfer --timing "$work/data" "$work/data/Mail/Recv/A" "$work/data/Mail/Recv/B" --move $rows \
        >"$work/out" 2>"$work/err"
    end=$(now_ms)
    moved=$(awk -F'\t' '/transfer-ms/ { printf "%d", $2 }' "$work/err")
    [ "$moved" -lt "$velm_best" ] && velm_best=$moved
    [ $((end - start)) -lt "$velm_whole" ] && velm_whole=$((end - start))
done
[ "$(find "$work/data/Mail/Recv/B" -name '*.eml' | wc -l)" -eq "$count" ] || { echo "transfer moved too few" >&2; exit 1; }

mv_best=999999999
for _ in 1 2 3; do
    rm -rf "$work/mvA" "$work/mvB"
    cp -r "$work/gen" "$work/mvA"
    mkdir "$work/mvB"
    start=$(now_ms)
    mv -t "$work/mvB" "$work"/mvA/*.eml
    end=$(now_ms)
    [ $((end - start)) -lt "$mv_best" ] && mv_best=$((end - start))
done

mrefile_best=""
if command -v mrefile >/dev/null; then
    mrefile_best=999999999
    for _ in 1 2 3; do
        rm -rf "$work/mdA" "$work/mdB"
        mkdir -p "$work/mdA/cur" "$work/mdA/new" "$work/mdA/tmp" "$work/mdB/cur" "$work/mdB/new" "$work/mdB/tmp"
        (cd "$work/gen" && for f in *.eml; do ln "$f" "$work/mdA/cur/${f%.eml}:2,S"; done)
        start=$(now_ms)
        mrefile "$work"/mdA/cur/* "$work/mdB"
        end=$(now_ms)
        [ $((end - start)) -lt "$mrefile_best" ] && mrefile_best=$((end - start))
    done
fi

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

echo "move $count mails: velm-tool transfer $velm_best ms (files, rows, list files; $velm_whole ms with loading the lists)"
echo "                   mv $mv_best ms"
if [ -n "$mrefile_best" ]; then
    echo "                   mrefile $mrefile_best ms"
else
    echo "                   mrefile: not installed, no comparison"
fi
echo "export $count mails: velm-tool export-eml $export_best ms, cp $cp_best ms"
awk -v v="$velm_best" -v m="$mv_best" -v r="${mrefile_best:-0}" -v e="$export_best" -v c="$cp_best" 'BEGIN {
    if (m < 1) m = 1; if (c < 1) c = 1; if (v < 1) v = 1
    printf "transfer / mv:        %.2f (goal: at most 1.5)\n", v / m
    if (r > 0) printf "mrefile / transfer:   %.2f (goal: at least 1)\n", r / v
    printf "export / cp:          %.2f (goal: at most 1.5)\n", e / c
}'
