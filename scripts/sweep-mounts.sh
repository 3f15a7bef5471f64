# Sourced by scripts/test.sh: a test exe that ctest ends at its timeout never unmounts its
# small file system (tests/support/SmallFileSystem.cpp), so the run removes what its tests left.
#
#   before=$(mounts_from SOURCE); ...; sweep_mounts SOURCE "$before"

# mounts_from SOURCE: the folders that file systems from SOURCE are mounted on, one a line.
mounts_from() {
  awk -v source="$1" '$1 == source { print $2 }' /proc/self/mounts
}

# sweep_mounts SOURCE BEFORE: unmounts each file system from SOURCE that is mounted on none of
# the folders BEFORE (one a line: other runs may be using those), a busy one detached, and
# removes its folder; one line names each.
sweep_mounts() {
  local folder
  for folder in $(mounts_from "$1"); do
    grep -qxF "$folder" <<<"$2" && continue
    if umount "$folder" 2>/dev/null || umount -l "$folder"; then
      rmdir "$folder"
      echo "Removed the $1 mount on $folder that a test left behind"
    fi
  done
}
