#!/usr/bin/env bash
# Times sending 200 mails of about 1 MB each to a local SMTP sink:
#   velm-tool send --count 200   all mails through one SMTP session (each mail built anew from its
#                                pending-item record: body, header and a base64 attachment)
#   msmtp                        one process and one session per mail, each sending the same mail
#                                as `velm-tool format-message` formats it
# and prints both times and their ratio (msmtp / velm-tool).
#
# Usage: bench/send.sh [VELM_TOOL]
#   VELM_TOOL   a release velm-tool (default: build-rel, configured and built as needed)
#   COUNT=N     mails per run (default 200); RUNS=N timed runs of each (default 5)
# Needs python3 and msmtp (the Debian package is installed when missing; root or sudo);
# hyperfine when installed, else timed loops.
#
# The sink is a small threaded SMTP server written here that reads DATA in large blocks and keeps
# nothing but counts, so that it costs both clients little and the same: a sink that parses and
# stores each mail (aiosmtpd's Mailbox) would take most of the time of either. Both clients speak
# plain SMTP without authentication to 127.0.0.1.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-200}
runs=${RUNS:-5}

. "$top/scripts/deps.sh"
velm_install_packages msmtp python3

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
    # The sink ends by the signal: its status must not become the script's (set -e).
    if [ -n "$sink_pid" ]; then
        kill "$sink_pid" 2>/dev/null || true
        wait "$sink_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The sink (bench/smtp_count_sink.py) keeps only counts: one line "MAILS BYTES" per connection.
python3 "$top/bench/smtp_count_sink.py" "$work/port" "$work/counts" &
sink_pid=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    sleep 0.05
done
port=$(cat "$work/port")

# The mail: a Japanese text body and a 760,000-byte attachment of random bytes, about 1 MB in all
# once base64-encoded.
mkdir -p "$work/mail"
head -c 760000 /dev/urandom >"$work/mail/data.bin"
python3 -c '
import sys
lines = ["ベンチマーク用の本文です。%d 行目。" % i for i in range(200)]
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(lines) + "\n")' "$work/mail/body.txt"
cat >"$work/mail/description.txt" <<EOF
From: 送信 テスト <sender@example.jp>
To: 受信 テスト <rcpt@example.jp>
Subject: 送信ベンチマーク 1 MB の添付ファイル
Body: body.txt
Attach: data.bin
EOF
"$tool" format-message "$work/mail/description.txt" >"$work/mail/message.eml"
# The same mail as a pending item for `send`: a CP932 record, its body and attachment in its folder.
mkdir -p "$work/mail/a000000"
cp "$work/mail/data.bin" "$work/mail/a000000/data.bin"
iconv -f UTF-8 -t CP932 "$work/mail/body.txt" >"$work/mail/a000000/Mail.txt"
printf 'Date: 10:00 01/02/2024\r\nReply: 4\r\nFrom: 送信 テスト <sender@example.jp>\r\nTo: 受信 テスト <rcpt@example.jp>\r\nSubject: 送信ベンチマーク 1 MB の添付ファイル\r\nAttfr: data.bin\r\nTextFile: %s\r\n' \
    "$work/mail/a000000/Mail.txt" | iconv -f UTF-8 -t CP932 >"$work/mail/a000000.txt"
size=$(stat -c %s "$work/mail/message.eml")

# A data folder whose one account sends through the sink without authentication.
mkdir -p "$work/data"
printf 'SrvIdent00=bench\r\nSrvName00=bench\r\nSrvMail00=sender@example.jp\r\nSvrSmtpName00=127.0.0.1\r\nSvrSmtpPort00=%s\r\nSrvFlag00=0\r\n' \
    "$port" >"$work/data/IniFile.txt"

velm_command="'$tool' send --count $count '$work/data' bench '$work/mail/a000000.txt' >/dev/null"
msmtp_command="for i in \$(seq $count); do msmtp --host=127.0.0.1 --port=$port --auth=off --tls=off \
--from=sender@example.jp -- rcpt@example.jp <'$work/mail/message.eml' || exit 1; done"

# One untimed run of each: the sink must get every mail whole.
check_run() { # WHAT COMMAND
    : >"$work/counts"
    eval "$2"
    local mails
    mails=$(awk '{ n += $1 } END { print n + 0 }' "$work/counts")
    if [ "$mails" -ne "$count" ]; then
        echo "$1 delivered $mails mails, not $count" >&2
        exit 1
    fi
}
check_run "velm-tool send" "$velm_command"
check_run msmtp "$msmtp_command"
echo "mails: $count of $size bytes each (as formatted), sink on 127.0.0.1:$port"

declare -A median
if command -v hyperfine >/dev/null; then
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
        -n "velm-tool send" "$velm_command" -n msmtp "$msmtp_command"
    while read -r name value; do
        median[$name]=$value
    done < <(python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["command"].replace(" ", "_"), r["median"])' "$work/times.json")
else
    for name in velm-tool_send msmtp; do
        command=$velm_command
        [ "$name" = msmtp ] && command=$msmtp_command
        times=()
        for ((i = 0; i < runs + 1; i++)); do
            start=$(date +%s%N)
            eval "$command"
            end=$(date +%s%N)
            [ "$i" -ge 1 ] && times+=($((end - start)))
        done
        median[$name]=$(printf '%s\n' "${times[@]}" |
            python3 -c 'import statistics, sys; print(statistics.median(int(l) for l in sys.stdin) / 1e9)')
    done
fi

echo
echo "== results (medians of $runs runs)"
python3 - "${median[velm-tool_send]}" "${median[msmtp]}" "$count" <<'EOF'
import sys
velm, msmtp = map(float, sys.argv[1:3])
print("%s mails: velm-tool send (one session) %.0f ms, msmtp (one process per mail) %.0f ms; "
      "msmtp / velm-tool = %.2f" % (sys.argv[3], velm * 1000, msmtp * 1000, msmtp / velm))
EOF
