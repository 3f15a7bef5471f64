#!/usr/bin/env bash
# scripts/probe-i386.sh says that 32-bit programs do not run natively, and exits 1, where an
# enabled binfmt_misc entry hands i386 ELF programs to an emulator; other entries change
# nothing. The entries are fake ones in a folder of the test's own (KIT_BINFMT_MISC).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
probe=$here/../../scripts/probe-i386.sh
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }

# entry NAME STATE MAGIC [MASK [OFFSET]]: an entry as the kernel shows it.
entry() {
  printf '%s\ninterpreter /usr/libexec/qemu-binfmt/%s\nflags: POCF\noffset %s\nmagic %s\n' \
    "$2" "$1" "${5:-0}" "$3"
  [ -z "${4:-}" ] || printf 'mask %s\n' "$4"
}
# Entries as qemu-user-static registers them, and Wine's for PE files.
elf_mask=fffffffffffefefcfffffffffffffffffeffffff
i386() { entry qemu-i386 "$1" 7f454c4601010100000000000000000002000300 $elf_mask; }
x86_64() { entry qemu-x86_64 enabled 7f454c4602010100000000000000000002003e00 $elf_mask; }
arm() { entry qemu-arm enabled 7f454c4601010100000000000000000002002800 ffffffffffffff00fffffffffffffffffeffffff; }
wine() { entry wine enabled 4d5a; }

# probe FOLDER: the probe's status and output with FOLDER for binfmt_misc.
run_probe() {
  KIT_BINFMT_MISC=$1 bash "$probe" 2>&1
  echo "status $?"
}

# What the probe says with no entry is what this machine does natively.
mkdir "$work/none"
echo enabled >"$work/none/status"
: >"$work/none/register"
native=$(run_probe "$work/none")
echo "natively: ${native//$'\n'/; }"

# Row: name | the entry the probe names, or "native" | the status file ("absent": no folder,
# as where binfmt_misc is not mounted) | entries, as commands
rows=(
  "no binfmt_misc|native|absent|"
  "qemu-i386|qemu-i386|enabled|i386 enabled >qemu-i386"
  "qemu-i386 among others|qemu-i386|enabled|x86_64 >qemu-x86_64; wine >wine; i386 enabled >qemu-i386; arm >qemu-arm"
  "i386 by its machine alone, at an offset|box86|enabled|entry box86 enabled 0300 '' 18 >box86"
  "a magic that matches through its mask only|qemu-i386|enabled|entry qemu-i386 enabled 7f454c4601010100000000000000000003000300 $elf_mask >qemu-i386"
  "qemu-i386 disabled|native|enabled|i386 disabled >qemu-i386"
  "binfmt_misc disabled|native|disabled|i386 enabled >qemu-i386"
  "other emulators and Wine|native|enabled|x86_64 >qemu-x86_64; arm >qemu-arm; wine >wine"
  "by extension|native|enabled|printf 'enabled\ninterpreter /usr/bin/qemu-i386\nflags: \nextension .i386\n' >i386-by-name"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name expected status entries <<<"$row"
  folder=$work/$(tr ' ,' __ <<<"$name")
  if [ "$status" != absent ]; then
    mkdir "$folder"
    echo "$status" >"$folder/status"
    : >"$folder/register"
    (cd "$folder" && eval "$entries")
  fi
  said=$(run_probe "$folder")
  if [ "$expected" = native ]; then
    check "$name" "$native" "$said"
    continue
  fi
  check "$name: status" "status 1" "$(tail -n1 <<<"$said")"
  check "$name: one line" 2 "$(wc -l <<<"$said")"
  check "$name: the line" "32-bit x86 programs do not run natively here, only through an emulator registered \
with the kernel (binfmt_misc entry $expected: /usr/libexec/qemu-binfmt/$expected)" "$(head -n1 <<<"$said")"
done
finish
