#!/usr/bin/env bash
# After a ctest run scripts/test.sh removes the small file systems that the run's tests left
# mounted (scripts/sweep-mounts.sh): those mounted from the source name since the run began,
# a busy one too, each named in one line, with its folder. Mounts from before the run, and
# those of another source, stay. The mounts here have source names of this test's own, so
# that no other test's small file system is touched.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/../../scripts/sweep-mounts.sh"
source=kit-sweep-test-$$
other=kit-sweep-other-$$
work=$(mktemp -d)
holder=
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null
  for folder in "$work"/*; do
    ! mountpoint -q "$folder" || umount -l "$folder"
  done
  rm -rf "$work"
}

# mount_small SOURCE NAME: a small tmpfs from SOURCE at $work/NAME.
mount_small() {
  mkdir "$work/$2" && mount -t tmpfs -o size=64k "$1" "$work/$2"
}

[ "$(id -u)" = 0 ] || skip "mounting a file system needs root"
errors=$(mount_small "$source" earlier 2>&1) || skip "cannot mount a tmpfs here: $errors"
before=$(mounts_from "$source")
check "the mounts from the source" "$work/earlier" "$before"

mount_small "$source" left
mount_small "$source" busy
mount_small "$other" another
# A process inside it keeps the file system busy: a plain umount refuses.
(cd "$work/busy" && exec sleep 600) &
holder=$!
sleep 0.2
umount "$work/busy" 2>/dev/null && mount_small "$source" busy
check "the busy one refuses a plain umount" yes "$(mountpoint -q "$work/busy" && echo yes)"

said=$(sweep_mounts "$source" "$before")
check "one line each, naming the mounts removed" "2 lines, left: 1, busy: 1" \
  "$(wc -l <<<"$said") lines, left: $(grep -c "$work/left\b" <<<"$said"), busy: $(grep -c "$work/busy\b" <<<"$said")"
check "what is left" "$work/earlier" "$(mounts_from "$source")"
check "the other source's" "$work/another" "$(mounts_from "$other")"
check "the folders" "another earlier" "$(ls "$work" | paste -sd' ')"

check "a second sweep" "" "$(sweep_mounts "$source" "$before")"
finish
