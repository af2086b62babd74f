#!/usr/bin/env bash
# Boots the test guest under QEMU (software emulation) and passes when the test
# program inside it passes. The machine: a hard disk (primary master), an empty
# CD-ROM (primary slave), a CD-ROM with a disc (secondary master). The serial
# console is shown and kept in the log; the guest leaves through isa-debug-exit.
# With --empty-secondary the secondary channel has no device at all (the
# machine of the empty-channel checks): one CD-ROM, the primary slave.
# Usage: run-guest.sh --kernel DIR --initrd FILE --media DIR [--timeout SECONDS]
#                     [--log FILE] [--guest-args A,B,...] [--empty-secondary]
set -uo pipefail
kernel= initrd= media= timeout_s=120 log= guest_args= empty_secondary=
while [ $# -gt 0 ]; do
  case "$1" in
    --kernel) kernel=$2; shift 2 ;;
    --initrd) initrd=$2; shift 2 ;;
    --media) media=$2; shift 2 ;;
    --timeout) timeout_s=$2; shift 2 ;;
    --log) log=$2; shift 2 ;;
    --guest-args) guest_args=$2; shift 2 ;;
    --empty-secondary) empty_secondary=1; shift ;;
    *) echo "run-guest: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -f "$kernel/vmlinuz" ] && [ -f "$initrd" ] && [ -f "$media/disc.iso" ] && [ -f "$media/disk.img" ] || {
  echo "run-guest: missing kernel, initramfs or media (build the qemu_guest target)" >&2; exit 2; }
qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || { echo "run-guest: qemu-system-x86_64 is not installed" >&2; exit 2; }

# A directory of our own, so that several runs can go in parallel.
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-qemu.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -n "$log" ] || log=$work/serial.log
mkdir -p "$(dirname "$log")"

secondary=(-drive if=none,id=cd1,media=cdrom,file="$media/disc.iso",format=raw,readonly=on
           -device ide-cd,drive=cd1,bus=ide.1,unit=0)
machine="tarvo.cdroms=2"
if [ -n "$empty_secondary" ]; then
  secondary=()
  machine="tarvo.cdroms=1 tarvo.machine=empty-secondary"
fi
append="console=ttyS0 panic=-1 quiet loglevel=3 rdinit=/init $machine"
[ -z "$guest_args" ] || append="$append tarvo.args=$guest_args"

# The uncompressed kernel (PVH entry) boots in half the CPU time of the bzImage.
image=$kernel/vmlinuz
[ -f "$kernel/vmlinux" ] && image=$kernel/vmlinux

start=$(date +%s.%N)
timeout --kill-after=5 "$timeout_s" "$qemu" \
  -machine pc,accel=tcg -m 256 -smp 1 \
  -nodefaults -nographic -serial stdio -monitor none -no-reboot \
  -kernel "$image" -initrd "$initrd" -append "$append" \
  -drive if=none,id=hd0,file="$media/disk.img",format=raw,snapshot=on \
  -device ide-hd,drive=hd0,bus=ide.0,unit=0 \
  -drive if=none,id=cd0,media=cdrom \
  -device ide-cd,drive=cd0,bus=ide.0,unit=1 \
  "${secondary[@]}" \
  -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
  </dev/null 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
end=$(date +%s.%N)
secs=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.1f", b - a}')

# isa-debug-exit: the guest's value v leaves QEMU with (v << 1) | 1.
case $rc in
  1) echo "run-guest: guest tests passed in $secs s (boot to result)"; exit 0 ;;
  124|137) echo "run-guest: guest did not finish within $timeout_s s" ;;
  0) echo "run-guest: guest stopped without a result (panic or power-off) after $secs s" ;;
  *) if [ $((rc & 1)) = 1 ]; then
       echo "run-guest: guest tests failed with exit code $((rc >> 1)) after $secs s"
     else
       echo "run-guest: qemu failed with exit code $rc after $secs s"
     fi ;;
esac
exit 1
