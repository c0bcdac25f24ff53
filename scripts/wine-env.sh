# Sourced by the scripts that run Windows programs: a Wine prefix of the project's own,
# the Japanese locale (ANSI code page 932) unless ROZAZIDI_LOCALE names another one
# (a test that runs under another code page), and quiet Wine.
here_wine_env=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_root=$(cd "$here_wine_env/.." && pwd)
export WINEPREFIX="${ROZAZIDI_WINEPREFIX:-$repo_root/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG="${ROZAZIDI_LOCALE:-ja_JP.UTF-8}" LC_ALL="${ROZAZIDI_LOCALE:-ja_JP.UTF-8}"
unset here_wine_env

# Creates the prefix once. Every window of the prefix opens inside one virtual desktop,
# which draws title bars and lets a separate driver process see the windows.
wine_prefix_ready() {
  if [ ! -f "$WINEPREFIX/.rozazidi-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d rozazidi /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v rozazidi /d 1024x768 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.rozazidi-ready"
  fi
  wine_fonts_ready
}

# Once per prefix: the fonts Wine draws its own parts with.
# - Wine's own fonts (fonts-wine: Marlett draws the title bar's buttons, Tahoma
#   and the system fonts the rest) lie in a folder this Wine build does not look
#   in; the prefix's font folder, which it searches, links to them.
# - Title bars and message boxes ask for "MS Shell Dlg" (a Japanese prefix: "MS
#   UI Gothic"), which are missing; Wine would take a fixed-pitch face for them.
#   They become the proportional IPA font, named in English so that the aliases
#   do not count as installed faces of their own.
wine_fonts_ready() {
  [ -f "$WINEPREFIX/.rozazidi-fonts" ] && return 0
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" own=/usr/share/wine/fonts
  if [ -d "$own" ] && [ -d "$fonts" ]; then
    ln -sf "$own"/* "$fonts/"
  fi
  local face
  for face in 'MS Shell Dlg' 'MS UI Gothic'; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
      /v "$face" /d IPAPGothic /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.rozazidi-fonts"
}
