#!/usr/bin/env bash
# The start with many mails against neomutt over the same mails, in one run: FOLDERS folders of
# ROWS mails (100,000 by default) from scripts/make-bench-mails.py, with long Received chains, list
# headers and senders named with accents and emoji. Prints, for our program, the time to the
# progress window, to the main window shown and to the start finished (the lists filled), the whole
# run's wall and processor time and its peak memory; for neomutt, walking the same mails as
# Maildirs folder by folder, the same wall, processor and memory figures; and the ratios:
#   first start   no list files        vs neomutt without its header cache (goal: at most 0.3)
#   second start  with the list files  vs neomutt with its header cache     (goal: at most 0.2)
#   memory        peak RSS             (goal: at most 0.7), against neomutt walking the folders
#                 (one held at a time) and against neomutt holding every mail in one Maildir
# The window should show within 1 s either way. "start finished" is the figure to compare: our
# whole run also holds the end of the run, which writes the list files the first start made.
#
# Usage: bench/startup-vs-neomutt.sh [PROGRAM]
#   PROGRAM     a release velmarquist (default: build-rel, configured and built when missing)
#   FOLDERS=N ROWS=N   the size (default 50 x 2000); RUNS=N alternating rounds (default 3)
#   WORK=DIR    keeps the mails there between runs (default: a temporary folder, removed)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
folders=${FOLDERS:-50}
rows=${ROWS:-2000}
count=$((folders * rows))

program=${1:-$top/build-rel/src/app/velmarquist}
if [ ! -x "$program" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velmarquist >/dev/null
    program=$top/build-rel/src/app/velmarquist
fi
if ! command -v neomutt >/dev/null; then
    echo "installing neomutt" >&2
    apt-get install -y neomutt >/dev/null
fi

bench_work_folder
if [ ! -f "$work/gen-ready-$count" ]; then
    rm -rf "$work/gen" "$work"/gen-ready-* "$work"/ready-*
    /usr/bin/python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count" --real-headers 0.3 \
        --accented-names 0.2
    touch "$work/gen-ready-$count"
fi
/usr/bin/python3 "$top/bench/startup_vs_neomutt.py" "$program" "$work/gen" "$work" --folders "$folders" \
    --rows "$rows" --runs "${RUNS:-3}"
