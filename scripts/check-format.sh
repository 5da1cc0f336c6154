#!/usr/bin/env bash
# Fails when a C++ file of the project does not follow .clang-format; names the files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
report=$(find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 -n 100 clang-format --dry-run --Werror 2>&1 >/dev/null || true)
unformatted=$(printf '%s\n' "$report" | grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
    printf '%s\n' "$unformatted"
    echo "$(printf '%s\n' "$unformatted" | wc -l) file(s) do not follow .clang-format: clang-format -i them" >&2
    exit 1
fi
