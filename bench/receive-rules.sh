#!/usr/bin/env bash
# Times `velm-tool receive` of the same mailbox from a private dovecot on loopback twice: into a
# data folder with no incoming rules, and into one with 100 junk keyword rules, 50 folders of 20
# sorting conditions each and a junk-sender list of 5,000 addresses (rules that no mail meets, so
# every mail is tested against all of them). Prints the medians and their ratio. Goal: the receive
# with the rules at most 1.1x the one without.
#
# Usage: bench/receive-rules.sh [VELM_TOOL]
#   VELM_TOOL     a release velm-tool (default: build-rel's, configured and built as needed)
#   COUNT=N       mails (default 5000); RUNS=N timed runs of each (default 5)
# Needs root (a private dovecot as the integration tests run it) and the Debian packages
# dovecot-core, dovecot-pop3d and python3; hyperfine when installed, else timed loops.
#
# The account keeps its mails on the server, so every run meets the same mailbox; each run starts
# from a fresh copy of its data folder with the page cache written out first. The folders of
# earlier runs are moved aside, not deleted, until the end (see bench/receive.sh for why).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-5000}
runs=${RUNS:-5}

if [ "$(id -u)" -ne 0 ]; then
    echo "run as root: the private dovecot needs it" >&2
    exit 1
fi
build=$top/build-rel
tool=${1:-$build/tools/velm-tool/velm-tool}
if [ -z "${1:-}" ]; then
    [ -f "$build/build.ninja" ] ||
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$build" --target velm-tool -- -j3 >/dev/null
fi

work=$(mktemp -d)
chmod 755 "$work"
server=$work/dovecot
source "$top/bench/dovecot-bench.sh"
trap 'dovecot_bench_stop "$server"; rm -rf "$work"' EXIT

python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count" >/dev/null
dovecot_bench_init "$server"
dovecot_bench_add_user "$server" fetch pw-fetch "$work/gen" "$count"
dovecot_bench_start "$server"
port=$(dovecot_bench_port "$server")

# The two data folders: the account alone, and the account with the rules.
settings="SrvIdent00=main\r\nSvrPopName00=127.0.0.1\r\nSvrPopAcc00=fetch\r\nSvrPopPort00=$port\r\nSrvFlag00=1\r\nSvrPopPass00=pw-fetch\r\n"
mkdir -p "$work/plain"
printf "$settings" >"$work/plain/IniFile.txt"
python3 - "$work/rules" "$settings" <<'PY'
import os, sys
root, settings = sys.argv[1], sys.argv[2].replace("\\r\\n", "\r\n")
mail = os.path.join(root, "Mail")
lines = [settings]
# 100 junk keyword rules, anywhere in the Subject, case ignored for every other one.
lines.append("SpamFlag=%d\r\n" % 0x1002)
for n in range(100):
    lines.append("SpamKeyFlag%02d=%d\r\nSpamKey%02d=never-%03d-offer\r\n" % (n, 0x200 | (0x400 if n % 2 else 0), n, n))
os.makedirs(mail, exist_ok=True)
with open(os.path.join(root, "IniFile.txt"), "w", newline="") as out:
    out.write("".join(lines))
# 5,000 registered junk senders.
with open(os.path.join(mail, "lst_spamd.txt"), "w", newline="") as out:
    for n in range(5000):
        out.write("sender%04d@junk-%d.example\t\t\r\n" % (n, n % 97))
# The account's folder and 49 more, each with 20 conditions: senders, recipients and Subject words.
folders = [os.path.join(mail, "Recv", "main")] + [os.path.join(mail, "Recv", "folder%02d" % n) for n in range(49)]
for i, folder in enumerate(folders):
    os.makedirs(folder, exist_ok=True)
    keys = ["DistKind=2\r\n", "DistFlag=0\r\n",
            "DistFrom=%s\r\n" % ",".join("from%d-%d@rules.example" % (i, k) for k in range(5)),
            "DistTom=%s\r\n" % ",".join("to%d-%d@rules.example" % (i, k) for k in range(5))]
    for k in range(20):
        keys.append("DistKeyFlag%02d=%d\r\nDistKey%02d=no-such-word-%d-%d\r\n" % (k, 0x200 | (0x400 if k % 2 else 0), k, i, k))
    with open(os.path.join(folder, "custom.txt"), "w", newline="") as out:
        out.write("".join(keys))
PY

mkdir -p "$work/trash"
prepare() { # NAME: a fresh copy of the data folder NAME at "$work/run"
    echo "{ [ ! -e '$work/run' ] || mv '$work/run' \"\$(mktemp -d -p '$work/trash')/\"; } && cp -r '$work/$1' '$work/run' && sync"
}
command="'$tool' receive '$work/run' >/dev/null"

# One untimed run of each: every mail fetched, none sorted or junk.
for name in plain rules; do
    eval "$(prepare $name)"
    line=$("$tool" receive "$work/run")
    fetched=$(echo "$line" | cut -f2)
    stored=$(find "$work/run/Mail/Recv/main" -name '*.eml' | wc -l)
    if [ "$fetched" -ne "$count" ] || [ "$stored" -ne "$count" ]; then
        echo "$name: fetched $fetched, stored in the receive folder $stored, not $count: $line" >&2
        exit 1
    fi
done
sync
sleep 35

declare -A median
if command -v hyperfine >/dev/null; then
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
        -n plain --prepare "$(prepare plain)" "$command" -n rules --prepare "$(prepare rules)" "$command"
    while read -r name value; do median[$name]=$value; done < <(python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["command"], r["median"])' "$work/times.json")
else
    for name in plain rules; do
        times=()
        for ((i = 0; i < runs + 1; i++)); do
            eval "$(prepare $name)"
            start=$(date +%s%N)
            eval "$command"
            end=$(date +%s%N)
            [ "$i" -ge 1 ] && times+=($((end - start)))
        done
        median[$name]=$(printf '%s\n' "${times[@]}" |
            python3 -c 'import statistics, sys; print(statistics.median(int(l) for l in sys.stdin) / 1e9)')
    done
fi
python3 - "${median[rules]}" "${median[plain]}" "$count" <<'PY'
import sys
rules, plain, count = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
ratio = rules / plain
print("%s mails: with the rules %.0f ms, without %.0f ms; ratio %.3f (goal: at most 1.1, %s)"
      % (count, rules * 1000, plain * 1000, ratio, "met" if ratio <= 1.1 else "MISSED"))
PY
