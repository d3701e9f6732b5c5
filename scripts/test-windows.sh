#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64, runs their tests under
# Wine in a fresh prefix of the build tree, and makes the ZIP package:
#   scripts/test-windows.sh [BUILD_DIRECTORY]    (default build-win)
# Exits non-zero when a step or a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-win}
jobs=$(nproc)

scripts/install-deps.sh windows

echo "== $dir (Windows, under Wine)"
cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DPLENDROW_WERROR=ON >/dev/null
cmake --build "$dir" -j"$jobs" >/dev/null

. scripts/wine-env.sh
# Two prefixes, made afresh: the suites' own, where the XML DOM component is
# Wine's, and the double's, where "Microsoft.XMLDOM" is the double of it.
build=$(cd "$dir" && pwd)
prefix=$build/wine-prefix
double_prefix=$build/wine-prefix-double
for p in "$prefix" "$double_prefix"; do
  wine_prefix_down "$p"
  rm -rf "$p" "$p.log"
done
trap 'wine_prefix_down "$prefix"; wine_prefix_down "$double_prefix"' EXIT
echo "setting up the Wine prefixes in $build"
if ! wine_prefix_up "$prefix" || ! wine_prefix_up "$double_prefix" "$build/bin/xmldom_double.dll"; then
  echo "test-windows: can't set up the Wine prefixes; their logs:" >&2
  cat "$prefix.log" "$double_prefix.log" >&2 2>/dev/null || true
  exit 1
fi
ctest --test-dir "$dir" -j"$jobs" --timeout 300 --output-on-failure

(cd "$dir" && cpack >/dev/null)
package=$(ls "$dir"/plendrow-*-win64.zip)
contents=$(cmake -E tar tf "$package")
echo "packaged $package:"
echo "$contents"
for file in plendrow.exe zemblat.exe README.md; do
  grep -q "/$file\$" <<<"$contents" || { echo "test-windows: $file is missing from the package" >&2; exit 1; }
done
# The README is the one for Windows users, and the programs carry no symbols.
unpacked=$(mktemp -d)
trap 'wine_prefix_down "$prefix"; wine_prefix_down "$double_prefix"; rm -rf "$unpacked"' EXIT
package_path=$(realpath "$package")
(cd "$unpacked" && cmake -E tar xf "$package_path")
cmp -s "$unpacked"/plendrow-*/README.md doc/README-windows.md ||
  { echo "test-windows: the package's README.md is not doc/README-windows.md" >&2; exit 1; }
for program in "$unpacked"/plendrow-*/*.exe; do
  if x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug_' ||
     [[ -n $(x86_64-w64-mingw32-nm "$program" 2>/dev/null | head -1) ]]; then
    echo "test-windows: $(basename "$program") in the package is not stripped" >&2
    exit 1
  fi
done
