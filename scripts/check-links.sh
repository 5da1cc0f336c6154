#!/usr/bin/env bash
# Fails when a program that shows no window links Qt's widget, GUI or browser libraries. velm-tool
# links none of them: print-text draws its PDF pages with Qt GUI in the module velm-tool-pdf, which
# it loads when it runs. velm-tool links neither Qt nor libcurl at all, so a list command starts
# without loading them: the commands that reach FTP are in velm-tool-all.
# Usage: check-links.sh BUILD_DIR
set -euo pipefail
build=$1
status=0
check() { # PROGRAM PATTERN [WHAT]
    if readelf -d "$1" | grep -E "NEEDED.*lib($2)" >/dev/null; then
        echo "$1 links ${3:-a window library}:" >&2
        readelf -d "$1" | grep -E "NEEDED.*lib($2)" >&2
        status=1
    fi
}
check "$build/tools/velm-tool/velm-tool" 'Qt6|curl' 'what a list command does not need'
check "$build/tools/velm-tool/velm-tool-all" 'Qt6(Widgets|Gui|WebEngine)'
for folder in platform common mime parser store transport compose; do
    [ -e "$build/tests/test_unit_$folder" ] && check "$build/tests/test_unit_$folder" 'Qt6(Widgets|Gui|WebEngine)'
done
exit $status
