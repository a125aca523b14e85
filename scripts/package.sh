#!/usr/bin/env bash
# Builds, then writes the Debian package to build/packages/ (or
# $BUILD_DIR/packages/); its dependencies come from the binaries.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
cd "$build"
cpack -G DEB -B "$build/packages" >/dev/null
ls "$build"/packages/*.deb
