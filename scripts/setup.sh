#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config git
          qtbase5-dev qttools5-dev-tools qttools5-dev qttranslations5-l10n
          librtmidi-dev libasound2-dev libjack-jackd2-dev jackd2 libgtest-dev googletest
          clang libclang-rt-14-dev
          xvfb xauth imagemagick dpkg-dev file ccache
          lintian desktop-file-utils appstream)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
