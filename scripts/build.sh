#!/usr/bin/env bash
# Configures and builds one flavour: scripts/build.sh i686|x86_64 [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=$1
dir=${2:-$root/build/$flavour}
tests=ON
[ "$flavour" = i686 ] && tests=OFF
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$flavour.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DKIT_BUILD_TESTS=$tests >/dev/null
cmake --build "$dir" -j"$(nproc)"
