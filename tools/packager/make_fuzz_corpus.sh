#!/bin/sh
# Rebuilds the kept seed corpus of the package fuzz target (fuzz/corpus/package)
# with tarvo-pack: a few valid packages and a few malformed ones, each cut to
# the parameter block, the key tables and the first 4 KiB of the image area
# (the fuzz target pads its input with zeros to the package size).
#   tools/packager/make_fuzz_corpus.sh BUILD_DIR
# BUILD_DIR is a native build with tarvo-pack and native_packager_tests built;
# the test executable serves as the file that holds a region.
set -eu
build=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
pack=$build/tools/packager/tarvo-pack
host=$build/tests/native/packager/native_packager_tests
out=$src/fuzz/corpus/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

head -c 70000 /dev/zero | tr '\0' '\132' > "$work/a.bin"
head -c 3000 /dev/zero | tr '\0' '\245' > "$work/b.bin"
head -c 1024 /dev/zero | tr '\0' '\033' > "$work/key.bin"

cut_region() {  # file name
  off=$("$pack" print "$1" | sed -n 's/^region_offset=0x//p')
  dd if="$1" of="$out/$2" bs=1 skip=$((0x$off)) count=$((0x1828 + 4096)) status=none
}

common='caption=Firmware Update
model_name=MERU DVD RW QT-M41B
group.1.new_fw=VUD2
group.1.image=a.bin
group.1.record.1=UFY!|UFY~|MERU|DVD RW QT-M41B
group.1.record.2=000!|000~|DVDRW|BOOT'

printf '%s\noptions=00011010011001101011000000000000\n' "$common" > "$work/one.txt"
printf '%s\nhandshake=1\noptions=62011010012001101011000000000000\ngroup.2.new_fw=AB12.XY\ngroup.2.image=b.bin\ngroup.2.store=plain\ngroup.2.key_file=key.bin\ngroup.2.record.1=AB12.XA|AB12.XZ||\n' "$common" > "$work/two.txt"
printf 'caption=光碟機韌體更新\nmodel_name=光碟機\noptions=01011010011001101011000000000000\ngroup.1.new_fw=\377\200AB\ngroup.1.image=b.bin\ngroup.1.start=4191304\n' > "$work/cp950.txt"
for d in one two cp950; do
  "$pack" build "$work/$d.txt" "$host" "$work/$d.pkg" > /dev/null
  cut_region "$work/$d.pkg" "valid-$d"
done

# Malformed: patch bytes of a valid package.
patch() {  # name offset text
  cp "$out/valid-one" "$out/$1"
  printf '%s' "$3" | dd of="$out/$1" bs=1 seek=$(($2)) conv=notrunc status=none
}
patch bad-option-letter 0x71B+4 x
patch bad-mode-9 0x71B 9
patch bad-image-count-7 0x71B+10 7
patch bad-transfer-size 0x0EE 0abc
patch bad-image-past-area 0x747 4194300
patch bad-no-nul-caption 0x031 "$(head -c 64 /dev/zero | tr '\0' C)"
patch bad-long-revision 0x112 ABCDEFGHIJKLMNOP
ls "$out"
