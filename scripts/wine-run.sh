#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, setting the prefix
# up first when needed; the emulator of the cross build (see
# cmake/toolchain-mingw64.cmake):
#   scripts/wine-run.sh [--with-double DLL] PREFIX PROGRAM.exe [ARGUMENT...]
# With --with-double the prefix's "Microsoft.XMLDOM" is the double of the
# XML DOM component that DLL serves (see wine-env.sh).
# Standard input is the null device. Wine passes the program's exit code on
# cut to 8 bits.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"

double=
if [[ ${1:-} == --with-double ]]; then
  double=$2
  shift 2
fi
prefix=$1
shift
if ! wine_prefix_up "$prefix" "$double"; then
  echo "wine-run: can't set up the Wine prefix $prefix; see $prefix.log" >&2
  exit 125
fi
exec "$wine_loader" "$@" </dev/null
