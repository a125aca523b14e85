#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600

# ThreadSanitizer pass over the layers where threads meet. A layer that joins
# it adds its test target here and labels its tests "tsan".
tsan_targets=(test_updater_protocol test_updater_engine test_tools_pedalsim test_updater_midi
              test_updater_cli)
tsan_build=$(dirname "$build")/build-tsan
cmake -S "$root" -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_TSAN=ON >/dev/null
cmake --build "$tsan_build" -j "$(nproc)" --target "${tsan_targets[@]}"
cd "$tsan_build"
QT_QPA_PLATFORM=offscreen ctest -L tsan --output-on-failure -j "$(nproc)" --timeout 600
