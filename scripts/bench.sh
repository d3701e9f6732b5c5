#!/usr/bin/env bash
# Sets up this machine, builds plendrow for speed and runs the benchmark
# against xsltproc (and Xalan-C and Saxon-HE): tables on standard output and
# in build-release/bench-results.md. Arguments go to bench/run.py (e.g. --sizes 10k,1m).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build bench
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPLENDROW_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target plendrow zemblat bench_generate >/dev/null
python3 bench/run.py --plendrow build-release/bin/plendrow --generator build-release/bin/bench_generate \
  --data build-release/bench-data --out build-release/bench-results.md "$@"
