#!/usr/bin/env bash
# Where the bytes of rozaZIDI.exe come from: links it once more, as the build
# does, with a linker map, and sums the sections each input put in the
# program (debug sections and those the linker dropped aside) by library and
# by object file.
#   bench/startup/exe_size.sh [TOP]    (default: the 25 largest object files)
#   ROZAZIDI_WIN_BUILD  Windows build holding app/rozaZIDI.exe (default build/windows)
# The sums are of section sizes before the linker aligns them, so they add up
# to a little less than the file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
top="${1:-25}"
win_build="$(cd "${ROZAZIDI_WIN_BUILD:-$root/build/windows}" && pwd)"
work="$(mktemp -d /tmp/rozazidi-size-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cd "$win_build"
link="$(ninja -t commands app/rozaZIDI.exe | tail -n 1)"
link="${link//-o app\/rozaZIDI.exe/-o $work/rozaZIDI.exe -Wl,-Map=$work/rozaZIDI.map}"
eval "$link"
echo "rozaZIDI.exe: $(stat -c %s "$win_build/app/rozaZIDI.exe") bytes (this link: $(stat -c %s "$work/rozaZIDI.exe"))"

awk '
  function hex(s,   i, c, v) {
    s = tolower(s); sub(/^0x/, "", s); v = 0
    for (i = 1; i <= length(s); ++i) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
    return v
  }
  function add(section, size, input,   lib, member) {
    if (size == 0 || section ~ /debug|stab/ || input == "") return
    lib = input; sub(/\(.*/, "", lib); sub(/.*\//, "", lib)
    member = input; sub(/.*\(/, "", member); sub(/\)$/, "", member); sub(/.*\//, "", member)
    if (lib ~ /\.(o|obj|res)$/) lib = "(the program'"'"'s own objects)"
    bylib[lib] += size; total += size
    byobj[lib ": " member] += size
  }
  # Only what the linker placed: the sections it dropped (--gc-sections) are
  # listed first, under "Discarded input sections".
  /^Linker script and memory map/ { placed = 1; next }
  !placed { next }
  # An input section, on one line or with its place and size on the next.
  /^ \.[^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ / { add($1, hex($3), $4); pending = ""; next }
  /^ \.[^ ]+$/ { pending = $1; next }
  pending != "" && /^ +0x[0-9a-f]+ +0x[0-9a-f]+ / { add(pending, hex($2), $3); pending = ""; next }
  { pending = "" }
  END {
    for (l in bylib) printf "L %9d %s\n", bylib[l], l
    printf "L %9d all inputs\n", total
    for (o in byobj) printf "O %9d %s\n", byobj[o], o
  }' "$work/rozaZIDI.map" >"$work/sums"

echo
echo "by library:"
grep '^L' "$work/sums" | cut -c3- | sort -rn
echo
echo "the $top largest object files:"
grep '^O' "$work/sums" | cut -c3- | sort -rn | head -n "$top"
