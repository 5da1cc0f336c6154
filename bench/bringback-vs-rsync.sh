#!/usr/bin/env bash
# Times bringing COUNT new mails home from a taken-out copy into a data folder that holds COUNT
# mails already, with `velm-tool bring-back`, against `rsync -a --ignore-existing` of the copy's
# receive folders into home's (the floor of any copy that keeps what is there); prints both and
# their ratio (velm-tool / rsync: at most 2 is the goal). velm-tool's --timing leaves out loading
# the lists at its start, which the window has already; the whole process is printed too. The two
# run in RUNS alternating pairs, each run on a fresh copy of home with the files read once before;
# the times are the medians and the ratio the median of the per-pair ratios (least-greatest), so a
# load that changes during the runs moves both sides of a pair alike. The load average is printed.
#
# Usage: bench/bringback-vs-rsync.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails home and new in the copy (default 20000) over 10 folders; RUNS=N (default 5)
#   WORK=DIR   keeps the generated mails, home and the copy there between runs (the take-out
#              bench uses the same mails from the same WORK)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-20000}
runs=${RUNS:-5}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
command -v rsync >/dev/null || { echo "rsync is needed" >&2; exit 1; }

bench_work_folder
pristine=$work/bringback/home0
copy=$work/bringback/stick/Velmarquist
ready=$work/bringback/ready-$count
if [ ! -f "$ready" ]; then
    rm -rf "$work/bringback"
    bench_mails "$work/gen" $((count * 2)) 0.3
    # Home: the first half of the mails over ten folders below two accounts' receive folders,
    # taken out; then the second half lands in the copy's folders, as if received there. The
    # mails are linked, not copied: nothing here writes into a mail.
    place() { # place ROOT FIRST LAST
        "$(bench_python)" - "$work/gen" "$@" <<'EOF'
import os, sys
gen, root, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
for i in range(first, last + 1):
    folder = os.path.join(root, "Mail", "Recv", "acct%d" % (i % 2), "f%d" % (i % 10))
    os.makedirs(folder, exist_ok=True)
    os.link(os.path.join(gen, "%05d.eml" % (i + 1)), os.path.join(folder, "m%06daa_10000000.eml" % i))
EOF
    }
    mkdir -p "$pristine"
    printf 'Version=1\r\n' >"$pristine/IniFile.txt"
    place "$pristine" 0 $((count - 1))
    "$tool" take-out --parts 1 "$pristine" "$work/bringback/stick" >/dev/null
    place "$copy" "$count" $((count * 2 - 1))
    touch "$ready"
fi
find "$pristine" "$copy" -name "*.eml" -exec cat {} + >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
fresh_home() { rm -rf "$work/home"; cp -a "$pristine" "$work/home"; sync; }

load_before=$(bench_load)
velm_inner=() velm_whole=() peer=()
for _ in $(seq "$runs"); do
    fresh_home
    start=$(now_ms)
    inner=$("$tool" bring-back --timing --parts 1 "$work/home" "$copy" 2>&1 >"$work/out" |
        sed -n 's/^bring-back \([0-9.]*\) s$/\1/p')
    end=$(now_ms)
    grep -qx "mails	$count" "$work/out" || { echo "bring-back brought too few" >&2; cat "$work/out" >&2; exit 1; }
    velm_inner+=("$(awk -v s="$inner" 'BEGIN { printf "%d", s * 1000 }')")
    velm_whole+=($((end - start)))
    fresh_home
    start=$(now_ms)
    rsync -a --ignore-existing "$copy/Mail/Recv/" "$work/home/Mail/Recv/"
    end=$(now_ms)
    peer+=($((end - start)))
done
rm -rf "$work/home" "$work/out"
printf 'bring back %d new mails into %d   velm-tool %6d ms   rsync --ignore-existing %6d ms   ratio %s\n' \
    "$count" "$count" "$(bench_median "${velm_inner[*]}")" "$(bench_median "${peer[*]}")" \
    "$(bench_ratios "${velm_inner[*]}" "${peer[*]}")"
printf 'the whole velm-tool process (lists loaded at its start)   %6d ms   ratio %s\n' \
    "$(bench_median "${velm_whole[*]}")" "$(bench_ratios "${velm_whole[*]}" "${peer[*]}")"
printf 'medians of %d alternating pairs; load average %s before, %s after\n' "$runs" "$load_before" "$(bench_load)"
