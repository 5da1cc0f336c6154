#!/usr/bin/env bash
# Builds everything once with AddressSanitizer and UBSan and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
velm_install_packages "${VELM_BUILD_PACKAGES[@]}" "${VELM_TEST_PACKAGES[@]}"
# The layers and the format are checked before anything is built.
python3 "$top/scripts/check-layers.py" "$top"
python3 "$top/scripts/check-layers-test.py"
"$top/scripts/check-format.sh"
build="$top/build-asan"
# A warning in our own code fails the build.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELM_SANITIZE=ON -DVELM_TESTS=ON \
    -DVELM_WERROR=ON
cmake --build "$build"
"$top/scripts/check-links.sh" "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks at exit inside fontconfig and Qt WebEngine are not ours.
export LSAN_OPTIONS=suppressions="$top/tests/lsan.supp"
cd "$build"
# Many tests spend their time waiting on servers and child processes: two at a time per core.
ctest --output-on-failure -j "$(($(nproc) * 2))"
