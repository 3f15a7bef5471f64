#!/usr/bin/env bash
# Installs what the build and the tests need, from Debian's packages, when it is missing.
# Wine's 32-bit loader (wine32:i386), which runs the i686 kit and its tests, only where this
# machine runs 32-bit x86 programs (scripts/probe-i386.sh, which needs binutils): elsewhere
# nothing of i386 is installed, and scripts/test.sh says why its i686 tests do not run.
# Nothing of the x86_64 build and run needs an i386 package.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

install() {
  echo "Installing: $*"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}

packages=(cmake make binutils g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest
          wine wine64 xvfb xauth "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || install "${missing[@]}"

if bash "$here/probe-i386.sh" >/dev/null && ! dpkg -s wine32:i386 >/dev/null 2>&1; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  install wine32:i386
fi
