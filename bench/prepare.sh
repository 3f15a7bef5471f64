#!/usr/bin/env bash
# Puts the Wine prefix into the state that one measured run starts from (hyperfine --prepare),
# so that every run of a figure starts alike. Called by scripts/bench.sh, with its
# environment: the Wine prefix, WINE_LOADER, BENCH_WORK, BENCH_APPDATA, BENCH_PROGRAMS.
#
#   prepare.sh install KIND LABEL    nothing installed: no install folder, no Start-menu
#                                    folder, no Add/Remove Programs entry; for the kit, its
#                                    configuration in place again (the setup deletes it)
#   prepare.sh snapshot KIND LABEL   keeps what the last installation left (files, Start-menu
#                                    folder, registry entry), after checking it is complete
#   prepare.sh remove KIND LABEL     that installation put back, for a removal to remove
#
# KIND is kit, nsis or floor; the install folder is LABEL + Kit, Nsis or Floor.
set -euo pipefail
step=$1
kind=$2
label=$3
payload=$BENCH_WORK/payload/$label
case $kind in
  kit) folder=${label}Kit ;;
  nsis) folder=${label}Nsis ;;
  floor) folder=${label}Floor ;;
  *) echo "prepare.sh: unknown kind $kind" >&2; exit 2 ;;
esac
key="HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$folder"
snapshot=$BENCH_WORK/snapshot/$folder

clean() {
  rm -rf "${BENCH_APPDATA:?}/$folder" "${BENCH_PROGRAMS:?}/$folder"
  "$WINE_LOADER" reg delete "$key" /f /reg:32 >/dev/null 2>&1 || true
}

# The payload's files, in the folder and its subfolders.
count_files() { find "$1" -name '*.dat' 2>/dev/null | wc -l; }

case $step in
  install)
    clean
    if [ "$kind" = kit ]; then
      rm -f "$BENCH_WORK"/kit/VeridanSetup_*.ini
      cp "$payload/kit.ini" "$BENCH_WORK/kit/VeridanSetup_bench.ini"
      # As a self-extracting kit unpacks it: with the packager's date, not this minute's.
      # (Wine's profile functions parse a file again on every call while it is younger
      # than two seconds.)
      touch -d '1 hour ago' "$BENCH_WORK/kit/VeridanSetup_bench.ini"
    fi
    ;;
  snapshot)
    want=$(count_files "$payload/files")
    found=$(count_files "$BENCH_APPDATA/$folder")
    if [ "$found" -ne "$want" ]; then
      echo "prepare.sh: $found of $want files installed in $folder" >&2
      exit 1
    fi
    rm -rf "$snapshot"
    mkdir -p "$snapshot"
    cp -a "$BENCH_APPDATA/$folder" "$snapshot/files"
    if [ -d "$BENCH_PROGRAMS/$folder" ]; then cp -a "$BENCH_PROGRAMS/$folder" "$snapshot/programs"; fi
    "$WINE_LOADER" reg export "$key" "Z:${snapshot//\//\\}\\entry.reg" /reg:32 /y >/dev/null 2>&1 || true
    # The removal comes some time after the installation (see above).
    find "$snapshot/files" -name '*.ini' -exec touch -d '1 hour ago' {} +
    ;;
  remove)
    clean
    cp -a "$snapshot/files" "$BENCH_APPDATA/$folder"
    if [ -d "$snapshot/programs" ]; then cp -a "$snapshot/programs" "$BENCH_PROGRAMS/$folder"; fi
    if [ -f "$snapshot/entry.reg" ]; then
      # reg writes its errors to stdout.
      status=0
      output=$("$WINE_LOADER" reg import "Z:${snapshot//\//\\}\\entry.reg" /reg:32 2>&1) || status=$?
      if [ "$status" -ne 0 ]; then
        echo "prepare.sh: reg import of $snapshot/entry.reg ended with exit code $status: ${output//$'\r'/}" >&2
        exit 1
      fi
    fi
    ;;
  *)
    echo "prepare.sh: unknown step $step" >&2
    exit 2
    ;;
esac
