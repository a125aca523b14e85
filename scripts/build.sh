#!/usr/bin/env bash
# Configures and builds the whole tree into ./build (or $BUILD_DIR); with
# --target, only the targets named after it. Other arguments go to cmake's
# configure step (-DTESK_WERROR=ON).
#   scripts/build.sh [CMAKE_OPTION...] [--target TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
options=()
targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
        shift
        targets=("$@")
        break
    fi
    options+=("$1")
    shift
done
"$root/scripts/setup.sh"
# Ninja builds the targets side by side where make would build named ones in
# turn. A folder that an older run configured for make is started afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
