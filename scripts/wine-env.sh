# Sourced by the scripts that run the kit: one Wine prefix per build folder, booted once,
# one Xvfb display, and a wineserver kept alive until wine_env_stop.
# Needs: $build (the x86_64 build folder).
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix boots.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
xvfb_pid=

wine_env_start() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
  mkdir -p "$WINEPREFIX"
  # A persistent server: every test exe then starts in about a second.
  "$WINESERVER" -p
  "$WINE64" wineboot -i >/dev/null 2>&1 || true
  # Xvfb runs no window manager: unmanaged windows hide and close at once instead of
  # after a two-second wait for a manager that never answers.
  "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
}

wine_env_stop() {
  "$WINESERVER" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
