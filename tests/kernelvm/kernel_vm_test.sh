#!/usr/bin/env bash
# Updates through a real Linux kernel's USB-MIDI path: boots Debian 12's own
# kernel in QEMU, where a USB MIDI gadget on a virtual host controller is the
# pedal's USB side; tesk-pedalsim answers on the gadget's raw MIDI device and
# tesk-update runs against the host's card. Runs Q2 and PX-30 on the raw
# path and on the paced sequencer fallback (the raw device held by another
# program), and a Q2 control on the whole-message sequencer path, which must
# fail. Installs what it needs; exit 77 (skipped) without QEMU.
#
#   tests/kernelvm/kernel_vm_test.sh BUILD_DIR EXPECTED_FLASH_TOOL [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
expected_flash=$(realpath "$2")
runs=${3:-q2_raw,px30_raw,q2_busy,px30_busy,q2_control}
work=${KERNEL_VM_DIR:-$build/kernel-vm}
command -v qemu-system-x86_64 > /dev/null || { echo "no qemu-system-x86_64: skipped"; exit 77; }

packages=(busybox-static kmod cpio gcc libasound2-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's kernel, unpacked here; nothing goes to /boot.
mkdir -p "$work"
cd "$work"
if ! ls kpkg/boot/vmlinuz-* > /dev/null 2>&1; then
    pkg=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-6/{print $2; exit}')
    ls "${pkg}"_*.deb > /dev/null 2>&1 || apt-get download "$pkg"
    rm -rf kpkg && mkdir kpkg && dpkg-deb -x "${pkg}"_*.deb kpkg
    /sbin/depmod -b "$work/kpkg" "$(ls kpkg/lib/modules)"
fi
kv=$(ls kpkg/lib/modules)

gcc -O2 -Wall -o seq_hold "$here/seq_hold.c" -lasound
root=$work/rootfs
rm -rf "$root"
mkdir -p "$root"/{bin,mods,proc,sys,dev,tmp,upd,usr/share/alsa,lib64,lib/x86_64-linux-gnu}
cp /bin/busybox seq_hold "$build/updater/cli/tesk-update" \
   "$build/tools/pedalsim/program/tesk-pedalsim" "$root/bin/"
cp "$build/bin/tesk-updater-q2" "$build/bin/tesk-updater-px30" "$root/upd/"
for f in $(ldd "$root/bin/tesk-update" "$root/bin/tesk-pedalsim" seq_hold |
           grep '=>\|ld-linux' | grep -o '/[^ ]*' | sort -u); do
    cp -L "$f" "$root$f"
done
cp -r /usr/share/alsa/alsa.conf /usr/share/alsa/cards /usr/share/alsa/pcm "$root/usr/share/alsa/"
: > "$root/modlist"
for t in dummy_hcd usb_f_midi snd-usb-audio snd-seq-midi; do
    /sbin/modprobe -d "$work/kpkg" -S "$kv" --show-depends $t | awk '$1=="insmod"{print $2}'
done | awk '!seen[$0]++' | while read -r m; do
    cp "$m" "$root/mods/"
    basename "$m" >> "$root/modlist"
done
cp "$here/vm_init.sh" "$root/init"
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) > initrd.gz

"$expected_flash" "$build/bin/tesk-updater-q2" expected-q2.bin
"$expected_flash" "$build/bin/tesk-updater-px30" expected-px30.bin
declare -A expected=([q2]=$(md5sum < expected-q2.bin | cut -d' ' -f1)
                     [px30]=$(md5sum < expected-px30.bin | cut -d' ' -f1))

echo "booting the VM for: $runs"
timeout "${VM_TIMEOUT:-5400}" qemu-system-x86_64 -accel tcg -m 1024M -smp 1 -nographic -no-reboot \
    -kernel kpkg/boot/vmlinuz-* -initrd initrd.gz \
    -append "console=ttyS0 rdinit=/init panic=-1 loglevel=4 RUNS=$runs" > vm.log 2>&1 || true
grep -E '^(RUN|LIST|SENT|gadget|ALL DONE|INSMOD)' vm.log | tr -d '\r'

failed=0
for r in $(echo "$runs" | tr , ' '); do
    line=$(tr -d '\r' < vm.log | grep "^RUN $r exit=" || true)
    path=$(tr -d '\r' < vm.log | grep "^RUN $r MIDI OUT path: " | head -1 || true)
    exit_status=$(sed -n 's/.* exit=\([0-9]*\).*/\1/p' <<< "$line")
    overruns=$(sed -n 's/.* overruns=\([0-9]*\).*/\1/p' <<< "$line")
    flash=$(sed -n 's/.* flash=\([0-9a-f]*\|none\).*/\1/p' <<< "$line")
    case $r in
        *_control)
            ok=$([ -n "$line" ] && [ "$exit_status" != 0 ] && [ "${overruns:-0}" -gt 0 ] && echo yes || echo no) ;;
        *)
            want="ALSA raw MIDI"
            [[ $r == *_busy ]] && want="ALSA sequencer"
            ok=$([ "$exit_status" = 0 ] && [ "$overruns" = 0 ] &&
                 [ "$flash" = "${expected[${r%%_*}]}" ] && [[ $path == *"$want"* ]] && echo yes || echo no) ;;
    esac
    echo "$r: exit=$exit_status overruns=$overruns flash=$flash ${path#RUN $r } -> $ok"
    [ "$ok" = yes ] || failed=1
done
exit $failed
