#!/usr/bin/env bash
# Records every result of the mail parser (bench/ParserOutputs.cpp) for the mail fixtures and a few
# thousand generated mails, so a change to the parser can be shown to change no byte of them:
#
#   bench/parser-outputs.sh before.txt      # on the commit before the change
#   bench/parser-outputs.sh after.txt       # on the change
#   cmp before.txt after.txt                # the first differing byte; its record names mail and mode
#
# Usage: bench/parser-outputs.sh OUTFILE [PARSER_OUTPUTS]
#   PARSER_OUTPUTS  a built parser_outputs (default: build-rel/bench/parser_outputs, configured
#                   with -DVELM_BENCH=ON and built as needed)
#   WORK=DIR        keeps the generated mails there between runs (default: a folder in /tmp)
#   COUNT=N         generated mails of each of the two sets (default 2500)
#   SCRATCH=DIR     where the parses write (default /dev/shm/velm-parser-outputs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$1
tool=${2:-}
if [[ -z $tool ]]; then
    tool=$top/build-rel/bench/parser_outputs
    [[ -d $top/build-rel ]] ||
        cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_BENCH=ON >/dev/null
    ninja -C "$top/build-rel" -j3 parser_outputs >/dev/null
fi
work=${WORK:-/tmp/velm-parser-outputs}
count=${COUNT:-2500}
# Two sets: mails with and without the long headers of list mail, from two seeds.
for set in "plain 20240611 0" "lists 7 1"; do
    read -r name seed fraction <<<"$set"
    folder=$work/$name-$count
    [[ -d $folder ]] || python3 "$top/scripts/make-bench-mails.py" "$folder" --count "$count" \
        --seed "$seed" --real-headers "$fraction"
done
list=$work/list.txt
{
    find "$top/tests" -name '*.eml' | sort
    find "$work/plain-$count" "$work/lists-$count" -name '*.eml' | sort
} >"$list"
# The scratch folder's path shows in the records, so it is the same in every run (on tmpfs when
# there is one); two runs at once need two WORK folders and SCRATCH=DIR.
scratch=${SCRATCH:-/dev/shm/velm-parser-outputs}
[[ -w /dev/shm || -n ${SCRATCH:-} ]] || scratch=$work/scratch
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
"$tool" "$out" "$scratch" <"$list"
