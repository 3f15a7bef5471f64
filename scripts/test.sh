#!/usr/bin/env bash
# Builds both flavours with their tests and runs them under Wine, with Xvfb for the windows:
# - x86_64: every test exe under wine64 in a 64-bit prefix;
# - i686, the kit as shipped: every test exe under Wine's 32-bit loader in a 64-bit prefix of
#   its own (the kit on 64-bit Windows), then the install-then-remove round trip (the tests
#   labelled windows32) in a 32-bit prefix (the kit on 32-bit Windows).
# The i686 runs need a machine that runs 32-bit x86 code (scripts/probe-i386.sh); where it
# cannot, one line says so and why, and the x86_64 suite alone decides.
# Ends with one summary line per run, which names the tests that skipped themselves; the exit
# status is not 0 when any run failed or found no test to run (the round trip alone is "not
# selected" when the caller's own arguments leave it out).
# BUILD_ROOT picks another build folder (default build/), SKIP_I686=1 builds and runs only
# x86_64; extra arguments go to every ctest run (such as -R name).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/no-aslr.sh" test.sh "$@"
. "$root/scripts/sweep-mounts.sh"
build_root=${BUILD_ROOT:-$root/build}
summary=()
failed=0

bash "$root/scripts/build.sh" x86_64 "$build_root/x86_64" || exit 1
# The shipped programs are built, with their tests, wherever they can be run or not.
run_i686=
i686_note=
if [ -n "${SKIP_I686:-}" ]; then
  i686_note="i686 tests not run: SKIP_I686 is set"
else
  bash "$root/scripts/build.sh" i686 "$build_root/i686" || exit 1
  if ! reason=$(bash "$root/scripts/probe-i386.sh"); then
    i686_note="i686 tests not run: $reason"
  elif [ ! -x /usr/lib/wine/wine ]; then
    echo "i686 tests cannot run: Wine's 32-bit loader is missing (scripts/deps.sh installs wine32:i386)"
    exit 1
  else
    run_i686=1
  fi
fi

# test_drives PREFIX BUILD: the drive letters that the tests reach their folders through
# another way by (KIT_TEST_DRIVES, see wine-env.sh): S: for the user's Temp folder, where
# their scratch folders are, T: for the build folder, where the test exes are.
test_drives() {
  local user
  user=$(id -un)
  export KIT_TEST_DRIVES="s|$1/drive_c/users/$user/Temp|C:\\users\\$user\\Temp
t|$2|Z:${2//\//\\}"
}

# run_ctest LOG RESULTS BUILD PREFIX ARCH LOADER [ctest arguments]: one Wine prefix and Xvfb
# for one ctest run, its output shown and kept in LOG. Each test exe leaves its GoogleTest
# report in the folder RESULTS, emptied first. A run that finds no test fails. The small file
# systems that its tests left mounted, under the source name of this run, are removed after it.
run_ctest() (
  log=$1 results=$2 build=$3
  . "$root/scripts/wine-env.sh" "$4" "$5" "$6"
  trap wine_env_stop EXIT
  rm -rf "$results" && mkdir -p "$results"
  export GTEST_OUTPUT="xml:Z:${results//\//\\}\\"
  export KIT_SMALL_FS_SOURCE=kit-small-fs-$$
  test_drives "$4" "$build"
  small_fs=$(mounts_from "$KIT_SMALL_FS_SOURCE")
  wine_env_start
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)" "${@:7}" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  sweep_mounts "$KIT_SMALL_FS_SOURCE" "$small_fs"
  exit "$status"
)

# A run's outcome from its ctest log and the GoogleTest reports in its results folder: "no
# test ran", or the count that ctest's closing line gives ("N% tests passed, F tests failed
# out of T") followed by the skips.
outcome() {
  local line
  line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$1" | tail -n1)
  if [ -z "$line" ]; then echo "no test ran"; return; fi
  local failures total
  failures=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  echo "$((total - failures)) of $total test exes passed$(skipped "$2" $((total - failures)))"
}

# skipped RESULTS PASSED: the tests that skipped themselves, from the GoogleTest reports in
# RESULTS: "; no test skipped" or "; N tests skipped: Suite.Name, ...". Each of the PASSED
# test exes that passed has left a report; where some have not, their skips are unknown, and
# that is said too.
skipped() {
  local results=$1 passed=$2 names count reports missing=
  reports=$(find "$results" -maxdepth 1 -name '*.xml' 2>/dev/null | wc -l)
  [ "$reports" -ge "$passed" ] || missing="; $((passed - reports)) test exes left no report of their skips"
  names=$(cat "$results"/*.xml 2>/dev/null | grep -E '<testcase .*result="skipped"' |
            sed -E 's/.* name="([^"]*)".* classname="([^"]*)".*/\2.\1/')
  if [ -z "$names" ]; then
    echo "; no test skipped$missing"
  else
    count=$(wc -l <<<"$names")
    [ "$count" = 1 ] && echo "; 1 test skipped: $names$missing" && return
    echo "; $count tests skipped: $(paste -sd, <<<"$names" | sed 's/,/, /g')$missing"
  fi
}

# Whether the caller's ctest arguments leave any test of the label in.
selects_label() {
  local label=$1 build=$2
  shift 2
  ctest --test-dir "$build" -N -L "$label" "$@" 2>/dev/null | grep -qE '^Total Tests: [1-9]'
}

echo "==== x86_64 under wine64, 64-bit prefix"
results=$build_root/x86_64/gtest-results
run_ctest "$build_root/x86_64/ctest.log" "$results" "$build_root/x86_64" "$build_root/x86_64/wineprefix" win64 \
  /usr/lib/wine/wine64 "$@" || failed=1
summary+=("x86_64: $(outcome "$build_root/x86_64/ctest.log" "$results")")
[ -z "$i686_note" ] || summary+=("$i686_note")

if [ -n "$run_i686" ]; then
  echo "==== i686 under Wine's 32-bit loader, 64-bit prefix (64-bit Windows)"
  results=$build_root/i686/gtest-results
  run_ctest "$build_root/i686/ctest.log" "$results" "$build_root/i686" "$build_root/i686/wineprefix" win64 \
    /usr/lib/wine/wine "$@" || failed=1
  summary+=("i686 (64-bit Windows): $(outcome "$build_root/i686/ctest.log" "$results")")

  # The caller's own -R or -L may leave the round trip out: then it is not selected, while a
  # run that it selects and that finds no test fails like any other.
  if ! selects_label windows32 "$build_root/i686" "$@"; then
    summary+=("i686 (32-bit Windows): round trip not selected")
  else
    echo "==== i686 round trip under Wine's 32-bit loader, 32-bit prefix (32-bit Windows)"
    results=$build_root/i686/gtest-results-windows32
    if run_ctest "$build_root/i686/ctest-windows32.log" "$results" "$build_root/i686" \
         "$build_root/i686/wineprefix32" win32 /usr/lib/wine/wine -L windows32 "$@"; then
      summary+=("i686 (32-bit Windows): round trip passed$(skipped "$results" 1)")
    else
      failed=1
      summary+=("i686 (32-bit Windows): round trip FAILED$(skipped "$results" 0)")
    fi
  fi
fi

echo "==== Summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
