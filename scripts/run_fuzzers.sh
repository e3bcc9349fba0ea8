#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for a fixed time, all in parallel.
# Usage: run_fuzzers.sh [seconds per fuzzer, default 60]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${VANTU_FUZZ_SECONDS:-60}}
build="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTU_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzzers
shopt -s nullglob
fuzzers=("$build"/fuzz/fuzz_*)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets yet"
  exit 0
fi
pids=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$top/tests/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  (cd "$build" && "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" $seeds >"$build/$name.log" 2>&1) &
  pids+=("$!:$name")
done
status=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz: $name ran ${seconds}s, nothing found"
  else
    echo "fuzz: $name FAILED"; tail -n 40 "$build/$name.log"; status=1
  fi
done
exit $status
