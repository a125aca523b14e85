#!/bin/busybox sh
# /init of the test VM: the kernel's USB-MIDI path with a MIDI gadget as the
# pedal's USB side, then the runs named in RUNS (kernel command line), each
# one update by tesk-update against tesk-pedalsim on the gadget's raw MIDI
# device. Results go to the console as "RUN name key=value" lines.
/bin/busybox --install -s /bin
export PATH=/bin LD_LIBRARY_PATH=/lib/x86_64-linux-gnu HOME=/tmp QT_QPA_PLATFORM=offscreen
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev; mkdir -p /tmp
for m in $(cat /modlist); do insmod /mods/$m || echo "INSMOD FAILED $m"; done
mount -t configfs none /sys/kernel/config
G=/sys/kernel/config/usb_gadget/g1
mkdir $G && cd $G
echo 0x1d6b > idVendor; echo 0x0104 > idProduct
mkdir strings/0x409; echo "Test" > strings/0x409/manufacturer; echo "MidiGadget" > strings/0x409/product
mkdir functions/midi.usb0; echo GadgetMidi > functions/midi.usb0/id
mkdir configs/c.1; ln -s functions/midi.usb0 configs/c.1/
ls /sys/class/udc > UDC
cd /
i=0; while [ $i -lt 100 ] && [ "$(grep -c USB-Audio /proc/asound/cards)" = 0 ]; do sleep 0.1; i=$((i+1)); done
sleep 0.5
GC=$(grep 'f_midi' /proc/asound/cards | head -1 | awk '{print $1}')
HC=$(grep 'USB-Audio' /proc/asound/cards | head -1 | awk '{print $1}')
tesk-update --list > /tmp/list.out 2>&1
cat /tmp/list.out | sed 's/^/LIST /'
# The host card's device: the output whose path is the card's raw device.
NAME=$(sed -n "s/^  \(.*\): ALSA raw MIDI hw:$HC,0,0.*/\1/p" /tmp/list.out | head -1)
echo "gadget card $GC, host card $HC, device [$NAME]"

run() { # name model program mode(raw|busy|control)
  dmesg -c > /dev/null
  rm -f /tmp/flash.bin
  tesk-pedalsim --model $2 --api raw --name hw:$GC,0,0 --flash-out /tmp/flash.bin > /tmp/sim.out 2>&1 &
  sp=$!
  i=0; while [ $i -lt 300 ] && ! grep -q ready /tmp/sim.out; do sleep 0.1; i=$((i+1)); done
  hp=""
  if [ $4 = busy ]; then seq_hold "$NAME:0" > /tmp/hold.out 2>&1 & hp=$!; sleep 1; cat /tmp/hold.out; fi
  # The control cannot complete: the time it is given only shows the overruns.
  raw=1; ut=${UT:-2400}
  [ $4 = control ] && raw=0 && ut=${CONTROL_UT:-240}
  t0=$(cut -d' ' -f1 /proc/uptime)
  ( TESK_MIDI_RAW=$raw timeout $ut tesk-update /upd/$3 --yes --in "$NAME" --out "$NAME" 2>&1
    echo $? > /tmp/rc ) | tee /tmp/upd.out | sed "s/^/$1: /"
  rc=$(cat /tmp/rc)
  t1=$(cut -d' ' -f1 /proc/uptime)
  [ -n "$hp" ] && kill $hp
  i=0; while [ $i -lt 100 ] && ! grep -q 'update ended' /tmp/sim.out; do sleep 0.1; i=$((i+1)); done
  kill $sp; wait $sp 2>/dev/null
  tail -n 4 /tmp/upd.out | tr '\r' '\n' | tail -n 4 | sed "s/^/RUN $1 out: /"
  grep 'MIDI OUT path' /tmp/upd.out | sed "s/^/RUN $1 /"
  md5=none; [ -f /tmp/flash.bin ] && md5=$(md5sum < /tmp/flash.bin | cut -d' ' -f1)
  echo "RUN $1 exit=$rc overruns=$(dmesg | grep -c -i overrun) flash=$md5 seconds=$t0..$t1"
}
# What has gone to the pedal so far, for a run that seems to stand still.
while sleep 30; do echo "SENT $(grep -m1 'Tx bytes' /proc/asound/card$HC/midi0)"; done &
for r in $(echo ${RUNS:-q2_raw} | tr , ' '); do
  case $r in
    q2_*) model=Q2; prog=tesk-updater-q2;;
    *) model=PX-30; prog=tesk-updater-px30;;
  esac
  run $r $model $prog ${r#*_}
done
echo "ALL DONE at $(cut -d' ' -f1 /proc/uptime)s uptime"
poweroff -f
