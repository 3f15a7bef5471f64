#!/usr/bin/env bash
# Measures how fast the kit installs and removes a payload, against an NSIS installer and a
# plain CopyFileA/DeleteFileA loop (the floor), all on one Wine prefix under Xvfb, and writes
# the table to docs/benchmarks.md.
#
# Environment: BUILD_ROOT (default build/; all the bench makes goes in its bench/),
# BENCH_RUNS (measured runs per figure, default 5), BENCH_WARMUP (default 1), BENCH_SIZES
# (default "100 1000 5000 20000 big": that many files of 4 KiB, "big" for 20 files of 5 MiB).
# The payload is spread over folders of at most 1,000 files (bench/payload.py).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

. "$root/scripts/no-aslr.sh" bench "$@"

runs=${BENCH_RUNS:-5}
warmup=${BENCH_WARMUP:-1}
sizes=${BENCH_SIZES:-100 1000 5000 20000 big}

bash "$root/scripts/deps.sh" hyperfine nsis time python3
work=${BUILD_ROOT:-$root/build}/bench
mkdir -p "$work/kit" "$work/payload" "$work/results"

# The x86_64 kit as scripts/build.sh builds it, but only its two programs: the tests are not
# needed here, and building them would take most of a small machine's time.
kit_build=$work/kit-build
cmake -S "$root" -B "$kit_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DKIT_BUILD_TESTS=OFF >/dev/null
cmake --build "$kit_build" -j"$(nproc)" --target VeridanSetup Uninstall
cmake -S "$root/bench" -B "$work/tools" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/tools" -j"$(nproc)" >/dev/null
cp "$kit_build/setup/VeridanSetup.exe" "$work/kit/"

results=$work/results
rm -f "$results"/*.json "$results"/*.mem "$results"/*.txt "$results"/*.err

# The kit as shipped, the i686 flavour, only for the sizes of its two programs.
kit_build_i686=$work/kit-build-i686
cmake -S "$root" -B "$kit_build_i686" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DKIT_BUILD_TESTS=OFF >/dev/null
cmake --build "$kit_build_i686" -j"$(nproc)" --target VeridanSetup Uninstall
for program in setup/VeridanSetup.exe uninstall/Uninstall.exe; do
  echo "$(basename "$program") $(stat -c %s "$kit_build_i686/$program")" >>"$results/sizes.txt"
done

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
    -DINST_NSH="$payload/nsis-inst.nsh" -DFILES_NSH="$payload/nsis-files.nsh" \
    -DOUTFILE="$payload/nsis-setup.exe" \
    "$root/bench/installer.nsi"
done

# ---- The Wine prefix -------------------------------------------------------------------
build=$work
. "$root/scripts/wine-env.sh"
# Wine would write a Linux menu entry for every Start-menu shortcut; not part of either kit.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
export WINE_LOADER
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

appdata_win=$("$WINE_LOADER" cmd /c echo %APPDATA% | tr -d '\r')
programs_win='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
export BENCH_WORK=$work
BENCH_APPDATA=$("$WINE_LOADER" winepath -u "$appdata_win" | tr -d '\r')
BENCH_PROGRAMS=$("$WINE_LOADER" winepath -u "$programs_win" | tr -d '\r')
export BENCH_APPDATA=${BENCH_APPDATA%/} BENCH_PROGRAMS=${BENCH_PROGRAMS%/}
# The setup asks about a missing Word even unattended: give the prefix a Word 2016 key.
"$WINE_LOADER" reg add 'HKLM\SOFTWARE\Microsoft\Office\16.0\Word' /reg:32 /f >/dev/null

# The removal driver runs for the whole bench: it presses Next and Finish in every
# uninstaller window, and, being a Wine process that lives throughout, keeps Wine's desktop
# and services up between the measured runs, as a real machine's are.
rm -f "$work/driver.stop"
"$WINE_LOADER" "$work/tools/uninstdriver.exe" "$(win "$work/driver.stop")" >"$work/driver.log" 2>&1 &
driver_pid=$!

# ---- Measuring -------------------------------------------------------------------------
rm -rf "$work/snapshot"

# measure NAME KIND-OF-PREPARATION COMMAND [LOG]: hyperfine's median, min and max over the
# runs, with the peak resident memory of the measured Wine process from each run. hyperfine
# hides what a run prints, so the error output of the last preparation and run is kept in
# NAME.err and shown, with the command, when hyperfine stops on a failure; so is the end of
# LOG, the measured program's own log, where it writes its failures there.
measure() {
  local name=$1 preparation=$2 command=$3 log=${4:-}
  local errors=$results/$name.err
  echo "== $name"
  if hyperfine --style basic --warmup "$warmup" --runs "$runs" \
      --prepare "bash '$root/bench/prepare.sh' $preparation 2>'$errors'" \
      --export-json "$results/$name.json" --command-name "$name" \
      "timeout 900 /usr/bin/time -f %M -a -o '$results/$name.mem' $command 2>>'$errors'"; then
    return
  fi
  {
    echo "bench: $name stopped on a failed run; its preparation was: bash $root/bench/prepare.sh $preparation"
    echo "bench: and its command: $command"
    if [ -s "$errors" ]; then
      echo "bench: their error output ($errors):"
      cat "$errors"
    else
      echo "bench: they wrote no error output"
    fi
    if [ -n "$log" ] && [ -f "$log" ]; then
      echo "bench: the end of $log:"
      tail -n 30 "$log" | tr -d '\r'
    fi
  } >&2
  exit 1
}

# expect_removed NAME FOLDER: the last removal left none of the payload's files.
expect_removed() {
  local left
  left=$(find "$BENCH_APPDATA/$2" -name '*.dat' 2>/dev/null | wc -l)
  if [ "$left" -ne 0 ]; then
    echo "bench: $1 left $left files in $2" >&2
    exit 1
  fi
}

for size in $sizes; do
  label=$(label_of "$size")
  payload=$work/payload/$label
  unzip_win=$(win "$payload/files")
  kit_dir=$appdata_win\\${label}Kit
  nsis_dir=$appdata_win\\${label}Nsis
  floor_dir=$appdata_win\\${label}Floor

  # Installations; each leaves its last installation behind for the removals.
  measure "$label-kit-install" "install kit $label" \
    "'$WINE_LOADER' '$work/kit/VeridanSetup.exe' '/UnZipFolder=$unzip_win'" "$work/kit/VeridanSetup.log"
  if grep -q "FileCommandsFlag Raised" "$work/kit/VeridanSetup.log"; then
    echo "bench: a file command of the kit failed; see $work/kit/VeridanSetup.log" >&2
    exit 1
  fi
  bash "$root/bench/prepare.sh" snapshot kit "$label"

  measure "$label-nsis-install" "install nsis $label" "'$WINE_LOADER' '$payload/nsis-setup.exe' /S"
  bash "$root/bench/prepare.sh" snapshot nsis "$label"

  measure "$label-floor-install" "install floor $label" \
    "'$WINE_LOADER' '$work/tools/copyfloor.exe' copy '$unzip_win' '$floor_dir' '*.dat'"
  bash "$root/bench/prepare.sh" snapshot floor "$label"

  # Removals, each from that installation put back.
  measure "$label-kit-remove" "remove kit $label" "'$WINE_LOADER' '$kit_dir\\Uninstall.exe'" \
    "$BENCH_APPDATA/${label}Kit/Uninstall.log"
  expect_removed "the kit's uninstaller" "${label}Kit"

  measure "$label-nsis-remove" "remove nsis $label" "'$WINE_LOADER' '$nsis_dir\\uninst.exe' /S '_?=$nsis_dir'"
  expect_removed "the NSIS uninstaller" "${label}Nsis"

  measure "$label-floor-remove" "remove floor $label" \
    "'$WINE_LOADER' '$work/tools/copyfloor.exe' delete '$floor_dir' '*.dat'"
  expect_removed "the floor deletion" "${label}Floor"
done

# ---- Reading 20,000 commands -------------------------------------------------------------
# The setup's section reader against the key-by-key reading it replaced, on the [FilesInst]
# section of the largest kit (dated back, as above), each run in a Wine process of its own.
if [[ " $sizes " == *" 20000 "* ]]; then
  ini=$work/payload/Vrd20000/kit.ini
  touch -d '1 hour ago' "$ini"
  echo "== reading [FilesInst] of 20,000 commands"
  "$WINE_LOADER" "$work/tools/readtime.exe" keys "$(win "$ini")" FilesInst | tr -d '\r' >>"$results/readtime-keys.txt"
  for _ in $(seq 1 "$runs"); do
    "$WINE_LOADER" "$work/tools/readtime.exe" kit "$(win "$ini")" FilesInst | tr -d '\r' >>"$results/readtime-kit.txt"
  done
  cat "$results"/readtime-*.txt
fi

# ---- The table -------------------------------------------------------------------------
python3 "$root/bench/report.py" "$results" "$root/docs/benchmarks.md" "$runs" "$warmup" $sizes
echo "Wrote $root/docs/benchmarks.md"
