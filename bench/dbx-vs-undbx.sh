#!/usr/bin/env bash
# Times `velm-tool dbx FILE --extract DIR` (the folder's list, then every message's text written
# as a file) against undbx taking every message out of the same ".dbx" file, and prints the ratio.
# The goal: velm-tool at least as fast as undbx.
#
# Usage: bench/dbx-vs-undbx.sh [VELM_TOOL]
#   VELM_TOOL  a release velm-tool (default: build-rel, configured and built when missing)
#   COUNT=N    messages (default 100000); RUNS=N timed runs of each (default 3, the best counts);
#   WORK=DIR   keeps the ".dbx" file there between runs
#
# The file is written by the tests' own writer (tests/support/DbxWriter.h, built here): mails of
# 300 bytes to 6 KB with Japanese headers, in blocks of 512 bytes as the store writes them, every
# message marked present so both programs take all of them. Each run starts from an empty output
# folder (undbx skips messages it finds already taken out). Listings go to /dev/null.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/bench/lib.sh"
count=${COUNT:-100000}
runs=${RUNS:-3}

tool=${1:-$top/build-rel/tools/velm-tool/velm-tool}
if [ ! -x "$tool" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velm-tool >/dev/null
    tool=$top/build-rel/tools/velm-tool/velm-tool
fi
if ! command -v undbx >/dev/null; then
    echo "undbx not found: install the Debian package undbx" >&2
    exit 1
fi

bench_work_folder

if [ ! -f "$work/ready-$count" ]; then
    mkdir -p "$work/store"
    c++ -std=c++20 -O2 -I"$top/tests" -x c++ -o "$work/make-dbx" - <<'EOF'
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/DbxWriter.h"

int main(int argc, char** argv) {
    const int count = std::atoi(argv[2]);
    std::vector<testsupport::DbxTestMessage> messages(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        testsupport::DbxTestMessage& message = messages[static_cast<std::size_t>(n)];
        const std::string number = std::to_string(n);
        message.subject = "\x93\xfa\x96\x7b\x8c\xea " + number; // CP932
        message.senderName = "\x8e\x52\x93\x63 " + number;
        message.senderAddress = "sender" + number + "@example.jp";
        message.sent = testsupport::FileTimeOf(1700000000 + n * 60);
        message.received = message.sent + 600000000;
        message.flags = n % 3 == 0 ? 0x01 : 0x81;
        message.text = "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <sender" + number +
                       "@example.jp>\r\nTo: hanako@example.jp\r\nSubject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= " +
                       number + "\r\nDate: Tue, 14 Nov 2023 12:04:05 +0900\r\nMessage-ID: <" + number +
                       "@example.jp>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n";
        const int lines = 1 + (n * 7919) % 90;
        for (int line = 0; line < lines; ++line)
            message.text += "\x1b$B$3$s$K$A$O\x1b(B line " + std::to_string(line) + " of message " + number + "\r\n";
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << testsupport::MakeMessageDbx(messages);
    return out ? 0 : 1;
}
EOF
    "$work/make-dbx" "$work/store/Inbox.dbx" "$count"
    touch "$work/ready-$count"
fi
file=$work/store/Inbox.dbx
echo "$(du -h "$file" | cut -f1) .dbx file, $count messages"

# The best wall time in seconds of $runs runs of the command, each from an empty $work/out.
best_of() {
    local best="" start end took
    for _ in $(seq "$runs"); do
        rm -rf "$work/out"
        mkdir -p "$work/out"
        sync
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        took=$(echo "$end - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" = 1 ]; then
            best=$took
        fi
    done
    echo "$best"
}

ours=$(best_of "$tool" dbx "$file" --extract "$work/out/Inbox")
ours_files=$(find "$work/out/Inbox" -type f | wc -l)
theirs=$(best_of undbx -v 0 "$file" "$work/out")
theirs_files=$(find "$work/out/Inbox" -maxdepth 1 -type f | wc -l)
rm -rf "$work/out"

printf 'velm-tool dbx --extract: %.2f s (%d files)\n' "$ours" "$ours_files"
printf 'undbx:                   %.2f s (%d files)\n' "$theirs" "$theirs_files"
printf 'undbx / velm-tool: %.2f (goal: at least 1)\n' "$(echo "$theirs / $ours" | bc -l)"
