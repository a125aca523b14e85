#!/usr/bin/env bash
# One fuzz run: fresh seeds, then the fuzzer until the limit.
# Usage: run_fuzz.sh FUZZER WORK_FOLDER LIMIT SEED_COMMAND...
# LIMIT is seconds, or a number of executions when it ends in "runs"
# (1000000runs). The seed command gets the seed folder as its last argument.
set -euo pipefail
fuzzer=$1 work=$2 limit=$3
shift 3
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus"
"$@" "$work/seeds"
# Targets that write files per input do it in memory where the machine allows.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
case $limit in
*runs) stop=(-runs="${limit%runs}") ;;
*) stop=(-max_total_time="$limit") ;;
esac
# No leak check per input: Qt's caches leave memory allocated after every
# input, and each check then scans the whole heap (a hundredfold slowdown).
# Leaks are the sanitizer pass of the unit tests' to find.
exec "$fuzzer" "${stop[@]}" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$work/seeds"
