#!/usr/bin/env bash
# Builds and runs every benchmark under build/bench, and writes the whole of
# docs/performance.md: what each measures, the command and its figures. Takes
# some minutes: the update benchmark runs every build at the pace of a real
# pedal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh" --target bench_stompset_startup bench_update bench_write_effects
out=$root/docs/performance.md
part=$(mktemp "$out.XXXXXX")
trap 'rm -f "$part"' EXIT

# What a reader needs to read the figures of one benchmark.
describe() {
    case $1 in
    bench_stompset_startup)
        echo "Stompset's start-up and one filter refresh for 225 and 10,000 effects, against"
        echo "an empty main window holding an empty table. Each figure is the median of"
        echo "three fresh processes, each measuring its first window." ;;
    bench_update)
        echo "A complete update of every build against a pedal simulated at the pace of a"
        echo "real link and flash (\"slow\": 75,000 B/s; \"fast\": 825,000 B/s; 30 ms per"
        echo "4 KiB sector erase, 0.7 ms per 256-byte page), in process and over JACK."
        echo "\"pedal s\" is the time the simulated pedal accounts for; the ratio is what"
        echo "the updater adds. \`tesk-update\` runs the same update as the dialog's engine."
        echo "The Q builds' verify pass is set beside the link's time for its reads." ;;
    bench_write_effects)
        echo "One Write Effects for a Q2 image filled with the demo catalogue and drum"
        echo "samples, against a plain copy of the template file: the ratio matters." ;;
    esac
}

{
    echo "# Performance"
    echo
    echo "Written by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores."
    echo "Each table comes from one run; compare ratios, not seconds."
    for bench in "$build"/bench/*/bench_*; do
        [ -f "$bench" ] && [ -x "$bench" ] || continue
        name=$(basename "$bench")
        echo
        echo "## $name"
        echo
        describe "$name"
        echo
        if [ "$name" = bench_update ]; then
            echo "\`$name\`:"
            echo
            "$bench"
        else
            echo "\`QT_QPA_PLATFORM=offscreen $name\`:"
            echo
            echo '```'
            QT_QPA_PLATFORM=offscreen "$bench"
            echo '```'
        fi
    done
} >"$part"
chmod 644 "$part"
mv "$part" "$out"
trap - EXIT
echo "wrote $out"
