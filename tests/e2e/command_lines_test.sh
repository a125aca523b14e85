#!/usr/bin/env bash
# One table of command lines × programs: --help on standard output with exit
# status 0; --version as "NAME (tesk-pedal-tools) VERSION"; an unknown option,
# a missing value or a stray argument as one line on standard error that ends
# in "(see --help)", exit status 2, nothing on standard output and nothing
# written.
#   command_lines_test.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
tmp=$(mktemp -d /tmp/tesk-command-lines-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp HOME=$tmp PATH=/usr/bin:/bin
cd "$tmp" || exit 1

# The two usage errors that depend on the program's own options.
declare -A missing_value=([stompset]="--data" [tesk-update]="--in" [tesk-flashfs]="check"
    [tesk-write-updater]="--dir" [tesk_demodata]="--out" [tesk-pedalsim]="--model")
declare -A stray_argument=([stompset]="stray" [tesk-update]="a.exe b.exe"
    [tesk-flashfs]="check a.img stray" [tesk-write-updater]="a.lst b.lst"
    [tesk_demodata]="--out $tmp/out stray" [tesk-pedalsim]="--model PX-30 stray")

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for program in "$@"; do
    name=$(basename "$program")
    [ -n "${missing_value[$name]:-}" ] || { fail "$name: no row in the table"; continue; }
    for case in help version unknown missing stray; do
        case $case in
        help) arguments=(--help) ;;
        version) arguments=(--version) ;;
        unknown) arguments=(--no-such-option) ;;
        missing) read -ra arguments <<<"${missing_value[$name]}" ;;
        stray) read -ra arguments <<<"${stray_argument[$name]}" ;;
        esac
        timeout 30 "$program" "${arguments[@]}" >"$tmp/stdout" 2>"$tmp/stderr"
        status=$?
        out=$(cat "$tmp/stdout")
        err=$(cat "$tmp/stderr")
        what="$name ${arguments[*]}"
        case $case in
        help)
            [ $status -eq 0 ] || fail "$what: exit status $status"
            [ -n "$out" ] || fail "$what: nothing on standard output"
            [ -z "$err" ] || fail "$what: standard error: $err"
            ;;
        version)
            [ $status -eq 0 ] || fail "$what: exit status $status"
            [ "$out" == "$name (tesk-pedal-tools) $version" ] || fail "$what: \"$out\""
            [ -z "$err" ] || fail "$what: standard error: $err"
            ;;
        *)
            [ $status -eq 2 ] || fail "$what: exit status $status, not 2"
            [ -z "$out" ] || fail "$what: standard output: $out"
            [ "$(wc -l <"$tmp/stderr")" -eq 1 ] || fail "$what: not one line: $err"
            [[ $err == "$name: "*" (see --help)" ]] || fail "$what: \"$err\""
            ;;
        esac
    done
done
leftovers=$(ls -A "$tmp" | grep -vxE "stdout|stderr|runtime-root|\.config|\.local" || true)
[ -z "$leftovers" ] || fail "usage errors wrote: $leftovers"
[ $failures -eq 0 ] && echo "command lines OK: $# programs"
exit $((failures > 0))
