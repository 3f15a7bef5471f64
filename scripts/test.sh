#!/usr/bin/env bash
# Builds both flavours with their tests and runs them under Wine, with Xvfb for the windows:
# - x86_64: every test exe under wine64 in a 64-bit prefix;
# - i686, the kit as shipped: every test exe under Wine's 32-bit loader in a 64-bit prefix of
#   its own (the kit on 64-bit Windows), then the install-then-remove round trip (the tests
#   labelled windows32) in a 32-bit prefix (the kit on 32-bit Windows).
# The i686 runs need a machine that runs 32-bit x86 code (scripts/probe-i386.sh); where it
# cannot, one line says so and why, and the x86_64 suite alone decides.
# Ends with one summary line per run; the exit status is not 0 when any of them failed.
# BUILD_ROOT picks another build folder (default build/), SKIP_I686=1 builds and runs only
# x86_64; extra arguments go to every ctest run (such as -R name).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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

# run_ctest LOG BUILD PREFIX ARCH LOADER [ctest arguments]: one Wine prefix and Xvfb for
# one ctest run, its output shown and kept in LOG.
run_ctest() (
  log=$1 build=$2
  . "$root/scripts/wine-env.sh" "$3" "$4" "$5"
  trap wine_env_stop EXIT
  wine_env_start
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${@:6}" 2>&1 | tee "$log"
  exit "${PIPESTATUS[0]}"
)

# The count that ctest's closing line gives: "N% tests passed, F tests failed out of T".
counts() {
  local line
  line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$1" | tail -n1)
  if [ -z "$line" ]; then echo "no test ran"; return; fi
  local failures total
  failures=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  echo "$((total - failures)) of $total test exes passed"
}

echo "==== x86_64 under wine64, 64-bit prefix"
run_ctest "$build_root/x86_64/ctest.log" "$build_root/x86_64" "$build_root/x86_64/wineprefix" win64 \
  /usr/lib/wine/wine64 "$@" || failed=1
summary+=("x86_64: $(counts "$build_root/x86_64/ctest.log")")
[ -z "$i686_note" ] || summary+=("$i686_note")

if [ -n "$run_i686" ]; then
  echo "==== i686 under Wine's 32-bit loader, 64-bit prefix (64-bit Windows)"
  run_ctest "$build_root/i686/ctest.log" "$build_root/i686" "$build_root/i686/wineprefix" win64 \
    /usr/lib/wine/wine "$@" || failed=1
  summary+=("i686 (64-bit Windows): $(counts "$build_root/i686/ctest.log")")

  echo "==== i686 round trip under Wine's 32-bit loader, 32-bit prefix (32-bit Windows)"
  log32=$build_root/i686/ctest-windows32.log
  if run_ctest "$log32" "$build_root/i686" "$build_root/i686/wineprefix32" win32 /usr/lib/wine/wine \
       -L windows32 "$@"; then
    if grep -q "100% tests passed" "$log32"; then
      summary+=("i686 (32-bit Windows): round trip passed")
    else
      summary+=("i686 (32-bit Windows): round trip not selected")
    fi
  else
    failed=1
    summary+=("i686 (32-bit Windows): round trip FAILED")
  fi
fi

echo "==== Summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
