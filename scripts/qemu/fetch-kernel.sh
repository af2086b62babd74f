#!/usr/bin/env bash
# Fetches Debian's kernel for the QEMU guest and keeps what the guest needs:
#   OUTDIR/vmlinuz and OUTDIR/modules/<name>.ko in load order (OUTDIR/modules/order),
#   and OUTDIR/vmlinux, the uncompressed kernel, which QEMU starts directly through
#   its PVH entry: under software emulation that halves the boot's CPU time (the
#   XZ decompression of the bzImage alone costs seconds).
# The .deb is downloaded once with apt-get and cached in OUTDIR/deb, so a rebuild
# does not fetch again. Usage: fetch-kernel.sh OUTDIR
set -euo pipefail
out=${1:?usage: fetch-kernel.sh OUTDIR}
# The drivers of the guest's IDE CD-ROMs, in dependency order.
modules=(scsi_common scsi_mod cdrom sr_mod sg libata ata_piix)

if [ -f "$out/vmlinuz" ] && [ -f "$out/modules/order" ]; then
  touch "$out/vmlinuz" "$out/modules/order"  # up to date for the build tool
  exit 0
fi
mkdir -p "$out/deb"
deb=$(ls "$out"/deb/linux-image-*.deb 2>/dev/null | head -n1 || true)
if [ -z "$deb" ]; then
  # linux-image-amd64 is a meta package: download the versioned image it names.
  image_package() { apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/{print $2; exit}'; }
  pkg=$(image_package)
  if [ -z "$pkg" ] && [ "$(id -u)" = 0 ]; then
    apt-get update -qq >&2 || true
    pkg=$(image_package)
  fi
  if [ -z "$pkg" ]; then
    echo "fetch-kernel: apt does not know linux-image-amd64 (run apt-get update)" >&2
    exit 1
  fi
  (cd "$out/deb" && apt-get download -q "$pkg" 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2) || true
  deb=$(ls "$out"/deb/linux-image-*.deb 2>/dev/null | head -n1 || true)
  [ -n "$deb" ] || { echo "fetch-kernel: could not download $pkg" >&2; exit 1; }
fi

tmp=$(mktemp -d "$out/unpack.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
kdir=$(ls -d "$tmp"/lib/modules/* | head -n1)
rm -rf "$out/modules"; mkdir -p "$out/modules"
: > "$out/modules/order.tmp"
for m in "${modules[@]}"; do
  f=$(find "$kdir" -name "$m.ko" -o -name "$m.ko.xz" | head -n1)
  if [ -z "$f" ]; then
    # Built into this kernel: nothing to load.
    if grep -q "/$m.ko" "$kdir/modules.builtin" 2>/dev/null; then continue; fi
    echo "fetch-kernel: module $m missing from $(basename "$deb")" >&2
    exit 1
  fi
  case "$f" in *.xz) xz -dc "$f" > "$out/modules/$m.ko" ;; *) cp "$f" "$out/modules/$m.ko" ;; esac
  echo "$m" >> "$out/modules/order.tmp"
done
cp "$(ls "$tmp"/boot/vmlinuz-* | head -n1)" "$out/vmlinuz.tmp"
# The bzImage carries the kernel as one XZ stream; without xz the guest boots
# the bzImage instead.
rm -f "$out/vmlinux"
off=$(LC_ALL=C grep -obUa $'\xfd7zXZ' "$out/vmlinuz.tmp" | head -n1 | cut -d: -f1 || true)
if [ -n "$off" ] && command -v xz >/dev/null &&
   { tail -c +$((off + 1)) "$out/vmlinuz.tmp" || true; } | xz -dc --single-stream > "$out/vmlinux.tmp" 2>/dev/null; then
  mv "$out/vmlinux.tmp" "$out/vmlinux"
else
  rm -f "$out/vmlinux.tmp"
  echo "fetch-kernel: no uncompressed kernel (xz missing?); the guest boots the bzImage" >&2
fi
basename "$kdir" > "$out/version"
mv "$out/vmlinuz.tmp" "$out/vmlinuz"
mv "$out/modules/order.tmp" "$out/modules/order"
