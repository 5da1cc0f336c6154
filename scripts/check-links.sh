#!/usr/bin/env bash
# Fails when a program that shows no window links Qt's widget, GUI or browser libraries.
# Usage: check-links.sh BUILD_DIR
set -euo pipefail
build=$1
windowless=("$build/tools/velm-tool/velm-tool")
for folder in platform common mime parser store transport compose; do
    [ -e "$build/tests/test_unit_$folder" ] && windowless+=("$build/tests/test_unit_$folder")
done
status=0
for program in "${windowless[@]}"; do
    if readelf -d "$program" | grep -E 'NEEDED.*libQt6(Widgets|Gui|WebEngine)' >/dev/null; then
        echo "$program links a window library:" >&2
        readelf -d "$program" | grep -E 'NEEDED.*libQt6(Widgets|Gui|WebEngine)' >&2
        status=1
    fi
done
exit $status
