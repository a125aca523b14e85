#!/usr/bin/env bash
# The .deb as scripts/package.sh builds it: named after the project and the
# version, dependencies computed from the binaries, the installed tree inside.
#   deb_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d /tmp/tesk-deb-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$tmp" >/dev/null)
debs=("$tmp"/tesk-pedal-tools_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no tesk-pedal-tools_${version}_<arch>.deb in: $(ls "$tmp")"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt5widgets5 librtmidi libc6 libstdc++6; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb -c "$deb")
for entry in ./usr/bin/stompset ./usr/bin/tesk-update ./usr/bin/tesk-updater-px30 \
    ./usr/bin/tesk-updater-q1p ./usr/bin/tesk_demodata ./usr/bin/tesk-write-updater \
    ./usr/bin/tesk-flashfs ./usr/bin/tesk-pedalsim \
    ./usr/share/applications/stompset.desktop \
    ./usr/share/metainfo/org.example.tesk.stompset.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/stompset.png \
    ./usr/share/icons/hicolor/256x256/apps/stompset.png \
    "./usr/share/tesk-pedal-tools/templates/TESK Q2.ex_ -> ../../../bin/tesk-updater-q2" \
    ./usr/share/man/man1/tesk-update.1.gz ./usr/share/man/man1/tesk-flashfs.1.gz \
    "./usr/share/man/man1/tesk-updater-q2.1.gz -> tesk-updater.1.gz" \
    ./usr/share/doc/tesk-pedal-tools/copyright ./usr/share/doc/tesk-pedal-tools/changelog.gz; do
    grep -qF -- " $entry" <<<"$contents" || fail "$entry missing from the package"
done
# Nothing of the build or the tests slips in.
if grep -E "test_|gtest|/build/|\.a$" <<<"$contents"; then
    fail "the package carries build or test files"
fi

# The packed updaters keep their images (stripping would cut them off).
dpkg-deb -x "$deb" "$tmp/root"
cmp -s "$tmp/root/usr/bin/tesk-updater-px10" "$build/bin/tesk-updater-px10" ||
    fail "tesk-updater-px10 differs from the build's"

# What a Debian maintainer would run; each tool only where it is installed
# (scripts/setup.sh installs them).
if command -v lintian >/dev/null; then
    report=$(lintian --pedantic --no-cfg "$deb" 2>&1) || true
    if grep -E "^[EW]: " <<<"$report"; then fail "lintian reports errors or warnings"; fi
    echo "lintian --pedantic: no error or warning"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$tmp/root/usr/share/applications/stompset.desktop" ||
        fail "desktop-file-validate refuses stompset.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net \
        "$tmp/root/usr/share/metainfo/org.example.tesk.stompset.metainfo.xml" ||
        fail "appstreamcli refuses the metainfo"
fi
echo "package OK: $(basename "$deb")"
