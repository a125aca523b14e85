#!/usr/bin/env bash
# The ThreadSanitizer and ASan/UBSan passes, each a build of its own beside
# ./build, ending with the time each phase took. scripts/test.sh runs it after
# the main tests, beside the kernel VM test where QEMU is; arguments go to
# every cmake configure.
#   scripts/sanitizer_passes.sh [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
. "$root/scripts/phases.sh"

# The sanitizer builds trade optimisation and debug detail for compile time,
# which is most of a run on a fresh machine; line numbers stay in reports. A
# unity build parses the Qt and GoogleTest headers once per batch of eight
# sources rather than once per file (a quarter less compile time); batches
# keep both cores busy.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                 "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON
                 "$@")

# ThreadSanitizer pass over the layers where threads meet. A layer that joins
# it adds its test target here and labels its tests "tsan".
tsan_targets=(test_updater_protocol test_updater_engine test_tools_pedalsim test_updater_midi
              test_updater_cli test_e2e_kernel_path)
tsan_build=$(dirname "$build")/build-tsan
BUILD_DIR=$tsan_build "$root/scripts/build.sh" "${sanitizer_flags[@]}" -DTESK_TSAN=ON \
    --target "${tsan_targets[@]}"
phase_done "ThreadSanitizer build"
cd "$tsan_build"
QT_QPA_PLATFORM=offscreen ctest -L tsan --output-on-failure -j "$(nproc)" --timeout 600
phase_done "ThreadSanitizer tests"

# AddressSanitizer + UBSan pass over the tests without widgets or a JACK
# server. A test target that joins it is added here; each runs as it is, as
# ctest would run its tests, and any report fails the pass.
asan_targets=(test_updater_ports test_updater_protocol test_updater_engine test_updater_resources
              test_updater_builds
              test_updater_testlog test_updater_instance_lock test_stompset_catalog
              test_stompset_flashfs test_stompset_effectlist test_stompset_listfile
              test_stompset_selection test_stompset_builder test_stompset_workspace
              test_stompset_app_settings
              test_tools_packer test_updater_program_images test_tesk_demodata test_tools_inspector
              test_tools_pedalsim
              test_tools_writer)
asan_build=$(dirname "$build")/build-asan
BUILD_DIR=$asan_build "$root/scripts/build.sh" "${sanitizer_flags[@]}" -DTESK_ASAN=ON \
    --target "${asan_targets[@]}"
phase_done "ASan/UBSan build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen asan_build
# One program per core at a time; a program's output is shown when it fails.
run_asan_target() {
    local program log
    program=$(find "$asan_build/tests" -name "$1" -type f -perm -u+x | head -n 1)
    log=$(mktemp)
    if (cd "$(dirname "$program")" && "$program" --gtest_brief=1) >"$log" 2>&1; then
        echo "ASan/UBSan: $1 passed"
        rm -f "$log"
        return 0
    fi
    echo "ASan/UBSan: $1 FAILED"
    cat "$log"
    rm -f "$log"
    return 1
}
export -f run_asan_target
printf '%s\n' "${asan_targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_asan_target "$1"' _ {}
phase_done "ASan/UBSan tests"
printf '%s\n' "${phases[@]}"
