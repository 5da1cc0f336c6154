#!/usr/bin/env bash
# Times taking a data folder of COUNT mails out with `velm-tool take-out` against `rsync -a` of
# the same data folder into a fresh folder, first into an empty target and then again onto the
# copy the first run made; prints both times and their ratios (velm-tool / rsync: at most 1 is
# the goal). The two run in RUNS alternating pairs (each side's first run, then its run again);
# the times are the medians and the ratios the medians of the per-pair ratios (least-greatest).
# The load average is printed.
#
# Usage: bench/takeout-vs-rsync.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 50000) over 10 folders of two accounts; RUNS=N (default 5)
#   WORK=DIR   keeps the generated mails and the data folder there between runs (the bring-back
#              bench uses the same mails from the same WORK)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-50000}
runs=${RUNS:-5}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
command -v rsync >/dev/null || { echo "rsync is needed" >&2; exit 1; }

bench_work_folder
# The data folder: the mails spread over ten folders below two accounts' receive folders, each
# folder with its list file, and the settings. The mails are linked, not copied: nothing here
# writes into a mail.
data=$work/takeout/data
ready=$work/takeout/ready-$count
if [ ! -f "$ready" ]; then
    rm -rf "$work/takeout"
    bench_mails "$work/gen" "$count" 0.3
    "$(bench_python)" - "$work/gen" "$data" "$count" <<'EOF'
import os, sys
gen, data, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
names = {}
for i in range(count):
    folder = os.path.join(data, "Mail", "Recv", "acct%d" % (i % 2), "f%d" % (i % 10))
    os.makedirs(folder, exist_ok=True)
    name = "m%d_10000000.eml" % i
    os.link(os.path.join(gen, "%05d.eml" % (i + 1)), os.path.join(folder, name))
    names.setdefault(folder, []).append(name)
for folder, listed in names.items():
    with open(os.path.join(folder, "list.txt"), "w") as out:
        out.write("".join(name + "\n" for name in sorted(listed)))
EOF
    printf 'Version=1\r\nSvrPopPass00=x\r\n' >"$data/IniFile.txt"
    printf 'Version=1\r\n' >"$data/IniFilev.txt"
    touch "$ready"
fi
find "$data" -name "*.eml" -exec cat {} + >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# timed COMMAND...: its milliseconds, after the page cache is written out.
timed() {
    local start
    sync
    start=$(now_ms)
    "$@" >/dev/null
    echo $(($(now_ms) - start))
}

load_before=$(bench_load)
velm_first=() velm_again=() rsync_first=() rsync_again=()
for _ in $(seq "$runs"); do
    rm -rf "$work/stick"
    mkdir -p "$work/stick"
    velm_first+=("$(timed "$tool" take-out --parts 3d "$data" "$work/stick")")
    [ "$(find "$work/stick/Velmarquist/Mail/Recv" -name '*.eml' | wc -l)" -eq "$count" ] ||
        { echo "take-out copied too few" >&2; exit 1; }
    velm_again+=("$(timed "$tool" take-out --parts 3d "$data" "$work/stick")")
    rm -rf "$work/stick"
    mkdir -p "$work/stick"
    rsync_first+=("$(timed rsync -a "$data/" "$work/stick/Velmarquist/")")
    rsync_again+=("$(timed rsync -a "$data/" "$work/stick/Velmarquist/")")
done
rm -rf "$work/stick"

printf 'take-out of %d mails      velm-tool %6d ms   rsync -a %6d ms   ratio %s\n' \
    "$count" "$(bench_median "${velm_first[*]}")" "$(bench_median "${rsync_first[*]}")" \
    "$(bench_ratios "${velm_first[*]}" "${rsync_first[*]}")"
printf 'again onto the copy        velm-tool %6d ms   rsync -a %6d ms   ratio %s\n' \
    "$(bench_median "${velm_again[*]}")" "$(bench_median "${rsync_again[*]}")" \
    "$(bench_ratios "${velm_again[*]}" "${rsync_again[*]}")"
printf 'medians of %d alternating pairs; load average %s before, %s after\n' "$runs" "$load_before" "$(bench_load)"
