# Steps the comparison scripts in bench/ share. Source it after `top` is set to the repository:
#   source "$top/bench/lib.sh"

# bench_work_folder: sets `work` to $WORK (made when missing and kept at the end, so what a run
# generates serves the next) or to a temporary folder removed when the script ends. A script
# with more to end at its exit sets its own trap after this and removes a temporary `work` there
# (bench_work_is_temporary tells whether it is one).
bench_work_folder() {
    if [ -n "${WORK:-}" ]; then
        work=$WORK
        mkdir -p "$work"
    else
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
    fi
}

bench_work_is_temporary() {
    [ -z "${WORK:-}" ]
}

# bench_temporary_folder: sets `work` to a temporary folder removed when the script ends, for a
# script that keeps nothing between runs.
bench_temporary_folder() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# bench_python: the python interpreter itself. A version manager's wrapper script in front of it
# costs about a second a start, which would be counted as a peer's, or make a generator slow.
bench_python() {
    python3 -c 'import sys; print(sys.executable)'
}

# bench_mails FOLDER COUNT REAL: at least COUNT mails of scripts/make-bench-mails.py (REAL: the
# fraction with the header of real list mail) as FOLDER/00001.eml ..., made once: the same seed
# makes the same first mails whatever the count, so a folder made for more mails serves too.
bench_mails() {
    local folder=$1 count=$2 real=$3 made
    made=$(cat "$folder/made-$real" 2>/dev/null || echo 0)
    if [ "$made" -lt "$count" ]; then
        rm -rf "$folder"
        "$(bench_python)" "$top/scripts/make-bench-mails.py" "$folder" --count "$count" \
            --real-headers "$real" >/dev/null 2>&1
        echo "$count" >"$folder/made-$real"
    fi
}

# bench_load: the machine's load average over the last minute.
bench_load() {
    cut -d' ' -f1 /proc/loadavg
}

# bench_ratios "A1 A2 ..." "B1 B2 ...": the median of the per-pair ratios Ai / Bi, then their
# least and greatest, as "median (least-greatest)".
bench_ratios() {
    local -a a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    local i
    for i in "${!a[@]}"; do
        awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { if (y > 0) printf "%.4f\n", x / y }'
    done | sort -g | awk '{ r[NR] = $1 }
        END {
            if (NR == 0) { print "-"; exit }
            m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
            printf "%.2f (%.2f-%.2f)", m, r[1], r[NR]
        }'
}

# bench_median "V1 V2 ...": the median of the values.
bench_median() {
    tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 }
        END { printf "%d", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
