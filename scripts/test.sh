#!/usr/bin/env bash
# Builds everything and runs every test, then the sanitizer passes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
started=$(date +%s)
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE kernel_vm

# Updates through a real kernel's USB-MIDI path, in QEMU: some minutes, and
# only where QEMU is installed.
if command -v qemu-system-x86_64 > /dev/null; then
    ctest --output-on-failure -L kernel_vm
fi

# The sanitizer builds trade optimisation and debug detail for compile time,
# which is most of a run on a fresh machine; line numbers stay in reports.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                 "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

# ThreadSanitizer pass over the layers where threads meet. A layer that joins
# it adds its test target here and labels its tests "tsan".
tsan_targets=(test_updater_protocol test_updater_engine test_tools_pedalsim test_updater_midi
              test_updater_cli test_e2e_kernel_path)
tsan_build=$(dirname "$build")/build-tsan
cmake -S "$root" -B "$tsan_build" "${sanitizer_flags[@]}" -DTESK_TSAN=ON >/dev/null
cmake --build "$tsan_build" -j "$(nproc)" --target "${tsan_targets[@]}"
cd "$tsan_build"
QT_QPA_PLATFORM=offscreen ctest -L tsan --output-on-failure -j "$(nproc)" --timeout 600

# AddressSanitizer + UBSan pass over the tests without widgets or a JACK
# server. A test target that joins it is added here; each runs as it is, as
# ctest would run its tests, and any report fails the pass.
asan_targets=(test_updater_ports test_updater_protocol test_updater_engine test_updater_resources
              test_updater_builds
              test_updater_testlog test_updater_instance_lock test_stompset_catalog
              test_stompset_flashfs test_stompset_effectlist test_stompset_listfile
              test_stompset_selection test_stompset_builder test_stompset_atomic_settings
              test_stompset_app_settings
              test_tools_packer test_tesk_demodata test_tools_inspector test_tools_pedalsim
              test_tools_writer)
asan_build=$(dirname "$build")/build-asan
cmake -S "$root" -B "$asan_build" "${sanitizer_flags[@]}" -DTESK_ASAN=ON >/dev/null
cmake --build "$asan_build" -j "$(nproc)" --target "${asan_targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in "${asan_targets[@]}"; do
    program=$(find "$asan_build/tests" -name "$t" -type f -perm -u+x | head -n 1)
    echo "ASan/UBSan: $t"
    (cd "$(dirname "$program")" && QT_QPA_PLATFORM=offscreen "$program" --gtest_brief=1)
done
echo "All tests and sanitizer passes done in $(($(date +%s) - started)) s"
