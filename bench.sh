#!/usr/bin/env bash
# Builds the benchmarks (release), runs every one, and ends with one "ratio NAME VALUE GOAL" line
# per goal: VALUE is the candidate's median time over its reference's, from the same run.
source "$(dirname "$0")/scripts/setup.sh"
build_dir="$root_dir/build-bench"
setup_build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DPOLICE_BENCH=ON
ratios="$(mktemp)"
trap 'rm -f "$ratios"' EXIT
for bench in "$build_dir"/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_color=false "$@" | tee -a "$ratios"
done
echo
echo "== ratios (candidate / reference, goal)"
grep -o "ratio .*" "$ratios" || true
