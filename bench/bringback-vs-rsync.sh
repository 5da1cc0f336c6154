#!/usr/bin/env bash
# Times bringing COUNT new mails home from a taken-out copy into a data folder that holds COUNT
# mails already, with `velm-tool bring-back`, against `rsync -a --ignore-existing` of the copy's
# receive folders into home's (the floor of any copy that keeps what is there); prints both and
# their ratio (velm-tool / rsync: at most 2 is the goal). velm-tool's --timing leaves out loading
# the lists at its start, which the window has already; the whole process is printed too. Each
# timing is the best of RUNS runs, each on a fresh copy of home, with the files read once before.
#
# Usage: bench/bringback-vs-rsync.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails home and new in the copy (default 20000) over 10 folders; RUNS=N (default 3)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${COUNT:-20000}
runs=${RUNS:-3}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
command -v rsync >/dev/null || { echo "rsync is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count $((count * 2)) --real-headers 0.3 >/dev/null

# Home: the first half of the mails over ten folders below two accounts' receive folders, taken
# out; then the second half lands in the copy's folders, as if received there.
pristine=$work/home0
printf 'Version=1\r\n' >"$work/IniFile.txt"
mkdir -p "$pristine"
cp "$work/IniFile.txt" "$pristine/IniFile.txt"
place() { # place ROOT FIRST LAST
    local i folder f
    for i in $(seq "$2" "$3"); do
        f=$(printf '%s/gen/%05d.eml' "$work" $((i + 1)))
        folder=$1/Mail/Recv/acct$((i % 2))/f$((i % 10))
        [ -d "$folder" ] || mkdir -p "$folder"
        mv "$f" "$folder/m$(printf '%06d' "$i")aa_10000000.eml"
    done
}
place "$pristine" 0 $((count - 1))
"$tool" take-out --parts 1 "$pristine" "$work/stick" >/dev/null
copy=$work/stick/Velmarquist
place "$copy" "$count" $((count * 2 - 1))
find "$pristine" "$copy" -name "*.eml" -exec cat {} + >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
fresh_home() { rm -rf "$work/home"; cp -a "$pristine" "$work/home"; sync; }

best() { # best MS...: the smallest
    printf '%s\n' "$@" | sort -n | head -1
}
velm_inner=() velm_whole=() peer=()
for _ in $(seq "$runs"); do
    fresh_home
    start=$(now_ms)
    inner=$("$tool" bring-back --timing --parts 1 "$work/home" "$copy" 2>&1 >"$work/out" |
        sed -n 's/^bring-back \([0-9.]*\) s$/\1/p')
    end=$(now_ms)
    grep -qx "mails	$count" "$work/out" || { echo "bring-back brought too few" >&2; cat "$work/out" >&2; exit 1; }
    velm_inner+=("$(awk -v s="$inner" 'BEGIN { printf "%d", s * 1000 }')")
    velm_whole+=($((end - start)))
    fresh_home
    start=$(now_ms)
    rsync -a --ignore-existing "$copy/Mail/Recv/" "$work/home/Mail/Recv/"
    end=$(now_ms)
    peer+=($((end - start)))
done
inner=$(best "${velm_inner[@]}")
whole=$(best "${velm_whole[@]}")
rsync_ms=$(best "${peer[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf 'bring back %d new mails into %d   velm-tool %6d ms   rsync --ignore-existing %6d ms   ratio %s\n' \
    "$count" "$count" "$inner" "$rsync_ms" "$(ratio "$inner" "$rsync_ms")"
printf 'the whole velm-tool process (lists loaded at its start)   %6d ms   ratio %s\n' \
    "$whole" "$(ratio "$whole" "$rsync_ms")"
