#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine; quick when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  wine wine64 xvfb xdotool x11-apps x11-utils imagemagick
  locales fonts-ipafont-gothic fonts-vlgothic fonts-wine
  clang libclang-rt-14-dev libfuzzer-14-dev e2fsprogs util-linux attr acl zip
  osslsigncode openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows side runs in the Japanese locale, which gives Wine the ANSI code page
# 932; the differential tests also run in the locales of the code pages 1252, 936,
# 949 and 950.
locales=(ja_JP.UTF-8 en_US.UTF-8 zh_CN.UTF-8 ko_KR.UTF-8 zh_TW.UTF-8)
generate=0
for name in "${locales[@]}"; do
  available=$(echo "$name" | sed 's/UTF-8$/utf-\\?8/')
  locale -a 2>/dev/null | grep -qi "^${available}\$" && continue
  generate=1
  "${sudo_cmd[@]}" sed -i "s/^# *${name} UTF-8/${name} UTF-8/" /etc/locale.gen
  grep -q "^${name} UTF-8" /etc/locale.gen ||
    echo "${name} UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
done
if [ "$generate" -eq 1 ]; then
  echo "setup: generating the locales ${locales[*]}"
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
