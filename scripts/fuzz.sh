#!/usr/bin/env bash
# Runs every fuzz target of the build for RUNS executions each (default
# 1,000,000) and prints one line of figures per target.
# Usage: scripts/fuzz.sh [RUNS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${1:-1000000}
shift || true
fuzz=$build/tests/fuzz
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(flashfs effect_list seven_bit poll_replies resource_table template catalog
                                      list_file)
status=0
for t in "${targets[@]}"; do
    seeds=("$build/tests/fuzz/fuzz_seeds" "$t")
    [ "$t" = flashfs ] && seeds=("$build/tests/fuzz/flashfs_make_seeds")
    log=$fuzz/long_$t.log
    start=$(date +%s)
    if "$root/tests/fuzz/run_fuzz.sh" "$fuzz/${t}_fuzzer" "$fuzz/long_$t" "${runs}runs" \
        "${seeds[@]}" >"$log" 2>&1; then result="no finding"; else result="FINDING (see $log)"; status=1; fi
    seconds=$(($(date +%s) - start))
    executed=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: //p' "$log")
    printf '%-15s %9s executions %7s exec/s %5s s  %s\n' "$t" "${executed:-?}" "${speed:-?}" \
        "$seconds" "$result"
done
exit $status
