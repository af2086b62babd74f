#!/usr/bin/env bash
# The release data folder is checked when the build is configured: with every
# file at its length it is taken; a port library image one byte short, or a
# missing driver image, stops the configuration with a message naming it.
#   release_sizes.sh SOURCE_DIR WORK_DIR
set -u
src="$(cd "$1" && pwd)"; work="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"; mkdir -p "$work/project" "$work/data"
cat > "$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(release_sizes NONE)
include($src/src/release/release_data.cmake)
CMAKE
data="$work/data"
head -c 56814 /dev/zero > "$data/profile_store.bin"
head -c 4 /dev/zero > "$data/handshake_masks.bin"
echo ABCDEFGH1 > "$data/access_code.txt"
head -c 65536 /dev/zero > "$data/ntport.dll"
head -c 6080 /dev/zero > "$data/zntport.sys"
# The configuration's messages with CMake's line wrapping undone.
said() { tr -s ' \n' '  ' < "$work/log" | grep -qF "$1"; }
configure() { rm -rf "$work/build"; cmake -S "$work/project" -B "$work/build" -DTARVO_RELEASE_DATA_DIR="$data" >"$work/log" 2>&1; }
configure || { cat "$work/log"; fail "complete release data refused"; }
grep -q "kPortLibraryFile\[65536\]" "$work/build/generated/release/release_files.inc" || fail "library image not embedded"
grep -q "kPortDriverFile\[6080\]" "$work/build/generated/release/release_files.inc" || fail "driver image not embedded"
head -c 65535 /dev/zero > "$data/ntport.dll"
configure && fail "a 65535-byte ntport.dll was taken"
said "ntport.dll has 65535 bytes, not 65536" || { cat "$work/log"; fail "message"; }
head -c 65536 /dev/zero > "$data/ntport.dll"
rm "$data/zntport.sys"
configure && fail "release data without zntport.sys was taken"
said "zntport.sys is missing" || { cat "$work/log"; fail "message"; }
echo "release sizes: passed"
