#!/usr/bin/env bash
# Finds out whether this machine runs 32-bit x86 programs, by running one: a tiny static
# 32-bit Linux program, made with the assembler and linker of binutils, that exits with 42.
# Some kernels are built or booted without 32-bit support; there the i686 kit cannot run
# under Wine. Exit status 0 when it ran; otherwise 1, with one line naming the reason.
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
"$work/probe" 2>"$work/error"
status=$?
if [ "$status" -eq 42 ]; then
  exit 0
fi
detail=$(head -n1 "$work/error")
echo "the kernel does not run 32-bit x86 programs (a test program ended with status $status${detail:+: ${detail##*: }})"
exit 1
