#!/usr/bin/env bash
# Short fuzz run: fresh seeds, then the fuzzer for SECONDS.
# Usage: run_fuzz.sh FUZZER MAKE_SEEDS WORK_FOLDER SECONDS
set -euo pipefail
fuzzer=$1 make_seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus"
"$make_seeds" "$work/seeds"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$work/seeds"
