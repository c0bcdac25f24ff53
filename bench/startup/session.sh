# Sourced by the start-up measurements (measure.sh, trace.sh, callgrind.sh):
# the program under test, the driver and the baseline built for Windows, and a
# virtual display with a Wine prefix of the benchmarks' own. Expects $here (this
# folder); sets root, win_build, tools and program.
root="$(cd "$here/../.." && pwd)"
win_build="${ROZAZIDI_WIN_BUILD:-$root/build/windows}"
tools="$root/build/startup-win"
export ROZAZIDI_WINEPREFIX="${ROZAZIDI_WINEPREFIX:-$root/build/bench-wineprefix}"

program="$win_build/app/rozaZIDI.exe"
[ -f "$program" ] || { echo "no $program: build the windows preset first" >&2; exit 1; }
cmake -S "$here" -B "$tools" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$tools" >/dev/null

source "$root/scripts/wine-env.sh"
source "$root/scripts/display.sh"
start_virtual_display
wine_prefix_ready
