#!/usr/bin/env bash
# Builds Velmarquist and starts it. The data folder is the build folder unless VELMARQUIST_DATA says otherwise.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
velm_install_packages "${VELM_BUILD_PACKAGES[@]}" "${VELM_RUN_PACKAGES[@]}"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_TESTS=OFF
cmake --build "$top/build" --target velmarquist
exec "$top/build/src/app/velmarquist" "$@"
