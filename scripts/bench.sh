#!/usr/bin/env bash
# Measures how fast the kit installs and removes a payload, against an NSIS installer and a
# plain CopyFileA/DeleteFileA loop (the floor), all on one Wine prefix under Xvfb, and writes
# the table to docs/benchmarks.md.
#
# Environment: BENCH_RUNS (measured runs per figure, default 5, at least 5 for the table),
# BENCH_WARMUP (default 1), BENCH_SIZES (default "100 1000 5000 big": files of 4 KiB, and
# "big" for 20 files of 5 MiB).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-5}
warmup=${BENCH_WARMUP:-1}
sizes=${BENCH_SIZES:-100 1000 5000 big}

bash "$root/scripts/deps.sh" hyperfine nsis time python3
bash "$root/scripts/build.sh" x86_64
kit_build=$root/build/x86_64

work=$root/build/bench
mkdir -p "$work/kit" "$work/payload" "$work/results"
cmake -S "$root/bench" -B "$work/tools" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/tools" -j"$(nproc)" >/dev/null
cp "$kit_build/setup/VeridanSetup.exe" "$work/kit/"

win() { local p=${1//\//\\}; echo "Z:$p"; }

# ---- The payloads ----------------------------------------------------------------------
label_of() { case $1 in big) echo VrdBig20 ;; *) echo "Vrd$1" ;; esac; }
count_of() { case $1 in big) echo 20 ;; *) echo "$1" ;; esac; }
bytes_of() { case $1 in big) echo $((5 * 1024 * 1024)) ;; *) echo 4096 ;; esac; }

for size in $sizes; do
  label=$(label_of "$size")
  payload=$work/payload/$label
  echo "Payload $label: $(count_of "$size") files of $(bytes_of "$size") bytes"
  python3 "$root/bench/payload.py" "$payload" "$(count_of "$size")" "$(bytes_of "$size")" "$label"
  # The setup places the uninstaller from its unzip folder.
  cp "$kit_build/uninstall/Uninstall.exe" "$payload/files/"
  makensis -V1 -DFOLDER="${label}Nsis" -DPAYLOAD="$(win "$payload/files")" \
    -DFILES_NSH="$payload/nsis-files.nsh" -DOUTFILE="$payload/nsis-setup.exe" \
    "$root/bench/installer.nsi"
done

# ---- The Wine prefix -------------------------------------------------------------------
build=$work
. "$root/scripts/wine-env.sh"
# Wine would write a Linux menu entry for every Start-menu shortcut; not part of either kit.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
export WINE64
driver_pid=
finish() {
  touch "$work/driver.stop"
  if [ -n "$driver_pid" ]; then
    for _ in $(seq 1 50); do kill -0 "$driver_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$driver_pid" 2>/dev/null || true
  fi
  wine_env_stop
}
trap finish EXIT
echo "Booting the Wine prefix $WINEPREFIX"
wine_env_start

appdata_win=$("$WINE64" cmd /c echo %APPDATA% | tr -d '\r')
programs_win='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
export BENCH_WORK=$work
export BENCH_APPDATA_WIN=$appdata_win
BENCH_APPDATA=$("$WINE64" winepath -u "$appdata_win" | tr -d '\r')
BENCH_PROGRAMS=$("$WINE64" winepath -u "$programs_win" | tr -d '\r')
export BENCH_APPDATA=${BENCH_APPDATA%/} BENCH_PROGRAMS=${BENCH_PROGRAMS%/}
# The setup asks about a missing Word even unattended: give the prefix a Word 2016 key.
"$WINE64" reg add 'HKLM\SOFTWARE\Microsoft\Office\16.0\Word' /reg:32 /f >/dev/null

# The removal driver runs for the whole bench: it presses Next and Finish in every
# uninstaller window, and, being a Wine process that lives throughout, keeps Wine's desktop
# and services up between the measured runs, as a real machine's are.
rm -f "$work/driver.stop"
"$WINE64" "$work/tools/uninstdriver.exe" "$(win "$work/driver.stop")" >"$work/driver.log" 2>&1 &
driver_pid=$!

# ---- Measuring -------------------------------------------------------------------------
results=$work/results
rm -f "$results"/*.json "$results"/*.mem

# measure NAME PREPARE-STEP LABEL COMMAND: hyperfine's median, min and max over the runs,
# with the peak resident memory of the measured Wine process from each run.
measure() {
  local name=$1 step=$2 label=$3 command=$4
  echo "== $name"
  hyperfine --style basic --warmup "$warmup" --runs "$runs" \
    --prepare "bash '$root/bench/prepare.sh' $step $label" \
    --export-json "$results/$name.json" --command-name "$name" \
    "timeout 900 /usr/bin/time -f %M -a -o '$results/$name.mem' $command"
}

count_dat() { find "$1" -maxdepth 1 -name '*.dat' 2>/dev/null | wc -l; }

# expect_files NAME FOLDER COUNT: the last run left COUNT payload files there.
expect_files() {
  local found
  found=$(count_dat "$BENCH_APPDATA/$2")
  if [ "$found" -ne "$3" ]; then
    echo "bench: $1 left $found files in $2, expected $3" >&2
    exit 1
  fi
}

for size in $sizes; do
  label=$(label_of "$size")
  count=$(count_of "$size")
  payload=$work/payload/$label
  unzip_win=$(win "$payload/files")

  measure "$label-kit-install" kit-install "$label" \
    "'$WINE64' '$work/kit/VeridanSetup.exe' '/UnZipFolder=$unzip_win'"
  expect_files "the kit's setup" "${label}Kit" "$count"
  if grep -q "FileCommandsFlag Raised" "$work/kit/VeridanSetup.log"; then
    echo "bench: a file command of the kit failed; see $work/kit/VeridanSetup.log" >&2
    exit 1
  fi

  measure "$label-nsis-install" nsis-install "$label" "'$WINE64' '$payload/nsis-setup.exe' /S"
  expect_files "the NSIS installer" "${label}Nsis" "$count"

  measure "$label-floor-install" floor-install "$label" \
    "'$WINE64' '$work/tools/copyfloor.exe' copy '$unzip_win' '$appdata_win\\${label}Floor' '*.dat'"
  expect_files "the floor copy" "${label}Floor" "$count"

  measure "$label-kit-remove" kit-remove "$label" "'$WINE64' '$appdata_win\\${label}Kit\\Uninstall.exe'"
  expect_files "the kit's uninstaller" "${label}Kit" 0

  measure "$label-nsis-remove" nsis-remove "$label" \
    "'$WINE64' '$appdata_win\\${label}Nsis\\uninst.exe' /S '_?=$appdata_win\\${label}Nsis'"
  expect_files "the NSIS uninstaller" "${label}Nsis" 0

  measure "$label-floor-remove" floor-remove "$label" \
    "'$WINE64' '$work/tools/copyfloor.exe' delete '$appdata_win\\${label}Floor' '*.dat'"
  expect_files "the floor deletion" "${label}Floor" 0
done

# ---- The table -------------------------------------------------------------------------
python3 "$root/bench/report.py" "$results" "$root/docs/benchmarks.md" "$runs" "$warmup" $sizes
echo "Wrote $root/docs/benchmarks.md"
