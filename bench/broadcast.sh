#!/usr/bin/env bash
# Times broadcast mail against a local SMTP sink, in one run:
#   velm-tool broadcast --interval-ms 0   COUNT personal mails of a send box, each built from the
#                                         body file, its journal entries synced to disk
#   python3 smtplib                       the same COUNT messages (as --dry-run wrote them) sent in
#                                         one session by a plain loop that keeps a journal the same
#                                         way: "sending N" forced to disk (fdatasync) before each
#                                         mail goes, "sent N" written after it
# and prints both times and their ratio (velm-tool / smtplib, the median of the ratios of the runs
# made side by side, each tool's run next to the loop's: at most 1 is the goal), with where
# velm-tool's time went (its --timing: building the mails, the journal's syncs, the rest of the
# session) and the loop's time without its journal; then 50 mails at the data folder's interval 0,
# which paces one mail's start to the next by 100 ms (goal: 4.9-5.5 s).
#
# Usage: bench/broadcast.sh [VELM_TOOL]
#   VELM_TOOL   a release velm-tool (default: build-rel, configured and built as needed)
#   COUNT=N     mails of the first comparison (default 2000); RUNS=N timed runs (default 7)
# Needs python3. The sink is bench/smtp_count_sink.py: it keeps only counts, so that it costs
# both clients little and the same.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-2000}
runs=${RUNS:-7}

build=$top/build-rel
tool=${1:-$build/tools/velm-tool/velm-tool}
if [ -z "${1:-}" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    fi
    cmake --build "$build" --target velm-tool >/dev/null
fi

# The peer runs on the interpreter itself: a version manager's wrapper named python3 can add a
# second to every start, which would be counted against the loop.
python=$(python3 -c 'import sys; print(sys.executable)')

work=$(mktemp -d)
sink_pid=""
cleanup() {
    if [ -n "$sink_pid" ]; then
        kill "$sink_pid" 2>/dev/null || true
        wait "$sink_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

python3 "$top/bench/smtp_count_sink.py" "$work/port" "$work/counts" &
sink_pid=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    sleep 0.05
done
port=$(cat "$work/port")

# A data folder whose one account sends through the sink without authentication, and a body.
mkdir -p "$work/data/Doho/Text"
printf 'SrvIdent00=bench\r\nSrvName00=bench\r\nSrvMail00=sender@example.jp\r\nSvrSmtpName00=127.0.0.1\r\nSvrSmtpPort00=%s\r\nSrvFlag00=0\r\n' \
    "$port" >"$work/data/IniFile.txt"
printf 'Subject: <NAME> 様へのお知らせ\r\nText: \r\n<NAME> 様\r\n\r\n同報メールのベンチマークです。\r\n' |
    iconv -f UTF-8 -t CP932 >"$work/data/Doho/Text/body.txt"
box=$work/data/Doho/bench.sdh
fill_box() { # ROWS
    python3 -c '
import sys
rows = "".join("r%d@example.jp\t会員 %d\r\n" % (i, i) for i in range(int(sys.argv[1])))
open(sys.argv[2], "wb").write(rows.encode("cp932"))' "$1" "$box"
    rm -f "$box.journal"
}

# One run over the box as fill_box left it (the box is filled outside the timed run: python's
# start alone takes a good part of a second on a busy machine).
broadcast() { # [OPTIONS...]
    "$tool" broadcast "$@" "$work/data" "$box" body.txt >/dev/null 2>>"$work/timing"
}

# The very messages of a run, for the smtplib loop.
fill_box "$count"
broadcast --interval-ms 0 --dry-run "$work/mails"
cat >"$work/smtplib_loop.py" <<'EOF'
import os, smtplib, sys
folder, port, journal = sys.argv[1], int(sys.argv[2]), sys.argv[3]
mails = [open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))]
fd = os.open(journal, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600) if journal != "-" else -1
with smtplib.SMTP("127.0.0.1", port) as smtp:
    for i, mail in enumerate(mails):
        if fd >= 0:
            os.write(fd, b"sending %d\n" % i)
            os.fdatasync(fd)
        smtp.sendmail("sender@example.jp", ["r%d@example.jp" % i], mail)
        if fd >= 0:
            os.write(fd, b"sent %d\n" % i)
if fd >= 0:
    os.close(fd)
    os.unlink(journal)
EOF

seconds() { # COMMAND...: the wall time of one run
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    python3 -c "print(($end - $start) / 1e9)"
}
median() { python3 -c 'import statistics, sys; print(statistics.median(float(a) for a in sys.argv[1:]))' "$@"; }

check_count() { # WHAT EXPECTED
    local mails
    mails=$(awk '{ n += $1 } END { print n + 0 }' "$work/counts")
    if [ "$mails" -ne "$2" ]; then
        echo "$1 delivered $mails mails, not $2" >&2
        exit 1
    fi
}

velm_times=()
python_times=()
bare_times=()
: >"$work/timing"
for ((i = 0; i < runs; i++)); do
    : >"$work/counts"
    fill_box "$count"
    velm_times+=("$(seconds broadcast --interval-ms 0 --timing)")
    check_count "velm-tool broadcast" "$count"
    : >"$work/counts"
    python_times+=("$(seconds "$python" "$work/smtplib_loop.py" "$work/mails" "$port" "$work/data/loop.journal")")
    check_count "smtplib" "$count"
    : >"$work/counts"
    bare_times+=("$(seconds "$python" "$work/smtplib_loop.py" "$work/mails" "$port" -)")
    check_count "smtplib without a journal" "$count"
done
: >"$work/counts"
fill_box 50
paced=$(seconds broadcast)
check_count "velm-tool broadcast (paced)" 50

echo "== results ($runs alternated runs; sink on 127.0.0.1:$port)"
python3 - "$count" "$paced" "$work/timing" "${velm_times[*]}" "${python_times[*]}" "${bare_times[*]}" <<'EOF'
import statistics, sys
count, paced = sys.argv[1], float(sys.argv[2])
velm, python, bare = ([float(t) for t in times.split()] for times in sys.argv[4:7])
parts = {}
for line in open(sys.argv[3]):
    name, _, value = line.strip().partition("\t")
    if name.endswith("-ms"):
        parts.setdefault(name, []).append(float(value))
part = {name: statistics.median(values) for name, values in parts.items()}
# Each run of ours against the loop's run beside it, so a load that changes moves both alike.
ratios = [v / p for v, p in zip(velm, python)]
print("%s mails: velm-tool broadcast --interval-ms 0 %.0f ms, python smtplib loop with the journal %.0f ms "
      "(medians); velm-tool / smtplib = %.2f (median of the pairs, %.2f-%.2f; goal: at most 1)"
      % (count, statistics.median(velm) * 1000, statistics.median(python) * 1000, statistics.median(ratios),
         min(ratios), max(ratios)))
print("  velm-tool: building the mails %.0f ms, journal syncs %.0f ms, the rest of the session %.0f ms, "
      "start and end %.0f ms" % (part.get("format-ms", 0), part.get("journal-ms", 0), part.get("session-ms", 0),
                                 statistics.median(velm) * 1000 - sum(part.values())))
print("  smtplib loop: %.0f ms without its journal (its journal syncs: %.0f ms)"
      % (statistics.median(bare) * 1000, (statistics.median(python) - statistics.median(bare)) * 1000))
print("50 mails at interval 0 (100 ms from start to start): %.2f s (goal: 4.9-5.5 s)" % paced)
EOF
