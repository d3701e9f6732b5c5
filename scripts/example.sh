#!/usr/bin/env bash
# Sets up this machine, builds plendrow and runs it on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPLENDROW_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

mkdir -p build/example
(cd build/example && ../bin/plendrow ../../examples/catalogue.xml ../../examples/catalogue.xsl catalogue.html)
echo "wrote $(pwd)/build/example/catalogue.html"
