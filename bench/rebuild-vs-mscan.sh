#!/usr/bin/env bash
# Times `velm-tool rebuild` over 50 folders of 2,000 mails each against mblaze's `mlist | mscan`
# over the same mails as Maildirs, and prints both times and the ratios of wall and processor
# time (user + system; goal: at most 0.5 and 1.0). Without mblaze only the rebuild is timed. The rebuild is timed for each naming of the mail files (NAMINGS).
#
# Usage: bench/rebuild-vs-mscan.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   FOLDERS=N  folders (default 50, the most a data folder holds); PER=N mails a folder (2000)
#   REAL=F     the fraction of mails with the header of a real list mail (default 0.3)
#   WORK=DIR   keeps the data folders there between runs
#   RUNS=N     timed pairs (default 5)
#   NAMINGS="digits plain"  the namings timed, each in a data folder of its own (default both)
#   STRACE=1   also counts the stat calls (stat, lstat, fstat, newfstatat, statx) of one rebuild
#   COLUMN=ROW switches that row of the received lists' columns on first (row 9: "宛先"), as the
#              list-item settings page does before OK: the rebuild timed is then the re-lay of every
#              folder that such an OK brings
#
# The mails come from scripts/make-bench-mails.py: PER different mails, each hard-linked once
# into every folder, so both programs read the very same bytes. A velm-tool folder gets the name
# "<n>01_<digits>.eml" ("digits": the counter the store gives before "_"), or "<n>_<digits>.eml"
# ("plain": as another program or a copied folder names them, without the counter), a Maildir
# "<time>.M<n>P<folder>.bench:2,<flags>". The first rebuild puts the state digits right; the timed
# ones find nothing to rename.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
folders=${FOLDERS:-50}
per=${PER:-2000}
real=${REAL:-0.3}
namings=${NAMINGS:-digits plain}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j3 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
have_mblaze=1
for program in mscan mlist; do
    command -v "$program" >/dev/null || have_mblaze=0
done

bench_work_folder

ready="$work/ready2-$folders-$per-$real"
if [ ! -f "$ready" ]; then
    rm -rf "$work/gen" "$work"/data* "$work/maildir" "$work/mblaze" "$work"/ready*
    python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$per" --real-headers "$real"
    python3 - "$work" "$folders" <<'PY'
import os, sys
work, folders = sys.argv[1], int(sys.argv[2])
names = sorted(os.listdir(os.path.join(work, "gen")))
namings = {"digits": "%s01_%d0000000.eml", "plain": "%s_%d0000000.eml"}
for f in range(1, folders + 1):
    velm = {naming: os.path.join(work, "data-" + naming, "Mail", "Recv", "f%02d" % f) for naming in namings}
    maildir = os.path.join(work, "maildir", "f%02d" % f)
    for folder in list(velm.values()) + [os.path.join(maildir, sub) for sub in ("cur", "new", "tmp")]:
        os.makedirs(folder, exist_ok=True)
    for i, name in enumerate(names):
        source = os.path.join(work, "gen", name)
        seen = i % 3 != 0  # two in three mails read, the same in both stores
        for naming, form in namings.items():
            os.link(source, os.path.join(velm[naming], form % (name[:-4], seen)))
        os.link(source, os.path.join(maildir, "cur", "1700000000.M%dP%d.bench:2,%s" % (i, f, "S" if seen else "")))
PY
    for naming in digits plain; do
        "$tool" rebuild "$work/data-$naming" >/dev/null 2>&1
    done
    touch "$ready"
fi
mkdir -p "$work/mblaze"
: >"$work/mblaze/profile"
: >"$work/mblaze/seq"
export MBLAZE=$work/mblaze

mscan_command="mlist '$work/maildir'/f* | mscan >/dev/null"
if [ "$have_mblaze" = 1 ]; then
    echo "mails listed: mscan $(mlist "$work/maildir"/f* | mscan | wc -l)"
else
    echo "mblaze not found (Debian package mblaze): timing the rebuild alone"
fi

# The fastest of several runs, in milliseconds.
best() {
    local best_ms=999999999 start end ms
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        eval "$1"
        end=$(date +%s%N)
        ms=$(((end - start) / 1000000))
        [ "$ms" -lt "$best_ms" ] && best_ms=$ms
    done
    echo "$best_ms"
}

for naming in $namings; do
    data="$work/data-$naming"
    velm_command="'$tool' rebuild '$data' >/dev/null"
    echo "== names \"$naming\""
    if [ -n "${COLUMN:-}" ]; then
        "$tool" display-items "$data" 0 on "$COLUMN" >/dev/null
        echo "received-list row $COLUMN switched on"
    fi
    velm_rows=$("$tool" rebuild "$data" | awk -F'\t' '$1 >= 21000 && $1 <= 21049 { n += $2 } END { print n + 0 }')
    echo "mails listed: velm-tool rebuild $velm_rows of $((folders * per))"
    if [ "${STRACE:-0}" = 1 ] && command -v strace >/dev/null; then
        strace -f -c -o "$work/strace.txt" -e trace=stat,lstat,fstat,newfstatat,statx "$tool" rebuild "$data" >/dev/null
        echo "stat calls of one rebuild: $(awk '$NF == "total" { print $4 }' "$work/strace.txt")"
    fi
    if [ "$have_mblaze" = 1 ]; then
        python3 "$top/bench/paired_times.py" --runs "${RUNS:-5}" --warmup 1 "velm-tool rebuild" : "$velm_command" \
            mscan : "$mscan_command"
    else
        eval "$velm_command"
        echo "fastest of 5: velm-tool rebuild $(best "$velm_command") ms"
    fi
done
