#!/usr/bin/env bash
# Builds Stompset, the demo data generator and the updater templates (not the
# tests), writes the demo data folder under the build tree when it is missing,
# and starts Stompset there, maximised. Without a display it runs under
# xvfb-run (or say so when that is not installed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh" --target stompset tesk_demodata updater_templates

demo="$build/demo"
templates=${TESK_TEMPLATES:-$build/templates}
if [ ! -f "$demo/files/effects_settings.csv" ]; then
    # The catalogue is written last: without it the folder is an interrupted run's.
    args=(--out "$demo" --force)
    [ -d "$templates" ] && args+=(--templates "$templates")
    "$build/tools/demodata/tesk_demodata" "${args[@]}"
fi
# The templates are build products: a demo folder made before they existed, or
# from an older build, gets the current ones.
if [ -d "$templates" ]; then
    for template in "$templates"/TESK\ *.ex_; do
        if [ -f "$template" ]; then cp -u "$template" "$demo/files/source/"; fi
    done
fi

cd "$demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null; then
        echo "run.sh: no display (DISPLAY is not set) and xvfb-run is not installed" >&2
        exit 1
    fi
    echo "run.sh: no display; starting Stompset under xvfb-run" >&2
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/stompset/app/stompset"
fi
exec "$build/stompset/app/stompset"
