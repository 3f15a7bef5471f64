# Sourced first thing by the scripts that start many Wine processes (tests, bench, demo):
# restarts the calling script without address space randomization, which every Wine process
# it starts then inherits. Wine 8 maps the shared user data at the fixed address 0x7ffe0000 as
# a process starts, and ends the process with exit code 1 ("wine: failed to map the shared
# user data: c0000018") when its heap is there already. Linux starts the heap of the 64-bit
# loader, linked at 0x7d000000, anywhere in the 1 GiB above it, so about one Wine start in two
# thousand failed. Without the randomization the heap starts right after the loader, every
# time.
#
#   . scripts/no-aslr.sh NAME "$@"     (NAME starts the warning where it cannot be turned off)
no_aslr_flag=$((0x0040000))
if ! (( 0x$(cat /proc/self/personality) & no_aslr_flag )); then
  # Once only: where the kernel leaves the flag off, the restarted script warns and goes on.
  # SHELLOPTS in the environment gives it the caller's options from its first line.
  if [ -z "${KIT_NO_ASLR_RESTARTED:-}" ] && setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
    export KIT_NO_ASLR_RESTARTED=1 SHELLOPTS
    exec setarch "$(uname -m)" --addr-no-randomize bash "$0" "${@:2}"
  fi
  echo "$1: address space randomization cannot be turned off here; a Wine process may fail to start now and then" >&2
fi
# Neither goes on to the programs the script starts.
if [ -n "${KIT_NO_ASLR_RESTARTED:-}" ]; then
  unset KIT_NO_ASLR_RESTARTED
  export -n SHELLOPTS
fi
