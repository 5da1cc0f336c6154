#!/usr/bin/env bash
# Times `velm-tool receive` over plain POP3 from a private dovecot on loopback and prints four
# comparisons with their ratios:
#   1. 5,000 mails into an empty data folder against a python poplib loop (bench/pop3_poplib.py)
#      that stores each mail as one file with the same durability as velm-tool: each mail's bytes
#      forced to disk (fdatasync) before it takes its name, the folder's names forced to disk once
#      at the end (the mails stay on the server). Run in alternating pairs; the ratio is the
#      median of the per-pair ratios, in wall time and in CPU time (user + system). Goal: at most
#      1.2 in both.
#   2. The same mails against pop3-floor (RETR of every mail into files, the least any client does,
#      no sync). Goal: velm-tool at most 1.5x the floor's time.
#   3. The same mails against getmail6 (SimplePOP3Retriever into a Maildir, read_all, no delete,
#      run as the unprivileged user "velmbench", since getmail refuses root). Goal: velm-tool at
#      least 10x faster. Left out, with a note, when getmail is not installed.
#   4. A receive with nothing new over 20,000 mails, all fetched by a receive before, which left
#      the folder's list file: the stored mails are known by its rows and none is opened (with
#      strace installed, one more run counts the stored mails it opens). Goal: under 0.3 s. In
#      pairs with the python poplib loop over a folder that holds the same mails (it reads the
#      folder's names and only lists the mailbox), which pays the server's part alike: its login
#      (a login process and a mail process started for the session) and its listing.
#
# Usage: bench/receive.sh [VELM_TOOL]
#   VELM_TOOL     a release velm-tool (default: build-rel, configured and built as needed, with
#                 pop3-floor beside it)
#   COUNT=N       mails of comparisons 1-3 (default 5000); IDLE_COUNT=N those of 4 (20000)
#   RUNS=N        timed runs of comparisons 1 and 2 (default 10); GETMAIL_RUNS=N of 3 (3)
#   IDLE_ONLY=1   only comparison 4
#   WORK=DIR      keeps the mails and the server's Maildirs there between runs (DIR must be
#                 reachable by the users nobody and velmbench)
# Needs root (a private dovecot as the integration tests run it, useradd) and the Debian packages
# dovecot-core, dovecot-pop3d and python3; getmail6 for comparison 3; hyperfine when installed,
# else timed loops. The python peer runs on the interpreter itself, not through a version
# manager's wrapper script, whose start would be counted as the peer's.
#
# The mails come from scripts/make-bench-mails.py with every line end made CR LF. The server keeps
# no flags, and the account keeps its mails on the server (SrvFlag 1), so every run of every client
# meets the same mailbox; each timed run starts from an empty data folder, output folder or
# Maildir, with the page cache written out first (`sync`) so no run pays for its predecessor.
# The output of a run is moved aside, not deleted, until the end: ext4 passes over the inodes
# freed in the last 5 to 35 seconds when it makes a file, so thousands of files deleted just before
# a run make each of its new files cost a scan (seconds in all), whichever program runs. For the
# same reason each comparison starts 35 seconds after the last deletion before it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-5000}
idle_count=${IDLE_COUNT:-20000}
runs=${RUNS:-10}
getmail_runs=${GETMAIL_RUNS:-3}
idle_only=${IDLE_ONLY:-}
[ "$idle_count" -lt "$count" ] && idle_count=$count

if [ "$(id -u)" -ne 0 ]; then
    echo "run as root: the private dovecot and the getmail user need it" >&2
    exit 1
fi
for program in /usr/sbin/dovecot python3; do
    if ! command -v "$program" >/dev/null; then
        echo "$program not found: install the Debian packages dovecot-core dovecot-pop3d python3" >&2
        exit 1
    fi
done
python=$(python3 -c 'import sys; print(sys.executable)')
with_getmail=""
if [ -z "$idle_only" ] && command -v getmail >/dev/null && command -v runuser >/dev/null; then
    with_getmail=1
fi

build=$top/build-rel
tool=${1:-$build/tools/velm-tool/velm-tool}
floor=$build/bench/pop3-floor
if [ -z "${1:-}" ] || [ ! -x "$floor" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_BENCH=ON -DVELM_TESTS=OFF >/dev/null
    elif ! grep -q '^VELM_BENCH:BOOL=ON' "$build/CMakeCache.txt"; then
        cmake -S "$top" -B "$build" -DVELM_BENCH=ON >/dev/null # the floor client is a benchmark target
    fi
    targets=(pop3-floor)
    [ -z "${1:-}" ] && targets+=(velm-tool)
    cmake --build "$build" --target "${targets[@]}" >/dev/null
fi

if [ -n "${WORK:-}" ]; then
    work=$WORK
    mkdir -p "$work"
else
    work=$(mktemp -d)
fi
work=$(cd "$work" && pwd)
chmod 755 "$work"
server=$work/dovecot
source "$top/bench/dovecot-bench.sh"
cleanup() {
    dovecot_bench_stop "$server"
    if [ -z "${WORK:-}" ]; then
        rm -rf "$work"
    else
        rm -rf "$work/trash"
    fi
}
trap cleanup EXIT

# The mails and the server.
if [ ! -f "$work/gen/ready-$idle_count" ]; then
    rm -rf "$work/gen"
    python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$idle_count" >/dev/null
    touch "$work/gen/ready-$idle_count"
fi
dovecot_bench_init "$server"
dovecot_bench_add_user "$server" fetch pw-fetch "$work/gen" "$count"
dovecot_bench_add_user "$server" idle pw-idle "$work/gen" "$idle_count"
dovecot_bench_start "$server"
port=$(dovecot_bench_port "$server")

# A data folder holding only the settings of one account on the server; SrvFlag 1: receive, and
# keep the mails on the server.
write_settings() { # FOLDER USER PASSWORD
    mkdir -p "$1"
    printf 'SrvIdent00=main\r\nSvrPopName00=127.0.0.1\r\nSvrPopAcc00=%s\r\nSvrPopPort00=%s\r\nSrvFlag00=1\r\nSvrPopPass00=%s\r\n' \
        "$2" "$port" "$3" >"$1/IniFile.txt"
}
write_settings "$work/settings" fetch pw-fetch

# getmail as an unprivileged user, its state and Maildir in a folder of that user.
if [ -n "$with_getmail" ] && ! id velmbench >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin velmbench
fi
mkdir -p "$work/getmail"
cat >"$work/getmail/getmailrc" <<EOF
[retriever]
type = SimplePOP3Retriever
server = 127.0.0.1
port = $port
username = fetch
password = pw-fetch

[destination]
type = Maildir
path = $work/getmail/maildir/

[options]
read_all = true
delete = false
verbose = 0
EOF
[ -z "$with_getmail" ] || chown -R velmbench "$work/getmail"

# Commands, each with the preparation that gives it an empty start: the folder of the run before
# goes into a fresh folder of the trash.
mkdir -p "$work/trash"
aside() { # the shell words that move the paths aside, when they exist
    local path words=""
    for path in "$@"; do
        words+="{ [ ! -e '$path' ] || mv '$path' \"\$(mktemp -d -p '$work/trash')/\"; } && "
    done
    echo "$words"
}
velm_prepare="$(aside "$work/velm")mkdir '$work/velm' && cp '$work/settings/IniFile.txt' '$work/velm/' && sync"
velm_command="'$tool' receive '$work/velm' >/dev/null"
floor_prepare="$(aside "$work/floor")mkdir '$work/floor' && sync"
floor_command="'$floor' 127.0.0.1 $port fetch pw-fetch '$work/floor'"
poplib_prepare="$(aside "$work/poplib")mkdir '$work/poplib' && sync"
poplib_command="'$python' '$top/bench/pop3_poplib.py' 127.0.0.1 $port fetch pw-fetch '$work/poplib'"
getmail_prepare="$(aside "$work/getmail/maildir" "$work/getmail/oldmail-127.0.0.1-$port-fetch")\
runuser -u velmbench -- mkdir -p '$work/getmail/maildir/cur' '$work/getmail/maildir/new' '$work/getmail/maildir/tmp' && sync"
getmail_command="runuser -u velmbench -- getmail --getmaildir='$work/getmail' --rcfile=getmailrc --quiet"
idle_command="'$tool' receive '$work/idle' >/dev/null"
idle_poplib_command="'$python' '$top/bench/pop3_poplib.py' 127.0.0.1 $port idle pw-idle '$work/poplib-idle'"

# One untimed run of each: every client must get every mail (and the server builds its indexes).
check_count() { # WHAT FOUND
    if [ "$2" -ne "$count" ]; then
        echo "$1 got $2 mails, not $count" >&2
        exit 1
    fi
}
if [ -z "$idle_only" ]; then
    eval "$floor_prepare" && eval "$floor_command"
    check_count pop3-floor "$(find "$work/floor" -type f | wc -l)"
    eval "$poplib_prepare" && eval "$poplib_command"
    check_count "python poplib" "$(find "$work/poplib" -name '*.eml' | wc -l)"
    eval "$velm_prepare"
    velm_line=$("$tool" receive "$work/velm")
    check_count "velm-tool receive" "$(echo "$velm_line" | cut -f2)"
    check_count "velm-tool receive (files)" "$(find "$work/velm/Mail/Recv/main" -name '*.eml' | wc -l)"
    if [ -n "$with_getmail" ]; then
        eval "$getmail_prepare" && eval "$getmail_command"
        check_count getmail "$(find "$work/getmail/maildir/new" -type f | wc -l)"
    fi
fi
# The idle receive's data folder: everything on the server fetched once.
eval "$(aside "$work/idle")true"
write_settings "$work/idle" idle pw-idle
idle_line=$("$tool" receive "$work/idle")
if [ "$(echo "$idle_line" | cut -f2)" -ne "$idle_count" ]; then
    echo "the first receive of the idle account got: $idle_line" >&2
    exit 1
fi
idle_line=$("$tool" receive "$work/idle")
if [ "$(echo "$idle_line" | cut -f2)" -ne 0 ]; then
    echo "a receive with nothing new got: $idle_line" >&2
    exit 1
fi
# The peer's folder of the idle account: everything fetched once (kept with WORK).
mkdir -p "$work/poplib-idle"
eval "$idle_poplib_command"
if [ "$(find "$work/poplib-idle" -name '*.eml' | wc -l)" -ne "$idle_count" ]; then
    echo "python poplib did not fetch the $idle_count mails of the idle account" >&2
    exit 1
fi
if [ -z "$idle_only" ]; then
    echo "mails: $count ($(du -sb "$work/floor" | cut -f1) bytes) to fetch, $idle_count already fetched; dovecot on 127.0.0.1:$port"
else
    echo "mails: $idle_count already fetched; dovecot on 127.0.0.1:$port"
fi

# Median seconds of each timed command, by "GROUP/NAME" (blanks in NAME made "_").
declare -A median
if command -v hyperfine >/dev/null; then
    time_commands() { # GROUP RUNS WARMUP NAME PREPARE COMMAND [NAME PREPARE COMMAND ...]
        local group=$1 runs=$2 warmup=$3 arguments=() name value
        shift 3
        while [ $# -gt 0 ]; do
            arguments+=(-n "$1" --prepare "$2" "$3")
            shift 3
        done
        hyperfine --style basic --warmup "$warmup" --runs "$runs" --export-json "$work/$group.json" \
            "${arguments[@]}"
        while read -r name value; do
            median[$group/$name]=$value
        done < <(python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["command"].replace(" ", "_"), r["median"])' "$work/$group.json")
    }
else
    time_commands() {
        local group=$1 runs=$2 warmup=$3 i start end times key
        shift 3
        while [ $# -gt 0 ]; do
            times=()
            for ((i = 0; i < warmup + runs; i++)); do
                eval "$2"
                start=$(date +%s%N)
                eval "$3"
                end=$(date +%s%N)
                [ "$i" -ge "$warmup" ] && times+=($((end - start)))
            done
            key=$group/${1// /_}
            median[$key]=$(printf '%s\n' "${times[@]}" |
                python3 -c 'import statistics, sys; print(statistics.median(int(l) for l in sys.stdin) / 1e9)')
            echo "$1: median of $runs runs $(python3 -c "print('%.3f' % ${median[$key]})") s"
            shift 3
        done
    }
fi

# Lets the file system forget the files deleted before (velm-tool deletes the attachment files
# that its parse of each mail writes), so they burden no other program's run.
settle() {
    sync
    sleep 35
}

if [ -z "$idle_only" ]; then
    echo
    echo "== 1. velm-tool receive against a python poplib loop, $count mails, in pairs"
    settle
    python3 "$top/bench/paired_times.py" --runs "$runs" --warmup 1 --json "$work/poplib.json" \
        "velm-tool receive" "$velm_prepare" "$velm_command" \
        "python poplib" "$poplib_prepare" "$poplib_command"
    echo
    echo "== 2. velm-tool receive against the floor client, $count mails"
    settle
    time_commands floor "$runs" 1 \
        "pop3-floor" "$floor_prepare" "$floor_command" \
        "velm-tool receive" "$velm_prepare" "$velm_command"
    echo
    if [ -n "$with_getmail" ]; then
        echo "== 3. velm-tool receive against getmail, $count mails"
        settle
        time_commands getmail "$getmail_runs" 1 \
            "getmail" "$getmail_prepare" "$getmail_command" \
            "velm-tool receive" "$velm_prepare" "$velm_command"
    else
        echo "== 3. left out: getmail is not installed (Debian package getmail6)"
    fi
fi
echo
echo "== 4. velm-tool receive with nothing new against a python poplib loop, $idle_count mails on the server, in pairs"
settle
python3 "$top/bench/paired_times.py" --runs 10 --warmup 2 --json "$work/idle.json" \
    "velm-tool receive" "true" "$idle_command" \
    "python poplib" "true" "$idle_poplib_command"
if command -v strace >/dev/null; then
    opened=$(strace -f -e trace=openat,open -o /dev/stdout "$tool" receive "$work/idle" 2>/dev/null |
        grep -c 'Recv/main/[^"]*\.eml"' || true)
    echo "stored mails opened by a receive with nothing new: $opened"
fi

echo
echo "== results (medians)"
python3 - "${median[floor/velm-tool_receive]:-0}" "${median[floor/pop3-floor]:-0}" \
    "${median[getmail/velm-tool_receive]:-0}" "${median[getmail/getmail]:-0}" \
    "$count" "$idle_count" "$work/poplib.json" "$work/idle.json" <<'EOF'
import json, os, sys
velm, floor, velm2, getmail = map(float, sys.argv[1:5])
count, idle_count, poplib_json, idle_json = sys.argv[5:9]
def verdict(ok):
    return "met" if ok else "MISSED"
if os.path.exists(poplib_json):
    pairs = json.load(open(poplib_json))
    ours, peer = (pairs["medians"][name] for name in pairs["names"])
    wall, cpu = pairs["ratios"]["wall"], pairs["ratios"]["cpu"]
    print("1. %s mails: velm-tool receive %.0f ms (CPU %.0f ms: user %.0f, system %.0f), python poplib "
          "%.0f ms (CPU %.0f ms: user %.0f, system %.0f); velm-tool / poplib, median of pairs: wall %.2f "
          "(%.2f-%.2f), CPU %.2f (%.2f-%.2f), system %.2f (goal: at most 1.2 in wall and CPU, %s)"
          % (count, ours["wall"] * 1000, ours["cpu"] * 1000, ours["user"] * 1000, ours["system"] * 1000,
             peer["wall"] * 1000, peer["cpu"] * 1000, peer["user"] * 1000, peer["system"] * 1000,
             wall["median"], wall["min"], wall["max"], cpu["median"], cpu["min"], cpu["max"],
             pairs["ratios"]["system"]["median"], verdict(wall["median"] <= 1.2 and cpu["median"] <= 1.2)))
if velm:
    print("2. %s mails: velm-tool receive %.0f ms, pop3-floor %.0f ms; velm-tool / floor = %.2f "
          "(goal: at most 1.5, %s)" % (count, velm * 1000, floor * 1000, velm / floor,
                                       verdict(velm / floor <= 1.5)))
if velm2:
    print("3. %s mails: velm-tool receive %.0f ms, getmail %.0f ms; getmail / velm-tool = %.1f "
          "(goal: at least 10, %s)" % (count, velm2 * 1000, getmail * 1000, getmail / velm2,
                                       verdict(getmail / velm2 >= 10)))
idle_pairs = json.load(open(idle_json))
ours, peer = (idle_pairs["medians"][name] for name in idle_pairs["names"])
wall = idle_pairs["ratios"]["wall"]
print("4. nothing new over %s mails: velm-tool receive %.0f ms (CPU %.0f ms), python poplib %.0f ms "
      "(CPU %.0f ms); velm-tool / poplib, median of pairs: wall %.2f (%.2f-%.2f), CPU %.2f "
      "(goal: velm-tool under 300 ms, %s)"
      % (idle_count, ours["wall"] * 1000, ours["cpu"] * 1000, peer["wall"] * 1000, peer["cpu"] * 1000,
         wall["median"], wall["min"], wall["max"], idle_pairs["ratios"]["cpu"]["median"],
         verdict(ours["wall"] < 0.3)))
EOF
