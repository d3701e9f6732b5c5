#!/usr/bin/env bash
# Sets up this machine, builds everything and runs every test: the plain
# build, the same suite over the portable POSIX forms of what only Linux has,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the fuzz targets for a bounded time, the Debian package installed and run,
# and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh build test

run_suite() {  # build directory, extra CMake arguments...
  local dir=$1
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -DPLENDROW_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" >/dev/null
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure
}

run_suite build -DCMAKE_BUILD_TYPE=Release
run_suite build-portable -DCMAKE_BUILD_TYPE=Release -DPLENDROW_PORTABLE_POSIX=ON
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPLENDROW_SANITIZE=ON

echo "== fuzz"
scripts/fuzz.sh

echo "== package"
scripts/test-package.sh

echo "== windows"
scripts/test-windows.sh
