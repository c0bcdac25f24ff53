# Sourced by the scripts that run Windows programs: a Wine prefix of the project's own,
# the Japanese locale (ANSI code page 932) and quiet Wine.
here_wine_env=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_root=$(cd "$here_wine_env/.." && pwd)
export WINEPREFIX="${ROZAZIDI_WINEPREFIX:-$repo_root/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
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
    # Title bars and message boxes use "MS Shell Dlg", which a Japanese prefix
    # maps to the missing "MS UI Gothic": make that the proportional IPA font,
    # not the fixed-pitch face Wine would pick. (The English name, so that the
    # alias does not count as an installed face of its own.)
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
      /v 'MS UI Gothic' /d IPAPGothic /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.rozazidi-ready"
  fi
  wine_fonts_linked
}

# Wine's own fonts (fonts-wine: Marlett draws the title bar's buttons, Tahoma
# and the system fonts the rest) lie in a folder this Wine build does not look
# in; the prefix's font folder, which it searches, links to them.
wine_fonts_linked() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" own=/usr/share/wine/fonts
  [ -d "$own" ] && [ -d "$fonts" ] || return 0
  [ -e "$fonts/marlett.ttf" ] && return 0
  ln -sf "$own"/* "$fonts/"
}
