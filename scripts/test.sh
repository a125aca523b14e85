#!/usr/bin/env bash
# Builds everything and runs every test, then the sanitizer passes (beside the
# kernel VM test where QEMU is), and ends with the time each phase took.
# Arguments go to every cmake configure (CI gives -DTESK_WERROR=ON).
#   scripts/test.sh [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
started=$(date +%s)
. "$root/scripts/phases.sh"
"$root/scripts/build.sh" "$@"
phase_done "build"

cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE kernel_vm
phase_done "tests"

# Updates through a real kernel's USB-MIDI path, in QEMU: some minutes on one
# core, and only where QEMU is installed. The sanitizer passes take the other
# core meanwhile, at a lower priority. The main tests above run alone: their
# real-time MIDI falls behind beside a busy build, even a niced one.
vm_status=0
sanitizer_status=0
if command -v qemu-system-x86_64 > /dev/null; then
    sanitizer_log=$(mktemp)
    trap 'rm -f "$sanitizer_log"' EXIT
    nice -n 10 "$root/scripts/sanitizer_passes.sh" "$@" >"$sanitizer_log" 2>&1 &
    sanitizer_pid=$!
    ctest --output-on-failure -L kernel_vm || vm_status=$?
    phase_done "kernel VM tests"
    wait "$sanitizer_pid" || sanitizer_status=$?
    phase_done "sanitizer passes (rest)"
    cat "$sanitizer_log"
else
    "$root/scripts/sanitizer_passes.sh" "$@" || sanitizer_status=$?
    phase_done "sanitizer passes"
fi
printf '%s\n' "${phases[@]}"
if [ "$vm_status" != 0 ] || [ "$sanitizer_status" != 0 ]; then
    echo "Tests FAILED after $(($(date +%s) - started)) s"
    exit 1
fi
echo "All tests and sanitizer passes done in $(($(date +%s) - started)) s"
