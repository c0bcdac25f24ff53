#!/usr/bin/env bash
# The Windows test kit as a Windows user runs it: build/windows/<kit>.zip unpacked
# into a fresh folder and its run-tests.cmd run by Wine's cmd, on the display and
# in the prefix of a Wine session like ctest's (scripts/wine-session.sh), which it
# stops afterwards. Passes when the kit passed the same programs as ctest's
# Windows run and skipped the same (tests/kit/CheckKitRun.cmake), which it reads
# from ctest's results: scripts/test.sh has ctest write them to
#   build/windows/ctest-windows.xml   (ctest --preset windows --output-junit <that file>)
# Needs the windows build and builds the kit itself.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=build/windows
jobs="${ROZAZIDI_JOBS:-$(nproc)}"
results="$PWD/$build/ctest-windows.xml"
if [ ! -f "$results" ]; then
  echo "test-kit: no results of ctest's Windows run ($results):" >&2
  echo "  ctest --preset windows --output-junit $results" >&2
  exit 2
fi

cmake --build --preset windows -j "$jobs" --target testkit
kit_zip=$(ls "$build"/rozaZIDI-tests-*-win64.zip)
kit_name=$(basename "$kit_zip" .zip)
run_dir="$build/testkit-run"
rm -rf "$run_dir"
mkdir -p "$run_dir"
(cd "$run_dir" && cmake -E tar xf "../$(basename "$kit_zip")")

trap 'scripts/wine-session.sh stop' EXIT
scripts/wine-session.sh start
started=$(date +%s)
status=0
# The kit's own deadlines end a program that hangs; this one ends a kit that does.
(cd "$run_dir/$kit_name" && timeout -k 30 3600 "$OLDPWD/scripts/wine-run.sh" cmd /c run-tests.cmd) \
  | tr -d '\r' | tee "$run_dir/summary.txt" || status=$?
echo "test kit: run-tests.cmd took $(( $(date +%s) - started )) s, exit status $status"

ctest --test-dir "$build" --show-only=json-v1 >"$run_dir/ctest.json"
cmake -DSUMMARY="$run_dir/summary.txt" -DSTATUS="$status" -DTESTS="$run_dir/ctest.json" \
      -DRESULTS="$results" -DEMULATOR="$PWD/scripts/wine-run.sh" -P tests/kit/CheckKitRun.cmake
