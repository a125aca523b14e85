# shellcheck shell=bash
# Sourced by the test scripts: phase_done NAME records the seconds since the
# previous phase ended (or since this file was sourced) under NAME in phases.
phase_start=$(date +%s)
phases=()
phase_done() {
    local now
    now=$(date +%s)
    phases+=("$(printf '%-22s %5d s' "$1" $((now - phase_start)))")
    phase_start=$now
}
