#!/usr/bin/env bash
# Makes the guest's media: disc.iso (a small ISO 9660 disc) and disk.img (a
# 4 MiB raw hard disk). Usage: make-media.sh OUTDIR
set -euo pipefail
out=${1:?usage: make-media.sh OUTDIR}
mkdir -p "$out"
tmp=$(mktemp -d "$out/disc.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
printf 'Tarvo test disc\n' > "$tmp/README.TXT"
genisoimage -quiet -V TARVO_DISC -o "$out/disc.iso.tmp" "$tmp"
mv "$out/disc.iso.tmp" "$out/disc.iso"
truncate -s 4M "$out/disk.img"
