#!/usr/bin/env bash
# Times the export and the import of COUNT realistic mails (long relay chains and list headers in
# a third of them, senders named with accents and emoji in a fifth) against peer programs on the
# same files, and prints the ratios:
#   export: `velm-tool export` of every row of a folder (each named from its subject, sealed mails
#           opened) against `cp` of the folder's mail files into an empty folder;
#   import: `velm-tool import` of files named as other programs name them (each copied under a
#           name with flag characters, read for its row, the rows sorted in and the folder's list
#           file written) against mblaze's `mrefile -k` copying the same files into a Maildir.
#           mrefile forces every file to disk, which the import does not (the files it copies stay
#           where they were), so `cp` of the same files is timed too: the floor of any copy.
# velm-tool's --timing leaves out loading the lists, which the window has already. Each timing is
# the best of three runs on fresh targets; the files are read once before, so all runs meet a
# warm cache.
#
# Usage: bench/export-import.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    mails (default 10000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-10000}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
if ! command -v mrefile >/dev/null; then
    echo "mrefile not found: install the Debian package mblaze" >&2
    exit 1
fi

bench_temporary_folder
python3 "$top/scripts/make-bench-mails.py" "$work/gen" --count "$count" --real-headers 0.3 \
    --accented-names 0.2 >/dev/null

# The import's files, named as other programs name saved mail: a Maildir's, a mail program's
# "Subject - Sender - date" and numbered saves, subjects with accents and emoji, and a few of
# this program's own names with flag characters.
mkdir "$work/in"
python3 - "$work/gen" "$work/in" <<'PY'
import os, sys
gen, out = sys.argv[1:3]
for i, name in enumerate(sorted(os.listdir(gen))):
    kind = i % 5
    if kind == 0:
        target = "17%08d.M%dP4242Q%d.host.example.org:2,S" % (i, i * 7, i)
    elif kind == 1:
        target = "会議のお知らせ - 山田 太郎 - 2024-07-01 %04d.eml" % i
    elif kind == 2:
        target = "Re_ Grüße aus Zürich 😀 (%d).eml" % i
    elif kind == 3:
        target = "message%05d.eml" % i
    else:
        target = "saved%05d_00010000.eml" % i
    os.link(os.path.join(gen, name), os.path.join(out, target))
PY
find "$work/in" -type f >"$work/in.list"
cat "$work"/gen/*.eml >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
best() { [ "$1" -lt "$2" ] && echo "$1" || echo "$2"; }

# A data folder with the mails in folder A (as received: flag characters, its list file
# written) and an empty folder B.
rm -rf "$work/data"
mkdir -p "$work/data/Mail/Recv/A" "$work/data/Mail/Recv/B"
(cd "$work/gen" && for f in *.eml; do ln "$f" "$work/data/Mail/Recv/A/${f%.eml}01_10000000.eml"; done)
"$tool" rebuild "$work/data" >/dev/null 2>&1

export_best=999999999
cp_best=999999999
for _ in 1 2 3; do
    rm -rf "$work/out1" "$work/out2"
    mkdir "$work/out1" "$work/out2"
    "$tool" export --timing "$work/data" "$work/data/Mail/Recv/A" "$work/out1" >/dev/null 2>"$work/err"
    ms=$(awk -F'\t' '/export-ms/ { printf "%d", $2 }' "$work/err")
    export_best=$(best "$ms" "$export_best")
    start=$(now_ms)
    cp -t "$work/out2" "$work"/data/Mail/Recv/A/*.eml
    end=$(now_ms)
    cp_best=$(best $((end - start)) "$cp_best")
done
[ "$(find "$work/out1" -type f | wc -l)" -eq "$count" ] || { echo "export wrote too few" >&2; exit 1; }
rm -rf "$work/out1" "$work/out2"

import_best=999999999
import_whole=999999999
mrefile_best=999999999
cpin_best=999999999
for _ in 1 2 3; do
    rm -rf "$work/data/Mail/Recv/B" "$work/md"
    mkdir -p "$work/data/Mail/Recv/B" "$work/md/cur" "$work/md/new" "$work/md/tmp"
    start=$(now_ms)
    "$tool" import --timing "$work/data" "$work/data/Mail/Recv/B" - <"$work/in.list" >/dev/null 2>"$work/err"
    end=$(now_ms)
    ms=$(awk -F'\t' '/import-ms/ { printf "%d", $2 }' "$work/err")
    import_best=$(best "$ms" "$import_best")
    import_whole=$(best $((end - start)) "$import_whole")
    start=$(now_ms)
    mrefile -k "$work"/in/* "$work/md"
    end=$(now_ms)
    mrefile_best=$(best $((end - start)) "$mrefile_best")
    rm -rf "$work/cpin"
    mkdir "$work/cpin"
    start=$(now_ms)
    cp -t "$work/cpin" "$work"/in/*
    end=$(now_ms)
    cpin_best=$(best $((end - start)) "$cpin_best")
done
[ "$(find "$work/data/Mail/Recv/B" -name '*.eml' | wc -l)" -eq "$count" ] || { echo "import copied too few" >&2; exit 1; }
[ "$(find "$work/md/cur" -type f | wc -l)" -eq "$count" ] || { echo "mrefile copied too few" >&2; exit 1; }

echo "export $count mails: velm-tool export $export_best ms, cp $cp_best ms"
echo "import $count files: velm-tool import $import_best ms ($import_whole ms with loading the lists)," \
    "mrefile -k $mrefile_best ms, cp $cpin_best ms"
awk -v e="$export_best" -v c="$cp_best" -v i="$import_best" -v m="$mrefile_best" -v p="$cpin_best" 'BEGIN {
    if (c < 1) c = 1; if (m < 1) m = 1; if (p < 1) p = 1
    printf "export / cp:          %.2f (goal: at most 1.5)\n", e / c
    printf "import / mrefile -k:  %.2f (goal: at most 1.5)\n", i / m
    printf "import / cp:          %.2f (a copy without parsing or forcing to disk)\n", i / p
}'
