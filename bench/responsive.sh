#!/usr/bin/env bash
# Measures how long the program takes to answer the accessibility bus while long work runs: the
# rebuild at the start and after a settings change (each once to its end and once stopped by its
# progress window's close box, the list checked whole), and the FTP dialog against a server that
# accepts and never answers. The program runs on a private Xvfb display with its own session bus
# and accessibility bus; bench/responsive_walk.py asks it every 50 ms and prints the median and the
# longest answer of each stretch. Not run by CI.
#
# Usage: bench/responsive.sh [PROGRAM]
#   PROGRAM  a built velmarquist (default: build-rel's, configured and built when missing)
#   MAILS=N  the mails of the rebuilt folder (default 20000)
#   KEEP=1   keeps the data folder and the program's logs (their place is printed)
# Needs the Debian packages xvfb, dbus, at-spi2-core, python3-pyatspi and xdotool.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mails=${MAILS:-20000}
program=${1:-$top/build-rel/src/app/velmarquist}
if [ ! -x "$program" ]; then
    cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=OFF >/dev/null
    cmake --build "$top/build-rel" --target velmarquist -- -j3 >/dev/null
    program=$top/build-rel/src/app/velmarquist
fi
work=$(mktemp -d)
if [ -z "${KEEP:-}" ]; then
    trap 'rm -rf "$work"' EXIT
else
    echo "data folder and logs in $work" >&2
fi
mkdir -m 700 "$work/runtime"
# One account folder of MAILS mails and no list file: the first start rebuilds it.
/usr/bin/python3 "$top/scripts/make-window-folder.py" --folders 1 --rows "$mails" "$work/data" >/dev/null

export RESPONSIVE_TOP=$top RESPONSIVE_PROGRAM=$program RESPONSIVE_WORK=$work RESPONSIVE_MAILS=$mails
dbus-run-session -- bash -c '
    display=:$((200 + RANDOM % 300))
    Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
    trap "kill \$xvfb \$bus 2>/dev/null" EXIT
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
    export DISPLAY=$display QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR=$RESPONSIVE_WORK/runtime \
        XDG_CONFIG_HOME=$RESPONSIVE_WORK/config
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
    /usr/bin/python3 "$RESPONSIVE_TOP/bench/responsive_walk.py" --program "$RESPONSIVE_PROGRAM" \
        --data "$RESPONSIVE_WORK/data" --mails "$RESPONSIVE_MAILS" --logs "$RESPONSIVE_WORK/logs"'
