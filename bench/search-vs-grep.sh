#!/usr/bin/env bash
# Times `velm-tool search` for an ASCII word over 50 folders of 2,000 real-looking mails against
# `grep -rlF` over the raw files (the floor: it decodes nothing) and against a python3 email
# walker that decodes the same fields (bench/search_python.py), and prints the ratios. The
# search's own time is what velm-tool reports with --timing (the lists loaded before it are the
# window's, not the search's); the whole run is printed too.
#
# Usage: bench/search-vs-grep.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   FOLDERS=N  folders (default 50); PER=N mails a folder (2000); WORD=W the word (default "quarterly")
#   WORK=DIR   keeps the data folder there between runs
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
folders=${FOLDERS:-50}
per=${PER:-2000}
word=${WORD:-quarterly}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi

bench_work_folder

# PER different mails, each hard-linked into every folder, so all three read the same bytes.
ready="$work/ready-search-$folders-$per"
if [ ! -f "$ready" ]; then
    rm -rf "$work/gen" "$work/data" "$work"/ready-search-*
    python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$per" --real-headers 0.3
    python3 - "$work" "$folders" <<'PY'
import os, sys
work, folders = sys.argv[1], int(sys.argv[2])
names = sorted(os.listdir(os.path.join(work, "gen")))
for f in range(1, folders + 1):
    folder = os.path.join(work, "data", "Mail", "Recv", "f%02d" % f)
    os.makedirs(folder, exist_ok=True)
    for name in names:
        os.link(os.path.join(work, "gen", name), os.path.join(folder, "%s01_10000000.eml" % name[:-4]))
PY
    "$tool" rebuild "$work/data" >/dev/null 2>&1
    touch "$ready"
fi
data=$work/data

# The fastest of three runs, in milliseconds; the command's standard error goes to $work/err.
best() {
    local best_ms=999999999 start end ms
    for _ in 1 2 3; do
        start=$(date +%s%N)
        eval "$1" >/dev/null 2>"$work/err"
        end=$(date +%s%N)
        ms=$(((end - start) / 1000000))
        [ "$ms" -lt "$best_ms" ] && best_ms=$ms
    done
    echo "$best_ms"
}

find "$data/Mail/Recv" -name "*.eml" -exec cat {} + >/dev/null # the page cache holds every file for all three
echo "files with the word: grep $(grep -rlF "$word" "$data/Mail/Recv" | wc -l)," \
    "velm-tool $("$tool" search "$data" "$word" | cut -f4 | sort -u | wc -l)," \
    "python $(python3 "$top/bench/search_python.py" "$data" "$word" | wc -l) (of $((folders * per)))"

grep_ms=$(best "grep -rlF '$word' '$data/Mail/Recv'")
search_best=999999
whole_ms=999999999
for _ in 1 2 3; do
    start=$(date +%s%N)
    "$tool" search "$data" "$word" --timing >/dev/null 2>"$work/err"
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    [ "$ms" -lt "$whole_ms" ] && whole_ms=$ms
    search_ms=$(awk '{ printf "%d", $5 * 1000 }' "$work/err")
    [ "$search_ms" -lt "$search_best" ] && search_best=$search_ms
done
python_ms=$(best "python3 '$top/bench/search_python.py' '$data' '$word'")

echo "grep -rlF:          $grep_ms ms"
echo "velm-tool search:   $search_best ms searching ($whole_ms ms with loading the lists)"
echo "python email:       $python_ms ms"
awk -v s="$search_best" -v g="$grep_ms" -v p="$python_ms" 'BEGIN {
    printf "search / grep:     %.2f (goal: at most 2)\n", s / g
    printf "python / search:   %.2f (goal: at least 5)\n", p / s
}'
