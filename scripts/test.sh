#!/usr/bin/env bash
# Sets up the machine and runs every test: the native suite (sanitizers, fault
# tests), the fuzz targets (clang), then the Windows suite under Wine, whose ctest
# fixture starts a virtual display and a Wine prefix of its own and stops them
# afterwards, and last the Windows test kit run by Wine's cmd, which must pass
# the same programs (scripts/test-kit.sh). Every suite always runs; the exit
# status says whether everything passed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs="${ROZAZIDI_JOBS:-$(nproc)}"  # build and test jobs

scripts/setup.sh

status=0

echo "== native build and tests"
cmake --preset linux
cmake --build --preset linux -j "$jobs"
ctest --preset linux -j "$jobs" || status=1

# The three targets run side by side, each for ROZAZIDI_FUZZ_SECONDS.
echo "== fuzz targets"
if command -v clang++ >/dev/null; then
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  ctest --preset fuzz -j 3 || status=1
else
  echo "Fuzzing skipped: clang++ is not installed"
fi

echo "== Windows build and tests under Wine"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
# The fixture stops the session; this covers a ctest that is interrupted.
trap 'scripts/wine-session.sh stop' EXIT
rm -f build/windows/ctest-windows.xml  # the kit is compared with this run's results
ctest --preset windows -j "${ROZAZIDI_WINE_JOBS:-4}" --output-junit "$PWD/build/windows/ctest-windows.xml" || status=1

# The same programs from the Windows test kit, as a Windows user runs them.
echo "== Windows test kit under Wine's cmd"
scripts/test-kit.sh || status=1

exit "$status"
