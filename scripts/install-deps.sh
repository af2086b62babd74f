#!/usr/bin/env bash
# Installs everything the builds and tests need on a fresh Debian 12 machine.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
      g++-mingw-w64-i686 wine wine32:i386 xvfb xauth xdotool
      fonts-wine fonts-liberation fonts-wqy-microhei fonts-ipafont-gothic imagemagick
      qemu-system-x86 busybox-static genisoimage cpio xz-utils)
# --minimal: only what the native build needs (the main job).
if [ "${1:-}" = "--minimal" ]; then pkgs=(cmake ninja-build g++); fi
if [ "${1:-}" != "--minimal" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
fi
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
