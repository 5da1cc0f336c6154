#!/usr/bin/env bash
# Times `velm-tool list` against mblaze's mscan over the same 20,000 mails and prints the ratio.
# The goal: the list at least 2x faster than mscan.
#
# Usage: bench/list-vs-mscan.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 20000); WORK=DIR keeps the mails there between runs
#
# The mails come from scripts/make-bench-mails.py. Each file gets two names (hard links, so both
# programs read the very same bytes from the same cache): "<n>_<flag digits>.eml" in a mail
# folder for velm-tool, and a maildir name "<time>.M<n>P1.bench:2,<flags>" in a Maildir's cur/
# for mscan. mscan reads the file names from mlist on its standard input, the quickest way it has
# to walk a whole Maildir (a message argument for each file does the same work); it runs without a
# terminal, so it neither pages nor asks the terminal for its width. Both write to /dev/null.
# hyperfine times both after warm-up runs; without hyperfine a loop of timed runs is used.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-20000}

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

if [ -n "${WORK:-}" ]; then
    work=$WORK
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

if [ ! -f "$work/ready-$count" ]; then
    rm -rf "$work/gen" "$work/velm" "$work/maildir" "$work/mblaze"
    python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count"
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
    touch "$work/ready-$count"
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

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 3 --runs 15 --export-json "$work/times.json" \
        -n "velm-tool list" "$velm_command" -n "mscan" "$mscan_command"
    python3 - "$work/times.json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
velm, mscan = results["velm-tool list"]["median"], results["mscan"]["median"]
print("median: velm-tool list %.1f ms, mscan %.1f ms" % (velm * 1000, mscan * 1000))
print("ratio (mscan / velm-tool list): %.2f  (goal: at least 2)" % (mscan / velm))
EOF
else
    # The fastest of several runs, in milliseconds.
    best() {
        local best_ms=999999999 start end ms
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            start=$(date +%s%N)
            eval "$1"
            end=$(date +%s%N)
            ms=$(((end - start) / 1000000))
            [ "$ms" -lt "$best_ms" ] && best_ms=$ms
        done
        echo "$best_ms"
    }
    eval "$velm_command"
    eval "$mscan_command"
    velm_ms=$(best "$velm_command")
    mscan_ms=$(best "$mscan_command")
    echo "fastest of 10: velm-tool list $velm_ms ms, mscan $mscan_ms ms"
    python3 -c "import sys; print('ratio (mscan / velm-tool list): %.2f  (goal: at least 2)' % ($mscan_ms / max($velm_ms, 1)))"
fi
