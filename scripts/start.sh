#!/usr/bin/env bash
# Sets up the machine, builds rozaZIDI.exe and starts it under Wine in a client
# folder: the one given, or a fresh demo folder made from demo/client. Without an
# X display it runs on a virtual one, saves a screenshot of the main window to
# build/screenshot-main.png and stops.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)

scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target rozaZIDI

if [ $# -ge 1 ]; then
  folder=$(cd "$1" && pwd)
else
  folder="$root/build/demo-client"
  rm -rf "$folder"
  mkdir -p "$folder"
  cp demo/client/* "$folder/"
fi
cp build/windows/app/rozaZIDI.exe "$folder/"
echo "start: running rozaZIDI.exe in $folder"

source scripts/wine-env.sh
if [ -n "${DISPLAY:-}" ]; then
  wine_prefix_ready
  cd "$folder"
  exec wine rozaZIDI.exe
fi

source scripts/display.sh
start_virtual_display
wine_prefix_ready
xdotool mousemove 1020 760 2>/dev/null || true  # no tool tip in the picture
(cd "$folder" && exec wine rozaZIDI.exe >/dev/null 2>&1) &

# The windows are drawn inside Wine's desktop window, which X does not see into:
# wait until the window, centred on the desktop, covers the desktop's centre.
desktop_colour() { convert x:root -crop 1x1+2+2 -format '%[pixel:p{0,0}]' info: 2>/dev/null; }
centre_colour() { convert x:root -crop 1x1+512+384 -format '%[pixel:p{0,0}]' info: 2>/dev/null; }
shown=no
for _ in $(seq 1 300); do
  if xwininfo -root -tree 2>/dev/null | grep -q 'Wine desktop'; then
    background=$(desktop_colour)
    if [ -n "$background" ] && [ "$(centre_colour)" != "$background" ]; then
      shown=yes
      break
    fi
  fi
  sleep 0.1
done
# Wine places its pointer when the desktop opens, maybe over a control: move it
# off the window again, so that no tool tip is in the picture.
xdotool mousemove 1020 760 2>/dev/null || true
sleep 1  # let the controls paint and a tip that was showing go
mkdir -p build
import -window root -crop 1024x768+0+0 +repage build/screenshot-main.png
if [ "$shown" = yes ]; then
  echo "start: screenshot of the main window in build/screenshot-main.png"
else
  echo "start: the window did not show in time; build/screenshot-main.png shows the screen" >&2
fi
