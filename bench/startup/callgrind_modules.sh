#!/usr/bin/env bash
# One callgrind profile of a Wine process, summed by module:
#   bench/startup/callgrind_modules.sh PROFILE VALGRIND_LOG EXE_PATH
# Prints "<instructions> <module>", largest first. Unix objects (Wine's Unix
# side, X11, FreeType, the C library) are named by valgrind; code it cannot
# name lies in a Windows module (the program, Wine's DLLs), found from where
# the Wine loader put each one (WINEDEBUG=+pid,+loaddll in VALGRIND_LOG: the
# program's own lines) and the module's size in its PE header.
set -euo pipefail
profile="$1" log="$2" exe="$3"
dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
image_field() {  # file field -> hex value
  x86_64-w64-mingw32-objdump -p "$1" | awk -v f="$2" '$1 == f { print $2; exit }'
}

exe_name="$(basename "$exe")"
pid="$(grep -m1 "loaddll:.*Loaded L\".*\\\\$exe_name\"" "$log" | cut -d: -f1)"
modules="$(mktemp)"
trap 'rm -f "$modules"' EXIT
# base size name, in hexadecimal; ntdll is in place before the trace starts.
{
  echo "$(image_field "$dlls/ntdll.dll" ImageBase) $(image_field "$dlls/ntdll.dll" SizeOfImage) ntdll.dll"
  grep "^$pid:.*loaddll:build_module Loaded" "$log" | sed 's/.*Loaded L"\(.*\)" at \([0-9A-Fa-f]*\):.*/\2 \1/' |
    while read -r base path; do
      name="${path##*\\}"
      file="$dlls/${name,,}"
      [ "${name,,}" = "${exe_name,,}" ] && file="$exe"
      [ -f "$file" ] || continue
      echo "$base $(image_field "$file" SizeOfImage) ${name,,}"
    done
} >"$modules"

callgrind_annotate --threshold=100 "$profile" 2>/dev/null | sed -n '/file:function/,$p' |
  awk -v modules="$modules" '
    function hex(s,   i, c, v) {
      s = tolower(s); sub(/^0x/, "", s); v = 0
      for (i = 1; i <= length(s); ++i) { c = index("0123456789abcdef", substr(s, i, 1)); if (!c) break; v = v * 16 + c - 1 }
      return v
    }
    BEGIN { while ((getline line < modules) > 0) { split(line, f, " "); ++n; lo[n] = hex(f[1]); hi[n] = lo[n] + hex(f[2]); name[n] = f[3] } }
    /^ *[0-9,]+ \(/ {
      cost = $1; gsub(/,/, "", cost)
      obj = $NF; gsub(/[\[\]]/, "", obj)
      if ($NF !~ /^\[/) obj = "libc.so.6"  # the C library'"'"'s inlined pieces name no object
      if (obj == "???") {
        fn = $(NF - 1); sub(/^\?\?\?:/, "", fn); sub(/\047.*/, "", fn)
        a = hex(fn); obj = "unknown"
        for (i = 1; i <= n; ++i) if (a >= lo[i] && a < hi[i]) { obj = name[i]; break }
      } else {
        sub(/.*\//, "", obj)
      }
      sum[obj] += cost
    }
    END { for (o in sum) print sum[o], o }' | sort -rn
