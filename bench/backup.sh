#!/usr/bin/env bash
# Times the mail backup of COUNT mails over 24 months in three folders against peer programs on
# the same files, and prints the ratios:
#   first:  `velm-tool backup` into an empty backup folder against `cp -a` of the same files into
#           one folder (the floor of any copy) and `rsync -a --files-from` once for each month and
#           folder (the same year and month tree);
#   repeat: `velm-tool backup` again (every mail already there) against
#           `rsync -a --ignore-existing` once for each month and folder again.
# The backup goes to the data folder's default backup folder. velm-tool's --timing leaves out loading the lists, which the window has already. The first run
# marks the mails backed up (their names change), so the peers run first, on the same names. The
# files are read once before, so every run meets a warm cache.
#
# Usage: bench/backup.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 100000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-100000}
fixture=$top/tests/integration/backup_fixture.py

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
command -v rsync >/dev/null || { echo "rsync not found: install the Debian package rsync" >&2; exit 1; }

bench_temporary_folder
data=$work/data
"$tool" mkstore "$data" >/dev/null
folders=()
for name in one two three; do
    mkdir -p "$data/Mail/Recv/$name"
    printf 'Backup=1\r\n' >"$data/Mail/Recv/$name/custom.txt"
    folders+=("$data/Mail/Recv/$name")
done
python3 "$fixture" make "$count" "${folders[@]}"
python3 "$fixture" lists "$work/lists" "${folders[@]}"
find "${folders[@]}" -name '*.eml' -exec cat {} + >/dev/null

seconds() { local start=$(date +%s.%N); "$@" >/dev/null; echo "$(date +%s.%N) - $start" | bc; }
per_month() { # rsync options... : one run for each month and folder into $work/rsync
    while IFS=$'\t' read -r folder month listing; do
        mkdir -p "$work/rsync/$month"
        rsync "$@" --files-from "$listing" "$folder/" "$work/rsync/$month/"
    done <"$work/lists/index.tsv"
}
copy_all() { mkdir -p "$work/cp"; for f in "${folders[@]}"; do cp -a "$f/." "$work/cp/"; done; }

rsync_first=$(seconds per_month -a)
rsync_repeat=$(seconds per_month -a --ignore-existing)
cp_first=$(seconds copy_all)
velm_first=$("$tool" backup --timing "$data" 2>&1 >/dev/null | sed -n 's/^backup \([0-9.]*\) s$/\1/p')
velm_repeat=$("$tool" backup --timing "$data" 2>&1 >/dev/null | sed -n 's/^backup \([0-9.]*\) s$/\1/p')
copied=$(find "$data/Backup" -name '*.eml' | wc -l)
# The fixture adds two mails of one name base in two folders to the COUNT it is asked for.
made=$(find "${folders[@]}" -name '*.eml' | wc -l)

printf 'mails %d (%d asked for and the two of one name base), copies in the backup %d\n' "$made" "$count" "$copied"
printf 'first:  velm %.2f s, cp -a %.2f s (ratio %.2f, goal <= 1.3), rsync -a per month %.2f s (ratio %.2f, goal < 1)\n' \
    "$velm_first" "$cp_first" "$(echo "$velm_first / $cp_first" | bc -l)" "$rsync_first" \
    "$(echo "$velm_first / $rsync_first" | bc -l)"
printf 'repeat: velm %.2f s, rsync -a --ignore-existing per month %.2f s (velm %.1fx faster, goal >= 3)\n' \
    "$velm_repeat" "$rsync_repeat" "$(echo "$rsync_repeat / $velm_repeat" | bc -l)"
