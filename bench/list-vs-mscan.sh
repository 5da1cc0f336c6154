#!/usr/bin/env bash
# Times `velm-tool list` against mblaze's mscan over the same 20,000 mails and prints the ratios
# of wall and processor time (user + system). The goal: at most 0.5 in wall time and at most 1.0
# in processor time.
#
# Usage: bench/list-vs-mscan.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 20000); WORK=DIR keeps the mails there between runs
#   REAL=F     the fraction of mails with the header of a real list mail (default 0.3)
#   ACCENTED=F the fraction of mails from senders named with accents and emoji (default 0.2)
#   RUNS=N     timed pairs (default 9)
#
# The mails come from scripts/make-bench-mails.py. Each file gets two names (hard links, so both
# programs read the very same bytes from the same cache): "<n>_<flag digits>.eml" in a mail
# folder for velm-tool, and a maildir name "<time>.M<n>P1.bench:2,<flags>" in a Maildir's cur/
# for mscan. mscan reads the file names from mlist on its standard input, the quickest way it has
# to walk a whole Maildir (a message argument for each file does the same work); it runs without a
# terminal, so it neither pages nor asks the terminal for its width. Both write to /dev/null.
# bench/paired_times.py runs the two in turn after warm-up runs and prints the median ratios.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-20000}
real=${REAL:-0.3}
accented=${ACCENTED:-0.2}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
for program in mscan mlist; do
    if ! command -v "$program" >/dev/null; then
        echo "$program not found: install the Debian package mblaze" >&2
        exit 1
    fi
done

bench_work_folder

ready="$work/ready-$count-$real-$accented"
if [ ! -f "$ready" ]; then
    rm -rf "$work/gen" "$work/velm" "$work/maildir" "$work/mblaze" "$work"/ready*
    python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count" --real-headers "$real" \
        --accented-names "$accented"
    python3 - "$work" <<'EOF'
import os, sys
work = sys.argv[1]
for folder in ("velm", "maildir/cur", "maildir/new", "maildir/tmp"):
    os.makedirs(os.path.join(work, folder), exist_ok=True)
for i, name in enumerate(sorted(os.listdir(os.path.join(work, "gen")))):
    source = os.path.join(work, "gen", name)
    seen = i % 3 != 0  # two in three mails read, the same in both stores
    os.link(source, os.path.join(work, "velm", "%s_%d0000000.eml" % (name[:-4], seen)))
    os.link(source, os.path.join(work, "maildir", "cur", "1700000000.M%dP1.bench:2,%s" % (i, "S" if seen else "")))
EOF
    touch "$ready"
fi
# mscan's profile folder: an empty profile and an empty current sequence.
mkdir -p "$work/mblaze"
: >"$work/mblaze/profile"
: >"$work/mblaze/seq"
export MBLAZE=$work/mblaze

velm_command="'$tool' list '$work/velm' >/dev/null"
mscan_command="mlist '$work/maildir' | mscan >/dev/null"

# Both must list every mail.
velm_rows=$("$tool" list "$work/velm" | wc -l)
mscan_rows=$(mlist "$work/maildir" | mscan | wc -l)
echo "rows: velm-tool list $velm_rows, mscan $mscan_rows (mails: $count)"

python3 "$top/bench/paired_times.py" --runs "${RUNS:-9}" --warmup 2 "velm-tool list" : "$velm_command" mscan : "$mscan_command"
