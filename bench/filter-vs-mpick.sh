#!/usr/bin/env bash
# Times `velm-tool filter` (the unread-only filter over a folder's list file, as the window filters
# the rows it holds) against mblaze's `mlist | mpick -t '!seen'` over the same 100,000 mails and
# prints the ratio. The goal: velm-tool at least 10x faster than mpick.
#
# Usage: bench/filter-vs-mpick.sh [VELM_TOOL]
#   VELM_TOOL   a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N     mails (default 100000); DISTINCT=N different files among them (default 2000, each
#               under COUNT/DISTINCT names); WORK=DIR keeps the mails there between runs
#
# The files come from scripts/make-bench-mails.py. Each gets its names by hard links, so both
# programs meet the very same bytes: "<n>_<flag digits>.eml" in a mail folder of a data folder
# for velm-tool, every third unread, and a maildir name "<time>.M<n>P1.bench:2,<flags>" with the
# same seen flag in a Maildir's cur/ for mpick. `velm-tool rebuild` writes the folder's list file
# once before the timing; the filter reads that, not the mails, and mpick decides from the file
# names alone. Both print the rows kept to /dev/null. hyperfine times both after warm-up runs;
# without hyperfine a loop of timed runs is used.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-100000}
distinct=${DISTINCT:-2000}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
for program in mpick mlist; do
    if ! command -v "$program" >/dev/null; then
        echo "$program not found: install the Debian package mblaze" >&2
        exit 1
    fi
done

bench_work_folder

if [ ! -f "$work/ready-$count-$distinct" ]; then
    rm -rf "$work/gen" "$work/data" "$work/maildir" "$work/mblaze" "$work"/ready-*
    python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$distinct" >/dev/null
    python3 - "$work" "$count" <<'EOF'
import os, sys
work, count = sys.argv[1], int(sys.argv[2])
folder = os.path.join(work, "data", "Mail", "Recv", "bench")
for made in (folder, "maildir/cur", "maildir/new", "maildir/tmp"):
    os.makedirs(os.path.join(work, made), exist_ok=True)
files = sorted(os.listdir(os.path.join(work, "gen")))
for i in range(count):
    source = os.path.join(work, "gen", files[i % len(files)])
    seen = i % 3 != 0  # two in three mails read, the same in both stores
    os.link(source, os.path.join(folder, "%d_%d0000000.eml" % (100000 + i, seen)))
    os.link(source, os.path.join(work, "maildir", "cur", "1700000000.M%dP1.bench:2,%s" % (i, "S" if seen else "")))
EOF
    "$tool" rebuild "$work/data" >/dev/null 2>&1
    touch "$work/ready-$count-$distinct"
fi
# mpick's profile folder: an empty profile and an empty current sequence.
mkdir -p "$work/mblaze"
: >"$work/mblaze/profile"
: >"$work/mblaze/seq"
export MBLAZE=$work/mblaze

velm_command="'$tool' filter '$work/data' Recv/bench 1 >/dev/null"
mpick_command="mlist '$work/maildir' | mpick -t '!seen' >/dev/null"

# Both must keep the same mails.
velm_rows=$("$tool" filter "$work/data" Recv/bench 1 | wc -l)
mpick_rows=$(mlist "$work/maildir" | mpick -t '!seen' | wc -l)
echo "unread rows: velm-tool filter $velm_rows, mpick $mpick_rows (mails: $count)"
[ "$velm_rows" -eq "$mpick_rows" ] || echo "the two keep different numbers of mails" >&2

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 3 --runs 20 --export-json "$work/times.json" \
        -n "velm-tool filter" "$velm_command" -n "mpick" "$mpick_command"
    python3 - "$work/times.json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
velm, mpick = results["velm-tool filter"]["median"], results["mpick"]["median"]
print("median: velm-tool filter %.1f ms, mpick %.1f ms" % (velm * 1000, mpick * 1000))
print("ratio (mpick / velm-tool filter): %.2f  (goal: at least 10)" % (mpick / velm))
EOF
else
    # The two alternated, each run's pair giving a ratio; the medians of the times and the ratios.
    python3 - "$velm_command" "$mpick_command" <<'EOF'
import statistics, subprocess, sys, time
def timed(command):
    start = time.perf_counter()
    subprocess.run(command, shell=True, check=True)
    return time.perf_counter() - start
for command in sys.argv[1:3]:
    for _ in range(3):
        timed(command)
velm, mpick = [], []
for _ in range(20):
    velm.append(timed(sys.argv[1]))
    mpick.append(timed(sys.argv[2]))
ratios = [m / v for v, m in zip(velm, mpick)]
print("median of 20: velm-tool filter %.1f ms, mpick %.1f ms" % (statistics.median(velm) * 1000, statistics.median(mpick) * 1000))
print("ratio (mpick / velm-tool filter): %.2f median, %.2f-%.2f  (goal: at least 10)" %
      (statistics.median(ratios), min(ratios), max(ratios)))
EOF
fi
