#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each, all at once, for a bounded time
# (FUZZ_SECONDS, default 60), starting from its seeds and past findings in
# fuzz/corpus/NAME and fuzz/regressions/NAME. A crash, leak or sanitizer report
# fails the run; the input that caused it is left in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}

scripts/install-deps.sh build fuzz
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLENDROW_FUZZ=ON -DPLENDROW_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

mkdir -p build-fuzz/findings
pids=()
names=()
# Absolute paths: a target may change its current directory, as the
# transform fuzzer does into a scratch directory of its own, and libFuzzer
# reads and writes its corpora and findings after that.
root=$PWD
export LSAN_OPTIONS="suppressions=$root/fuzz/known_library_leaks.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for fuzzer in build-fuzz/bin/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  work=$root/build-fuzz/corpus/$name
  mkdir -p "$work" "fuzz/corpus/$name" "fuzz/regressions/$name"
  # Past findings run first as plain inputs, then the fuzzer explores.
  "$fuzzer" -runs=0 "$root/fuzz/regressions/$name" >"build-fuzz/$name-regressions.log" 2>&1 &&
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$root/build-fuzz/findings/$name-" "$work" "$root/fuzz/corpus/$name" \
      >"build-fuzz/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]}: $(grep -m1 -o 'Done [0-9]* runs.*' "build-fuzz/${names[$i]}.log")"
  else
    echo "fuzz: ${names[$i]} FAILED; see build-fuzz/${names[$i]}.log and build-fuzz/findings" >&2
    tail -n 30 "build-fuzz/${names[$i]}-regressions.log" "build-fuzz/${names[$i]}.log" 2>/dev/null >&2 || true
    failed=1
  fi
done
exit $failed
