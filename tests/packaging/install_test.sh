#!/usr/bin/env bash
# The tree of `cmake --install` into a temporary prefix runs on its own:
# every program answers --version, the templates lead to the installed
# updaters, and Stompset finds its data folder or says how to make one.
#   install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d /tmp/tesk-install-XXXXXX)
stompset_pid=
cleanup() {
    [ -n "$stompset_pid" ] && kill "$stompset_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
bin=$tmp/usr/bin
share=$tmp/usr/share
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp

for program in stompset tesk-update tesk-flashfs tesk-write-updater tesk_demodata tesk-pedalsim; do
    out=$("$bin/$program" --version) || fail "$program --version"
    [[ $out == *"$version"* ]] || fail "$program --version says \"$out\""
    "$bin/$program" --help >/dev/null || fail "$program --help"
done

for model in PX-30 PX-20 PX-10 Q2 Q2P Q1 Q1P; do
    suffix=$(echo "$model" | tr -d - | tr '[:upper:]' '[:lower:]')
    template="$share/tesk-pedal-tools/templates/TESK $model.ex_"
    cmp -s "$template" "$build/bin/tesk-updater-$suffix" || fail "template $model"
    cmp -s "$bin/tesk-updater-$suffix" "$build/bin/tesk-updater-$suffix" ||
        fail "tesk-updater-$suffix changed on install"
done
for size in 16 32 48 64 128 256; do
    file "$share/icons/hicolor/${size}x$size/apps/stompset.png" | grep -q "$size x $size" ||
        fail "icon $size"
done
# A page for every program in bin/; the updaters share one.
for program in "$bin"/*; do
    page=$share/man/man1/$(basename "$program").1.gz
    zgrep -q "$version" "$page" || fail "no man page $page"
done
grep -qx "Exec=stompset" "$share/applications/stompset.desktop" || fail "desktop entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$share/applications/stompset.desktop" || fail "desktop entry invalid"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$share/metainfo/org.example.tesk.stompset.metainfo.xml" ||
        fail "metainfo invalid"
fi

# Started from an empty folder on a data folder made with the installed tools.
mkdir "$tmp/empty" "$tmp/xdg"
"$bin/tesk_demodata" --out "$tmp/data" --templates "$share/tesk-pedal-tools/templates" \
    >/dev/null
cd "$tmp/empty"
"$bin/stompset" --data "$tmp/data" 2>"$tmp/stompset.err" &
stompset_pid=$!
for _ in $(seq 50); do
    [ "$(readlink "/proc/$stompset_pid/cwd" 2>/dev/null)" == "$tmp/data" ] && break
    kill -0 "$stompset_pid" 2>/dev/null || fail "stompset --data ended: $(cat "$tmp/stompset.err")"
    sleep 0.2
done
[ "$(readlink "/proc/$stompset_pid/cwd")" == "$tmp/data" ] || fail "stompset not in its data folder"
kill "$stompset_pid"
wait "$stompset_pid" 2>/dev/null || true
stompset_pid=

# As the desktop entry starts it, where there is no data folder.
XDG_DATA_HOME=$tmp/xdg "$bin/stompset" 2>"$tmp/stompset.err" &
stompset_pid=$!
for _ in $(seq 50); do
    grep -q "tesk_demodata" "$tmp/stompset.err" && break
    sleep 0.2
done
message=$(cat "$tmp/stompset.err")
for expected in "No effect catalogue found" "    $tmp/empty" "    $tmp/xdg/stompset" \
    "tesk_demodata --out \"$tmp/xdg/stompset\" --templates \"$share/tesk-pedal-tools/templates\""; do
    [[ $message == *"$expected"* ]] || fail "no \"$expected\" in: $message"
done
[ -z "$(ls -A "$tmp/empty")" ] || fail "stompset wrote into a folder it does not use"
echo "install tree OK"
