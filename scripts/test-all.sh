#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test.
# This is the README's test command; .ci/run calls it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

presets=(native tsan fuzz win32)
if grep -q '"name": "qemu"' CMakePresets.json; then presets+=(qemu); fi

# One preset: configure, build, test. Prints its time; fails when any step does.
runPreset() {
  local p="$1" start
  start=$(date +%s)
  echo "=== preset $p: configure and build"
  if ! cmake --preset "$p" >/dev/null || ! cmake --build --preset "$p" -- -k 0; then
    echo "=== preset $p: build FAILED"
    return 1
  fi
  echo "=== preset $p: test"
  # Two at a time (the machines have two cores); the Windows display runs
  # keep to their lanes (RESOURCE_LOCK).
  local runner=(ctest --preset "$p" --parallel 2)
  # The Windows tests open windows: give Wine a display.
  if [ "$p" = win32 ]; then runner=(xvfb-run -a -s "-screen 0 1280x1024x24" "${runner[@]}"); fi
  local rc=0
  "${runner[@]}" || rc=1
  echo "=== preset $p: $(( $(date +%s) - start )) s"
  return $rc
}

# The Windows tests mostly wait on the real clock (the display runs drive
# programs in real time), so the presets that need no display (the
# ThreadSanitizer build and the QEMU guest) build and run beside them, at a
# lower priority; their output follows at the end.
beside=()
for p in tsan qemu; do [[ " ${presets[*]} " == *" $p "* ]] && [[ " ${presets[*]} " == *" win32 "* ]] && beside+=("$p"); done

failed=()
background=""
for p in "${presets[@]}"; do
  [[ " ${beside[*]} " == *" $p "* ]] && continue
  if [ "$p" = win32 ] && [ ${#beside[@]} -gt 0 ]; then
    mkdir -p build
    (
      rc=0
      for b in "${beside[@]}"; do nice -n 10 bash -c "$(declare -f runPreset); set -uo pipefail; runPreset $b" || { echo "FAILED: $b"; rc=1; }; done
      exit $rc
    ) > build/beside-win32.log 2>&1 &
    background=$!
  fi
  runPreset "$p" || failed+=("$p")
done
if [ -n "$background" ]; then
  wait "$background" || failed+=("$(grep '^FAILED: ' build/beside-win32.log | cut -d' ' -f2 | tr '\n' ' ')")
  cat build/beside-win32.log
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED presets: ${failed[*]}"
  exit 1
fi
echo "All presets built and passed: ${presets[*]}"
