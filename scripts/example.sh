#!/usr/bin/env bash
# Sets up this machine, builds plendrow and runs it on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPLENDROW_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" >/dev/null

mkdir -p build-release/example
(cd build-release/example && ../bin/plendrow ../../examples/catalogue.xml ../../examples/catalogue.xsl catalogue.html)
echo "wrote $(pwd)/build-release/example/catalogue.html"
