#!/usr/bin/env bash
# The start with list files: a data folder of FOLDERS folders of ROWS mails is rebuilt once (its
# list files written at that run's end), then the program is started 10 times and the time until
# its window is shown (reported by the program) is compared with `iconv -f CP932 -t UTF-8` over
# the same list files, the floor of reading them. With GROWTH=1 it also reports the time and the
# peak memory of the start at 25k, 50k and 100k mails. Uses the release build of scripts/run.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
program="$top/build/src/app/velmarquist"
if [ ! -x "$program" ]; then
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build" --target velmarquist >/dev/null
fi
bench_temporary_folder
mkdir -m 700 "$work/runtime"

# start DATA: one start; prints "<shown ms> <peak KiB>".
start() {
    local out
    out=$( { QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
        VELMARQUIST_DATA="$1" VELMARQUIST_QUIT_AFTER_SHOW=1 /usr/bin/time -f 'peak %M' "$program"; } 2>&1 )
    echo "$(sed -n 's/^window shown after \([0-9]*\) ms$/\1/p' <<<"$out") $(sed -n 's/^peak \([0-9]*\)$/\1/p' <<<"$out")"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }'; }

# measure FOLDERS ROWS: prints the medians of 10 starts and of 10 iconv runs over the list files.
measure() {
    local folders=$1 rows=$2 data="$work/data-$1-$2" shown=() peak=() floor=() i t0 t1
    /usr/bin/python3 "$top/scripts/make-window-folder.py" --folders "$folders" --rows "$rows" "$data" >/dev/null
    start "$data" >/dev/null # the first start rebuilds; its end writes the list files
    mapfile -t files < <(find "$data/Mail" -name 'list*.txt')
    for i in $(seq 1 10); do
        read -r s p < <(start "$data")
        shown+=("$s")
        peak+=("$p")
        t0=$(date +%s%N)
        cat "${files[@]}" | iconv -f CP932 -t UTF-8 >/dev/null
        t1=$(date +%s%N)
        floor+=($(((t1 - t0) / 1000000)))
    done
    local mails=$((folders * rows)) s f
    s=$(median "${shown[@]}")
    f=$(median "${floor[@]}")
    echo "$mails mails in ${#files[@]} list files: window shown after $s ms (runs: ${shown[*]}), iconv $f ms, ratio $(awk "BEGIN { printf \"%.1f\", $s / ($f > 0 ? $f : 1) }"), peak $(median "${peak[@]}") KiB"
}

measure "${FOLDERS:-50}" "${ROWS:-2000}"
if [ "${GROWTH:-0}" = 1 ]; then
    measure 50 500
    measure 50 1000
fi
