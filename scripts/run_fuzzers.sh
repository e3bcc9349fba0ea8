#!/usr/bin/env bash
# Runs every libFuzzer target of a build side by side for one shared wall-clock budget, so the run's length does
# not grow with the number of targets.  Each starts from its committed seeds (tests/fuzz/seeds/<name>/) and a
# corpus folder kept in the build tree.
# Usage: run_fuzzers.sh <build folder> [seconds, default 60]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: run_fuzzers.sh <build folder> [seconds]}" && pwd)
seconds=${2:-${VANTU_FUZZ_SECONDS:-60}}
shopt -s nullglob
fuzzers=("$build"/fuzz/fuzz_*)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build (configure with VANTU_FUZZ=ON)"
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
