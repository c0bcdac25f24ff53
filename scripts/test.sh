#!/usr/bin/env bash
# Sets up the machine and runs every test: the native suite (sanitizers, fuzzing,
# fault tests), then the Windows suite under Wine on a virtual display and in a
# Wine prefix of its own. Both suites always run; the exit status says whether
# everything passed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs=$(nproc)

scripts/setup.sh

status=0

echo "== native build and tests"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
ctest --preset linux -j "$jobs" || status=1

echo "== Windows build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
source scripts/wine-env.sh
source scripts/display.sh
start_virtual_display
wine_prefix_ready
ctest --preset windows -j "${ROZAZIDI_WINE_JOBS:-4}" || status=1

exit "$status"
