#!/usr/bin/env bash
# The main job: builds the program and the package builder, fills the demo
# release into a copy of the program and prints the package it now carries.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --minimal
build=build/demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF >/dev/null
cmake --build "$build" --target tarvo tarvo-pack tarvo-demo-image
out="$build/demo-release"
mkdir -p "$out"
"$build/tools/demo/tarvo-demo-image" "$out/demo-image.bin" 1048576 MERU "DVD RW QT-M41B" VUD2
cp demo/release.txt "$out/release.txt"
"$build/tools/packager/tarvo-pack" build "$out/release.txt" "$build/src/main/tarvo" "$out/tarvo-demo"
echo "=== package of $out/tarvo-demo"
"$build/tools/packager/tarvo-pack" print "$out/tarvo-demo"
