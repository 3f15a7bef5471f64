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
  if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
    exec setarch "$(uname -m)" --addr-no-randomize bash "$0" "${@:2}"
  fi
  echo "$1: address space randomization cannot be turned off here; a Wine process may fail to start now and then" >&2
fi
