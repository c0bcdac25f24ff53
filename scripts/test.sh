#!/usr/bin/env bash
# Sets up the machine and runs every test: the native suite (sanitizers, fuzzing,
# fault tests), then the Windows suite under Wine, whose ctest fixture starts a
# virtual display and a Wine prefix of its own and stops them afterwards. Both
# suites always run; the exit status says whether everything passed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs="${ROZAZIDI_JOBS:-$(nproc)}"  # build and test jobs

scripts/setup.sh

status=0

echo "== native build and tests"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs"
ctest --preset linux -j "$jobs" || status=1

echo "== Windows build and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# The fixture stops the session; this covers a ctest that is interrupted.
trap 'scripts/wine-session.sh stop' EXIT
ctest --preset windows -j "${ROZAZIDI_WINE_JOBS:-4}" || status=1

exit "$status"
