# Sourced by the scripts that run the kit: one Wine prefix per build folder and bitness of
# Windows, booted once, one Xvfb display, and a wineserver kept alive until wine_env_stop.
#
#   . scripts/wine-env.sh [PREFIX [ARCH [LOADER]]]
#
# PREFIX: the prefix folder (default $build/wineprefix, $build being the build folder);
# ARCH: win64 (64-bit Windows, the default) or win32 (32-bit Windows);
# LOADER: the Wine loader that runs the programs (default /usr/lib/wine/wine64; the 32-bit
# loader /usr/lib/wine/wine runs the i686 programs in either kind of prefix).
# Sets WINE_LOADER for the scripts that start programs themselves.
export WINEPREFIX="${1:-$build/wineprefix}"
export WINEARCH="${2:-win64}"
WINE_LOADER="${3:-/usr/lib/wine/wine64}"
export WINEDEBUG=-all
# No Mono or Gecko installer prompts while the prefix boots.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
xvfb_pid=

# The drive letters that KIT_TEST_DRIVES names, one line a letter, "letter|Unix folder|Windows
# path of that folder", linked in the prefix's dosdevices. Wine's mount manager takes in only
# the letters that are there when it starts: one that it takes in later changes the volume
# serial numbers of the files below it while programs run. A new prefix gets its dosdevices,
# with c: and z:, only where there is none yet, so it is booted once first.
wine_env_link_drives() {
  local letter folder path
  [ -n "${KIT_TEST_DRIVES:-}" ] || return 0
  if [ ! -d "$WINEPREFIX/dosdevices" ]; then
    "$WINE_LOADER" wineboot -i >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  while IFS='|' read -r letter folder path; do
    mkdir -p "$folder"
    ln -sfn "$folder" "$WINEPREFIX/dosdevices/$letter:"
  done <<<"$KIT_TEST_DRIVES"
}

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
  wine_env_link_drives
  # A persistent server: every test exe then starts in about a second.
  "$WINESERVER" -p
  "$WINE_LOADER" wineboot -i >/dev/null 2>&1 || true
  # Xvfb runs no window manager: unmanaged windows hide and close at once instead of
  # after a two-second wait for a manager that never answers.
  "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
}

wine_env_stop() {
  "$WINESERVER" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
