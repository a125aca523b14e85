#!/usr/bin/env bash
# Builds and runs every benchmark under build/bench, and writes their figures
# with the command that made them to docs/performance.md. Takes some
# minutes: the update benchmark runs every build at the pace of a real pedal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
out=$root/docs/performance.md
mkdir -p "$root/docs"
part=$(mktemp)
trap 'rm -f "$part"' EXIT
{
    echo "# Performance"
    echo
    echo "Figures of \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores."
    echo "Each table comes from one run; compare ratios, not seconds."
    for bench in "$build"/bench/*/bench_*; do
        [ -f "$bench" ] && [ -x "$bench" ] || continue
        name=$(basename "$bench")
        echo
        echo "## $name"
        echo
        if [ "$name" = bench_update ]; then
            echo "Before: the build's periodic poll alone (\`TESK_PERIODIC_POLL=1 $name\`)."
            echo
            TESK_PERIODIC_POLL=1 "$bench"
            echo
            echo "After: replies polled as they arrive (\`$name\`)."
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
mv "$part" "$out"
trap - EXIT
echo "wrote $out"
