#!/usr/bin/env bash
# make demo: builds the kit and runs it as a user would, on a scratch Wine prefix that looks
# like a user's machine (Word 2016, .NET Framework 4): the setup window installs the sample
# kit, the script shows what landed where, then the installed uninstaller removes it again.
# Pictures of the windows are left as build/demo/*.png; the agreement step also goes to
# docs/setup-window.png. BUILD_ROOT picks another build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/no-aslr.sh" demo "$@"
build_root=${BUILD_ROOT:-$root/build}
demo=$build_root/demo
bin=$build_root/x86_64
product=VeridanDemo

step() { printf '\n==== %s\n' "$*"; }
crlf() { sed 's/\r$//' "$@"; }

step "Dependencies and the x86_64 build"
bash "$root/scripts/deps.sh" imagemagick
mkdir -p "$build_root"
if ! bash "$root/scripts/build.sh" x86_64 "$bin" >"$build_root/demo-build.log" 2>&1; then
  tail -n 40 "$build_root/demo-build.log"
  echo "The build failed; its whole output is in $build_root/demo-build.log"
  exit 1
fi
echo "Built in $bin (output in $build_root/demo-build.log)"

rm -rf "$demo"
mkdir -p "$demo/pictures"
x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -static -I"$root/tests/e2e/driver" \
  "$root/tests/e2e/demo_driver.cpp" "$root/tests/e2e/driver/WinDriver.cpp" \
  -o "$demo/kit_demo_driver.exe" -lole32 -luuid -lgdi32 -luser32

step "A scratch Wine prefix in build/demo that looks like a user's machine"
build=$demo   # wine-env.sh keeps its prefix in $build/wineprefix
. "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start
wine() { "$WINE_LOADER" "$@"; }
winvar() { wine cmd /c echo "%$1%" | tr -d '\r'; }
unixpath() { wine winepath -u "$1" | tr -d '\r'; }
# Xvfb has no window manager: Wine draws the title bars itself, so the pictures show them.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
driver=$demo/kit_demo_driver.exe
drive_c=$WINEPREFIX/drive_c
appdata=$(winvar APPDATA)
temp=$(winvar TEMP)
startmenu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
install_win="$appdata\\$product"
install=$(unixpath "$install_win")
unzip=$(unixpath "$temp\\$product")

# Word 2016, 64-bit, with its user folders: the Word stand-in runs until told to stop and
# writes down the documents it is asked to open.
office_win='C:\Program Files\Microsoft Office\root\Office16'
office=$drive_c/Program\ Files/Microsoft\ Office/root/Office16
mkdir -p "$office"
cp "$bin/tests/fixtures/winword.exe" "$office/WINWORD.EXE"
templates_win="$appdata\\Microsoft\\Templates"
wordstartup_win="$appdata\\Microsoft\\Word\\STARTUP"
mkdir -p "$(unixpath "$templates_win")" "$(unixpath "$wordstartup_win")"
for view in /reg:32 /reg:64; do
  wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\Winword.exe' /ve /d "$office_win\\WINWORD.EXE" /f $view >/dev/null
  wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\Winword.exe' /v Path /d "$office_win" /f $view >/dev/null
done
wine reg add 'HKLM\SOFTWARE\Microsoft\Office\16.0\Word\InstallRoot' /v Path /d "$office_win\\" /f /reg:32 >/dev/null
wine reg add 'HKCU\Software\Microsoft\Office\16.0\Common\General' /v UserTemplates /d "$templates_win" /f >/dev/null
wine reg add 'HKCU\Software\Microsoft\Office\16.0\Word\Options' /v STARTUP-PATH /d "$wordstartup_win" /f >/dev/null
# The .NET Framework 4 with its RegAsm (the recorder stands in and writes down its arguments).
wine reg add 'HKLM\Software\Microsoft\NET Framework Setup\NDP\v4\Full' /v Install /t REG_DWORD /d 1 /f /reg:32 >/dev/null
wine reg add 'HKLM\Software\Microsoft\NET Framework Setup\NDP\v4\Full' /v Version /d 4.8.04084 /f /reg:32 >/dev/null
for framework in Framework Framework64; do
  mkdir -p "$drive_c/windows/Microsoft.NET/$framework/v4.0.30319"
  cp "$bin/tests/fixtures/recorder.exe" "$drive_c/windows/Microsoft.NET/$framework/v4.0.30319/RegAsm.exe"
done
regasm=$drive_c/windows/Microsoft.NET/Framework64/v4.0.30319/RegAsm.exe
echo "Word 2016 at $office_win, .NET Framework 4, RegAsm under C:\\windows\\Microsoft.NET"

step "The sample kit, unpacked where the setup looks for it: $temp\\$product"
mkdir -p "$unzip"
cp -r "$root/examples/kit/." "$unzip/"
cp "$bin/setup/VeridanSetup.exe" "$bin/uninstall/Uninstall.exe" "$unzip/"
cp "$bin/tests/fixtures/recorder.exe" "$unzip/drivers/sqliteodbc.exe"
cp "$bin/tests/fixtures/recorder.exe" "$unzip/drivers/sqliteodbc_w64.exe"
cp "$bin/tests/fixtures/comserver.dll" "$unzip/iGrid64.ocx"
ls "$unzip"

step "Installing: the setup window, the agreement ticked, Next"
wine "$driver" install "$temp\\$product\\VeridanSetup.exe" 'Z:'"${demo//\//\\}"'\pictures'

step "The setup's run log ($product\\VeridanSetup.log)"
crlf "$unzip/VeridanSetup.log"

step "Installed files: $install_win"
ls -l "$install"
echo "Word's startup folder ($wordstartup_win):"
ls -l "$(unixpath "$wordstartup_win")"
echo "Vrd.ini:"
crlf "$install/Vrd.ini"

step "The Add/Remove Programs entry (32-bit view)"
wine reg query "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" /reg:32 | crlf

step "Start-menu shortcuts: $startmenu\\$product"
wine "$driver" links "$startmenu\\$product"

step "What the programs outside the kit were given"
echo "Word opened:       $(crlf "$office/WINWORD.EXE.args.txt")"
echo "RegAsm ran with:   $(crlf "$regasm.args.txt")"
echo "SQLite installer:  $(crlf "$unzip/drivers/sqliteodbc_w64.exe.args.txt")"
if [ -e "$install/iGrid64.ocx.registered" ]; then echo "regsvr32:          iGrid64.ocx registered"; fi

# Word must be closed before the removal: tell the stand-in to stop.
touch "$office/WINWORD.EXE.stop"
for _ in $(seq 1 100); do
  pgrep -f 'WINWORD.EXE' >/dev/null || break
  sleep 0.3
done

step "Removing: the installed Uninstall.exe, Next, Finish"
wine "$driver" uninstall "$install_win\\Uninstall.exe" 'Z:'"${demo//\//\\}"'\pictures'

step "The uninstaller's run log ($install_win\\Uninstall.log)"
crlf "$install/Uninstall.log"

step "What is left"
echo "Install folder:"
ls -l "$install"
if wine reg query "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" /reg:32 >/dev/null 2>&1; then
  echo "Add/Remove Programs entry: still there"
else
  echo "Add/Remove Programs entry: gone"
fi
if [ -d "$(unixpath "$startmenu\\$product")" ]; then echo "Start-menu folder: still there"; else echo "Start-menu folder: gone"; fi

step "Pictures"
for bmp in "$demo"/pictures/*.bmp; do
  # Without time stamps, so that the same window gives the same file.
  convert "$bmp" -strip -define png:exclude-chunks=date,time "$demo/$(basename "${bmp%.bmp}").png"
done
rm -rf "$demo/pictures"
mkdir -p "$root/docs"
cp "$demo/setup-agreement.png" "$root/docs/setup-window.png"
ls -l "$demo"/*.png
echo "docs/setup-window.png: the setup window at the agreement step"
