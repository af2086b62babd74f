#!/usr/bin/env bash
# The main job: builds the demo program (the program on simulated drives) and
# the package builder, fills the demo release into a copy of the program, and
# runs it in the terminal with the console's consent option: it lists the
# drives, shows from which revision to which, answers the questions, flashes
# the simulated MERU DVD RW QT-M41B from UFY1 to VUD2, verifies, and ends with
# exit code 0 and the drive listed at its new revision.
# The build is shown only when it fails (its log is build/demo/build.log); on a
# built tree the program starts within seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --minimal
build=build/demo
mkdir -p "$build"
echo "building the demo program in $build ..."
if ! {
  # Configured once; the build step configures again by itself when a CMake file changed.
  { [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF; } &&
    cmake --build "$build" --target tarvo tarvo-demo tarvo-pack tarvo-demo-image
} > "$build/build.log" 2>&1; then
  cat "$build/build.log"
  echo "demo: the build failed (log: $build/build.log)" >&2
  exit 1
fi
out="$build/demo-release"
mkdir -p "$out"
"$build/tools/demo/tarvo-demo-image" "$out/demo-image.bin" 1048576 MERU "DVD RW QT-M41B" VUD2
cp demo/release.txt "$out/release.txt"
"$build/tools/packager/tarvo-pack" build "$out/release.txt" "$build/src/main/tarvo-demo" "$out/tarvo-demo" >/dev/null
echo "=== the release filled into $out/tarvo-demo (tarvo-pack print):"
"$build/tools/packager/tarvo-pack" print "$out/tarvo-demo"
echo "=== $out/tarvo-demo --yes (no terminal: the consent option answers)"
set +e
"$out/tarvo-demo" --yes </dev/null 2>&1 | tee "$out/run.log"
rc=${PIPESTATUS[0]}
set -e
echo "=== exit code $rc"
if [ "$rc" -ne 0 ] || ! grep -qE "MERU +DVD RW QT-M41B +VUD2" "$out/run.log"; then
  echo "demo: the simulated update did not end as expected" >&2
  exit 1
fi
echo "demo: the simulated drive now reports VUD2"
