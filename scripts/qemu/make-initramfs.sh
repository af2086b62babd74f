#!/usr/bin/env bash
# Packs the guest's initramfs (cpio newc, gzip): busybox, the kernel modules of
# fetch-kernel.sh, /init, the exit helper and the static test program.
# Usage: make-initramfs.sh OUT.cpio.gz KERNELDIR TEST-PROGRAM EXIT-HELPER
set -euo pipefail
out=${1:?}; kernel=${2:?}; program=${3:?}; helper=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
busybox=$(command -v busybox || true)
[ -n "$busybox" ] || { echo "make-initramfs: busybox-static is not installed" >&2; exit 1; }
if ! file -L "$busybox" 2>/dev/null | grep -q 'statically linked' && ldd "$busybox" >/dev/null 2>&1; then
  echo "make-initramfs: $busybox is not static (install busybox-static)" >&2; exit 1
fi
root=$(mktemp -d "${out}.root.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules}
cp "$busybox" "$root/bin/busybox"
cp "$here/init" "$root/init"
cp "$kernel"/modules/*.ko "$kernel/modules/order" "$root/lib/modules/"
cp "$program" "$root/tarvo-guest-tests"
cp "$helper" "$root/bin/guest-exit"
chmod 755 "$root/init" "$root/bin/busybox" "$root/tarvo-guest-tests" "$root/bin/guest-exit"
(cd "$root" && find . -mindepth 1 | LC_ALL=C sort | cpio -o -H newc --quiet -R 0:0) | gzip -1 > "$out.tmp"
mv "$out.tmp" "$out"
