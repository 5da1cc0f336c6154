#!/usr/bin/env bash
# Times from exec to the main window shown, over 10 starts each: with an empty data folder, and
# with 50 folders of 2,000 mails each (their lists read from the mail files); prints the medians
# and their ratio. Uses the release build of scripts/run.sh (build/); the window closes itself
# once shown. FOLDERS and ROWS change the size of the full data folder.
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
/usr/bin/python3 "$top/scripts/make-window-folder.py" --folders "${FOLDERS:-50}" --rows "${ROWS:-2000}" \
    "$work/full" >/dev/null

# median_of_starts DATA_SOURCE: copies DATA_SOURCE (or nothing) to a fresh data folder each time.
median_of_starts() {
    local source=$1 times=() i start end
    for i in $(seq 1 10); do
        rm -rf "$work/data"
        if [ -n "$source" ]; then cp -a "$source" "$work/data"; fi
        start=$(date +%s%N)
        QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_RUNTIME_DIR="$work/runtime" \
            XDG_CONFIG_HOME="$work/config" VELMARQUIST_DATA="$work/data" VELMARQUIST_QUIT_AFTER_SHOW=1 \
            "$program" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    local sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    echo "  runs (ms): ${times[*]}" >&2
    echo $(((sorted[4] + sorted[5]) / 2))
}

echo "empty data folder:" >&2
empty=$(median_of_starts "")
echo "${FOLDERS:-50} folders of ${ROWS:-2000} mails:" >&2
full=$(median_of_starts "$work/full")
echo "median start-up to window shown: empty $empty ms, full $full ms, ratio $(awk "BEGIN { printf \"%.1f\", $full / $empty }")"
