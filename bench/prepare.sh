#!/usr/bin/env bash
# The steps that hyperfine runs before each measured run (--prepare), so that every run
# starts from the same state: no install folder, no Start-menu folder, no Add/Remove
# Programs entry; for the removals, a fresh installation. Called by scripts/bench.sh, with
# its environment (the Wine prefix, BENCH_WORK, BENCH_APPDATA, BENCH_PROGRAMS).
#
#   prepare.sh kit-install LABEL     no kit installation; the kit's ini in place
#   prepare.sh kit-remove LABEL      the kit installed by its own setup
#   prepare.sh nsis-install LABEL    no NSIS installation
#   prepare.sh nsis-remove LABEL     the NSIS installer run
#   prepare.sh floor-install LABEL   no floor copy
#   prepare.sh floor-remove LABEL    the floor copy made
set -euo pipefail
step=$1
label=$2
payload=$BENCH_WORK/payload/$label

win() { local p=${1//\//\\}; echo "Z:$p"; }

# A removal measured on a failed installation would measure nothing: check the copy.
expect_installed() {
  local want found
  want=$(find "$payload/files" -maxdepth 1 -name '*.dat' | wc -l)
  found=$(find "$BENCH_APPDATA/$1" -maxdepth 1 -name '*.dat' 2>/dev/null | wc -l)
  if [ "$found" -ne "$want" ]; then
    echo "prepare.sh: $found of $want files installed in $1" >&2
    exit 1
  fi
}

# Removes what an installation under that folder name leaves behind.
clean() {
  local folder=$1
  rm -rf "${BENCH_APPDATA:?}/$folder" "${BENCH_PROGRAMS:?}/$folder"
  "$WINE64" reg delete "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$folder" \
    /f /reg:32 >/dev/null 2>&1 || true
}

# The setup deletes its configuration after reading it: put it back before every run.
kit_ini() {
  rm -f "$BENCH_WORK"/kit/VeridanSetup_*.ini
  cp "$payload/kit.ini" "$BENCH_WORK/kit/VeridanSetup_bench.ini"
}

case $step in
  kit-install)
    clean "${label}Kit"
    kit_ini
    ;;
  kit-remove)
    clean "${label}Kit"
    kit_ini
    "$WINE64" "$BENCH_WORK/kit/VeridanSetup.exe" "/UnZipFolder=$(win "$payload/files")"
    expect_installed "${label}Kit"
    ;;
  nsis-install)
    clean "${label}Nsis"
    ;;
  nsis-remove)
    clean "${label}Nsis"
    "$WINE64" "$payload/nsis-setup.exe" /S
    expect_installed "${label}Nsis"
    ;;
  floor-install)
    clean "${label}Floor"
    ;;
  floor-remove)
    clean "${label}Floor"
    "$WINE64" "$BENCH_WORK/tools/copyfloor.exe" copy "$(win "$payload/files")" \
      "$BENCH_APPDATA_WIN\\${label}Floor" '*.dat'
    expect_installed "${label}Floor"
    ;;
  *)
    echo "prepare.sh: unknown step $step" >&2
    exit 2
    ;;
esac
