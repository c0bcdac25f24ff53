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
    wineserver -w
    touch "$WINEPREFIX/.rozazidi-ready"
  fi
}
