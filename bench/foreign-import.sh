#!/usr/bin/env bash
# Times the imports from another mail program's files against peer programs on the same input, in
# one run, and prints the ratios:
#   mail: `velm-tool import-mail` of COUNT ".eml" files (a copied mail folder) into a new folder
#         (each copied, read for its row, the rows sorted in and the list file written) against
#         mblaze's `mdeliver` delivering the same files into a Maildir; goal: ratio <= 1.
#   csv read: `velm-tool import-csv --list-only` of a ROWS-row CSV list (quoted names, Japanese
#         text) against `mlr --icsv --ojson cat` of the same file; goal: ratio <= 0.5.
#   csv import: `velm-tool import-csv` of CARDS rows into an empty address book against a
#         python3-vobject script writing the same rows as cards; goal: ratio <= 1.
# Whole processes are timed, each the best of three runs on fresh targets with a warm cache.
#
# Usage: bench/foreign-import.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N ROWS=N CARDS=N   (defaults 10000, 50000, 5000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-10000}
rows=${ROWS:-50000}
cards=${CARDS:-5000}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool -- -j4 >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
for program in mdeliver mlr; do
    if ! command -v "$program" >/dev/null; then
        echo "$program not found: install the Debian packages mblaze and miller" >&2
        exit 1
    fi
done
/usr/bin/python3 -c 'import vobject' 2>/dev/null || {
    echo "python3-vobject not found: install the Debian package python3-vobject" >&2
    exit 1
}

bench_temporary_folder
python3 "$top/scripts/make-bench-mails.py" "$work/Inbox" --count "$count" --real-headers 0.3 \
    --accented-names 0.2 >/dev/null
cat "$work"/Inbox/* >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
best() { [ "$1" -lt "$2" ] && echo "$1" || echo "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# Mail folder.
ours=999999999
peer=999999999
for _ in 1 2 3; do
    rm -rf "$work/data" "$work/maildir"
    mkdir -p "$work/data" "$work/maildir/cur" "$work/maildir/new" "$work/maildir/tmp"
    start=$(now_ms)
    "$tool" import-mail "$work/data" "$work/Inbox" Imported >/dev/null
    ours=$(best $(($(now_ms) - start)) "$ours")
    start=$(now_ms)
    for f in "$work"/Inbox/*; do mdeliver "$work/maildir" <"$f"; done
    peer=$(best $(($(now_ms) - start)) "$peer")
done
echo "mail import of $count files: velm-tool ${ours} ms, mdeliver ${peer} ms, ratio $(ratio "$ours" "$peer")"

# CSV lists made by python3's csv module.
/usr/bin/python3 - "$work/list.csv" "$rows" "$work/cards.csv" "$cards" <<'PY'
import csv, sys
def write(path, n):
    with open(path, 'w', newline='', encoding='utf-8') as f:
        w = csv.writer(f)
        w.writerow(['名前', '会社', 'メール'])
        for i in range(n):
            w.writerow(['山田, 太郎 %d' % i, '株式会社 "例" %d' % i, 'user%d@example.jp' % i])
write(sys.argv[1], int(sys.argv[2]))
write(sys.argv[3], int(sys.argv[4]))
PY
mkdir -p "$work/csvdata"
ours=999999999
peer=999999999
for _ in 1 2 3; do
    start=$(now_ms)
    "$tool" import-csv --list-only "$work/csvdata" "$work/list.csv" >/dev/null
    ours=$(best $(($(now_ms) - start)) "$ours")
    start=$(now_ms)
    mlr --icsv --ojson cat "$work/list.csv" >/dev/null
    peer=$(best $(($(now_ms) - start)) "$peer")
done
echo "csv read of $rows rows: velm-tool ${ours} ms, mlr ${peer} ms, ratio $(ratio "$ours" "$peer")"

cat >"$work/vobject-write.py" <<'PY'
import csv, os, sys, vobject
out = sys.argv[2]
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    for i, row in enumerate(list(csv.reader(f))[1:]):
        c = vobject.vCard()
        c.add('fn').value = row[0]
        c.add('n').value = vobject.vcard.Name(family=row[0])
        c.add('nickname').value = row[0]
        c.add('email').value = row[2]
        with open(os.path.join(out, 'V%08d.vcf' % i), 'w', encoding='utf-8') as card:
            card.write(c.serialize())
PY
ours=999999999
peer=999999999
for _ in 1 2 3; do
    rm -rf "$work/csvdata" "$work/vobject"
    mkdir -p "$work/csvdata" "$work/vobject"
    start=$(now_ms)
    "$tool" import-csv "$work/csvdata" "$work/cards.csv" >/dev/null
    ours=$(best $(($(now_ms) - start)) "$ours")
    start=$(now_ms)
    /usr/bin/python3 "$work/vobject-write.py" "$work/cards.csv" "$work/vobject"
    peer=$(best $(($(now_ms) - start)) "$peer")
done
echo "csv import of $cards rows: velm-tool ${ours} ms, python3-vobject ${peer} ms, ratio $(ratio "$ours" "$peer")"
