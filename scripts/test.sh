#!/usr/bin/env bash
# Builds both flavours and runs every test on the x86_64 build under wine64 and Xvfb.
# BUILD_ROOT picks another build folder (default build/), SKIP_I686=1 builds only x86_64;
# extra arguments go to ctest (such as -R name).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${BUILD_ROOT:-$root/build}
[ -n "${SKIP_I686:-}" ] || bash "$root/scripts/build.sh" i686 "$build_root/i686"
bash "$root/scripts/build.sh" x86_64 "$build_root/x86_64"

build=$build_root/x86_64
. "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
