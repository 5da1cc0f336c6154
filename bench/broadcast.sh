#!/usr/bin/env bash
# Times broadcast mail against a local SMTP sink, in one run:
#   velm-tool broadcast --interval-ms 0   COUNT personal mails of a send box, each built from the
#                                         body file, its journal entries synced to disk
#   python3 smtplib                       the same COUNT messages (as --dry-run wrote them) sent in
#                                         one session by a plain loop
# and prints both times and their ratio (velm-tool / smtplib: at most 1 is the goal); then 50 mails
# at the data folder's interval 0, which paces one mail's start to the next by 100 ms (goal:
# 4.9-5.5 s).
#
# Usage: bench/broadcast.sh [VELM_TOOL]
#   VELM_TOOL   a release velm-tool (default: build-rel, configured and built as needed)
#   COUNT=N     mails of the first comparison (default 2000); RUNS=N timed runs (default 3)
# Needs python3. The sink is bench/smtp_count_sink.py: it keeps only counts, so that it costs
# both clients little and the same.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-2000}
runs=${RUNS:-3}

build=$top/build-rel
tool=${1:-$build/tools/velm-tool/velm-tool}
if [ -z "${1:-}" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    fi
    cmake --build "$build" --target velm-tool >/dev/null
fi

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

broadcast() { # ROWS [OPTIONS...]
    local rows=$1
    shift
    fill_box "$rows"
    "$tool" broadcast "$@" "$work/data" "$box" body.txt >/dev/null
}

# The very messages of a run, for the smtplib loop.
broadcast "$count" --interval-ms 0 --dry-run "$work/mails"
cat >"$work/smtplib_loop.py" <<'EOF'
import os, smtplib, sys
folder, port = sys.argv[1], int(sys.argv[2])
mails = [open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))]
with smtplib.SMTP("127.0.0.1", port) as smtp:
    for i, mail in enumerate(mails):
        smtp.sendmail("sender@example.jp", ["r%d@example.jp" % i], mail)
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
for ((i = 0; i < runs; i++)); do
    : >"$work/counts"
    velm_times+=("$(seconds broadcast "$count" --interval-ms 0)")
    check_count "velm-tool broadcast" "$count"
    : >"$work/counts"
    python_times+=("$(seconds python3 "$work/smtplib_loop.py" "$work/mails" "$port")")
    check_count "smtplib" "$count"
done
: >"$work/counts"
paced=$(seconds broadcast 50)
check_count "velm-tool broadcast (paced)" 50

echo "== results (medians of $runs runs; sink on 127.0.0.1:$port)"
python3 - "$(median "${velm_times[@]}")" "$(median "${python_times[@]}")" "$count" "$paced" <<'EOF'
import sys
velm, python, count, paced = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3], float(sys.argv[4])
print("%s mails: velm-tool broadcast --interval-ms 0 %.0f ms, python3 smtplib loop %.0f ms; "
      "velm-tool / smtplib = %.2f (goal: at most 1)" % (count, velm * 1000, python * 1000, velm / python))
print("50 mails at interval 0 (100 ms from start to start): %.2f s (goal: 4.9-5.5 s)" % paced)
EOF
