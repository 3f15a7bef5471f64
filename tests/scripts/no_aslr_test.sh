#!/usr/bin/env bash
# scripts/no-aslr.sh restarts its caller at most once, without address space randomization and
# with the caller's shell options; where randomization stays on, the caller warns once and
# goes on.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
setarch=$(command -v setarch) || skip "no setarch on this machine"
warning="caller: address space randomization cannot be turned off here; a Wine process may fail to start now and then"

# The caller's first line shows the options it started with, before its own set; its last
# line shows the personality it ends with and the options a program it starts gets.
cat >"$work/caller.sh" <<EOF
echo "started with \$SHELLOPTS"
set -euo pipefail
. "$here/../../scripts/no-aslr.sh" caller "\$@"
echo "ended with personality \$(cat /proc/self/personality), arguments \$*; a child starts with \$(bash -c 'echo \$SHELLOPTS')"
EOF

# Stand-ins for setarch: one that starts the program without turning randomization off (as
# where the kernel ignores the flag), one that fails. Each notes that it ran.
mkdir "$work/ignores" "$work/fails"
cat >"$work/ignores/setarch" <<EOF
#!/bin/sh
echo "\$*" >>"$work/calls"
shift 2
exec "\$@"
EOF
cat >"$work/fails/setarch" <<EOF
#!/bin/sh
echo "\$*" >>"$work/calls"
echo "setarch: failed to set personality to x86_64: Operation not permitted" >&2
exit 1
EOF
chmod +x "$work/ignores/setarch" "$work/fails/setarch"

plain="braceexpand:hashall:interactive-comments"
options="braceexpand:errexit:hashall:interactive-comments:nounset:pipefail"
child="a child starts with $plain"
# Which setarch comes first on PATH | restarts | warning | last line
rows=(
  "ignores|1|$warning|ended with personality 00000000, arguments one two words; $child"
  "fails|0|$warning|ended with personality 00000000, arguments one two words; $child"
)
# The real one, where it can turn randomization off here.
if [ "$("$setarch" "$(uname -m)" --addr-no-randomize cat /proc/self/personality 2>/dev/null)" = 00040000 ]; then
  rows+=("real|1||ended with personality 00040000, arguments one two words; $child")
else
  echo "note: setarch cannot turn randomization off here; only the stand-ins are tried"
fi

for row in "${rows[@]}"; do
  IFS='|' read -r which restarts expected_warning expected_end <<<"$row"
  path=$PATH
  [ "$which" = real ] || path="$work/$which:$PATH"
  rm -f "$work/calls"
  # setarch with no flag starts the caller with randomization on, whatever this test has.
  "$setarch" "$(uname -m)" env -u SHELLOPTS PATH="$path" timeout 10 bash "$work/caller.sh" one "two words" \
    >"$work/out" 2>"$work/err"
  check "$which: exit status" 0 "$?"
  check "$which: restarts" "$restarts" "$(($(grep -c '^started with' "$work/out") - 1))"
  check "$which: the first start's options" "started with $plain" "$(head -n1 "$work/out")"
  [ "$restarts" = 0 ] ||
    check "$which: the restarted caller's options from its first line" "started with $options" \
      "$(sed -n 2p "$work/out")"
  check "$which: warning" "$expected_warning" "$(head -c 2000 "$work/err")"
  check "$which: end" "$expected_end" "$(tail -n1 "$work/out")"
  [ "$which" = real ] ||
    check "$which: calls of setarch" "$(uname -m) --addr-no-randomize true" "$(head -n1 "$work/calls")"
done
finish
