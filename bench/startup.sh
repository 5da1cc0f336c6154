#!/usr/bin/env bash
# Times from exec to the main window shown, with an empty data folder, over 10 starts; prints the
# median. Uses the release build of scripts/run.sh (build/); the window closes itself once shown.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program="$top/build/src/app/velmarquist"
if [ ! -x "$program" ]; then
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build" --target velmarquist >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
times=()
for i in $(seq 1 10); do
    rm -rf "$work/data"
    start=$(date +%s%N)
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
        VELMARQUIST_DATA="$work/data" VELMARQUIST_QUIT_AFTER_SHOW=1 "$program" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "start-up to window shown, 10 runs (ms): ${times[*]}"
echo "median: $(( (sorted[4] + sorted[5]) / 2 )) ms"
