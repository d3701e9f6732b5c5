#!/usr/bin/env bash
# Sets up this machine, builds plendrow for speed and runs the benchmark
# against xsltproc (and Xalan-C and Saxon-HE): tables on standard output and
# in build/bench-results.md. Arguments go to bench/run.py (e.g. --sizes 10k,1m).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build bench
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target plendrow zemblat bench_generate >/dev/null
python3 bench/run.py --out build/bench-results.md "$@"
