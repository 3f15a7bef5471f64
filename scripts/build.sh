#!/usr/bin/env bash
# Configures and builds one flavour with its tests: scripts/build.sh i686|x86_64 [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=$1
dir=${2:-$root/build/$flavour}
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$flavour.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DKIT_BUILD_TESTS=ON >/dev/null
cmake --build "$dir" -j"$(nproc)"
