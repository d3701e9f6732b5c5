#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, setting the prefix
# up first when needed; the emulator of the cross build (see
# cmake/toolchain-mingw64.cmake):
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGUMENT...]
# Standard input is the null device. Wine passes the program's exit code on
# cut to 8 bits.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"

prefix=$1
shift
if ! wine_prefix_up "$prefix"; then
  echo "wine-run: can't set up the Wine prefix $prefix; see $prefix.log" >&2
  exit 125
fi
exec "$wine_loader" "$@" </dev/null
