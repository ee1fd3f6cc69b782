#!/usr/bin/env bash
# Runs the fuzz targets with libFuzzer for SECONDS each, two at a time:
#
#   tools/scripts/fuzz.sh SECONDS [TARGET...]      (default: every target)
#
# Builds them first in build/fuzz (clang, GROLVANE_FUZZ=ON). Each target
# starts from its checked-in corpus (tests/fuzz/corpus/<target>) and keeps
# what it finds to grow it in build/fuzz/corpus/<target>; a crashing,
# leaking or hanging input goes to build/fuzz/findings/<target>/. Copy such
# an input into the checked-in corpus as fault-<what> once the fault is
# fixed, so the corpus replay in ./test.sh keeps it fixed. The summary lists
# per target the executions and libFuzzer's last cov/ft line.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DGROLVANE_FUZZ=ON -DGROLVANE_BENCH=OFF
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in tests/fuzz/corpus/*/; do targets+=("$(basename "$folder")"); done
fi
ninja -C "$build" -j2 "${targets[@]/#/grolvane_fuzz_}"

export GROLVANE_NONINTERACTIVE=1 ALSOFT_DRIVERS=null LP_NUM_THREADS=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One target: libFuzzer's log in build/fuzz/logs/<target>.log.
run() {
  local target=$1
  # The targets' scratch folders go to a folder of the run's own (libFuzzer
  # may end a run without the exit handlers that remove them).
  local scratch=$build/scratch/$target
  rm -rf "$scratch"
  mkdir -p "$build/corpus/$target" "$build/findings/$target" "$build/logs" "$scratch"
  TMPDIR=$PWD/$scratch "$build/tests/grolvane_fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=25 -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
    "$build/corpus/$target" "tests/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 || true
  rm -rf "$scratch"
}
running=0
for target in "${targets[@]}"; do
  run "$target" &
  running=$((running + 1))
  if [ $running -ge 2 ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo "cov: ? ft: ?")
  findings=$(find "$build/findings/$target" -type f | wc -l)
  printf '%-16s %12s executions  %-22s %s finding(s)\n' "$target" "$runs" "$last" "$findings"
  [ "$findings" -eq 0 ] || status=1
done
exit $status
