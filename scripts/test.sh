#!/usr/bin/env bash
# Builds everything and runs every test, with the sanitizer passes beside
# them, and ends with the time each phase took. Arguments go to every cmake
# configure (CI gives -DTESK_WERROR=ON).
#   scripts/test.sh [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
started=$(date +%s)
. "$root/scripts/phases.sh"
"$root/scripts/build.sh" "$@"
phase_done "build"

# The sanitizer passes run beside the main tests at the lowest priority: most
# of those tests wait on real-time MIDI and leave a core idle, and they must
# not be starved of it. The passes keep their own phase times and output,
# shown when the main tests are done.
sanitizer_log=$(mktemp)
trap 'rm -f "$sanitizer_log"' EXIT
nice -n 19 "$root/scripts/sanitizer_passes.sh" "$@" >"$sanitizer_log" 2>&1 &
sanitizer_pid=$!

cd "$build"
tests_status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE kernel_vm ||
    tests_status=$?
phase_done "tests"

# Updates through a real kernel's USB-MIDI path, in QEMU: some minutes, and
# only where QEMU is installed.
if command -v qemu-system-x86_64 > /dev/null; then
    ctest --output-on-failure -L kernel_vm || tests_status=$?
    phase_done "kernel VM tests"
fi

sanitizer_status=0
wait "$sanitizer_pid" || sanitizer_status=$?
phase_done "sanitizer passes (rest)"
cat "$sanitizer_log"
printf '%s\n' "${phases[@]}"
if [ "$tests_status" != 0 ] || [ "$sanitizer_status" != 0 ]; then
    echo "Tests FAILED after $(($(date +%s) - started)) s"
    exit 1
fi
echo "All tests and sanitizer passes done in $(($(date +%s) - started)) s"
