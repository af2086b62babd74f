#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test.
# This is the README's test command; .ci/run calls it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

presets=(native tsan fuzz win32)
if grep -q '"name": "qemu"' CMakePresets.json; then presets+=(qemu); fi

failed=()
for p in "${presets[@]}"; do
  echo "=== preset $p: configure and build"
  start=$(date +%s)
  if ! cmake --preset "$p" >/dev/null || ! cmake --build --preset "$p" -- -k 0; then
    failed+=("$p (build)")
    continue
  fi
  echo "=== preset $p: test"
  # Two at a time (the machines have two cores); tests that must run alone
  # (the Windows display runs) say so with RUN_SERIAL.
  runner=(ctest --preset "$p" --parallel 2)
  # The Windows tests open windows: give Wine a display.
  if [ "$p" = win32 ]; then runner=(xvfb-run -a -s "-screen 0 1280x1024x24" "${runner[@]}"); fi
  if ! "${runner[@]}"; then failed+=("$p"); fi
  echo "=== preset $p: $(( $(date +%s) - start )) s"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED presets: ${failed[*]}"
  exit 1
fi
echo "All presets built and passed: ${presets[*]}"
