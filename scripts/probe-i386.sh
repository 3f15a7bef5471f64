#!/usr/bin/env bash
# Finds out whether this machine runs 32-bit x86 programs, by running one: a tiny static
# 32-bit Linux program, made with the assembler and linker of binutils, that exits with 42.
# Some kernels are built or booted without 32-bit support, and some run such programs only
# through an emulator (qemu-user through binfmt_misc); there the i686 kit cannot run under
# Wine. Exit status 0 when it ran; otherwise 1, with one line naming the reason.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v as >/dev/null || ! command -v ld >/dev/null; then
  echo "no assembler and linker (binutils) to make a 32-bit test program"
  exit 1
fi
cat >"$work/probe.s" <<'EOF'
    .globl _start
_start:
    movl $1, %eax       # exit
    movl $42, %ebx      # with 42
    int $0x80
EOF
if ! as --32 -o "$work/probe.o" "$work/probe.s" 2>"$work/error" ||
   ! ld -m elf_i386 -static -o "$work/probe" "$work/probe.o" 2>>"$work/error"; then
  echo "a 32-bit test program could not be made: $(head -n1 "$work/error")"
  exit 1
fi

# The binfmt_misc entry that hands the program FILE to an emulator, as "NAME: INTERPRETER", or
# nothing: an enabled entry whose magic, masked, is the file's bytes at its offset, masked.
emulator_for() {
  local entry key value state interpreter offset magic mask head i
  [ "$(cat "$binfmt/status" 2>/dev/null)" != disabled ] || return 0
  for entry in "$binfmt"/*; do
    [ -f "$entry" ] || continue
    case ${entry##*/} in status|register) continue ;; esac
    state= interpreter= offset=0 magic= mask=
    while read -r key value; do
      case $key in
        enabled|disabled) state=$key ;;
        interpreter|offset|magic|mask) printf -v "$key" %s "$value" ;;
      esac
    done <"$entry"
    [ "$state" = enabled ] && [ -n "$magic" ] || continue
    mask=${mask:-${magic//?/f}}
    head=$(od -An -v -tx1 -j "$offset" -N $((${#magic} / 2)) "$1" | tr -d ' \n')
    [ ${#head} -eq ${#magic} ] || continue
    for ((i = 0; i < ${#magic}; i += 2)); do
      (( (0x${head:i:2} & 0x${mask:i:2}) == (0x${magic:i:2} & 0x${mask:i:2}) )) || continue 2
    done
    echo "${entry##*/}: $interpreter"
    return 0
  done
}

# There the program runs, but a 64-bit process cannot read an emulated one's memory and
# everything 32-bit runs many times slower. KIT_BINFMT_MISC names another folder, for tests.
binfmt=${KIT_BINFMT_MISC:-/proc/sys/fs/binfmt_misc}
emulator=$(emulator_for "$work/probe")
if [ -n "$emulator" ]; then
  echo "32-bit x86 programs do not run natively here, only through an emulator registered with the kernel (binfmt_misc entry $emulator)"
  exit 1
fi
"$work/probe" 2>"$work/error"
status=$?
if [ "$status" -eq 42 ]; then
  exit 0
fi
detail=$(head -n1 "$work/error")
echo "the kernel does not run 32-bit x86 programs (a test program ended with status $status${detail:+: ${detail##*: }})"
exit 1
