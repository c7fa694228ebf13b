#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# in build-fuzz/ and runs each for SECONDS, at most FUZZ_JOBS (default 4) at a time. Prints per
# target the inputs run, inputs per second, findings and the target's goal; exits with 1 when
# any target had a finding or stopped early.
#   ./fuzz.sh SECONDS [TARGET...]
# New inputs go to build-fuzz/corpus/TARGET (tests/fuzz/TARGET/corpus is only read); a finding
# goes to build-fuzz/findings/TARGET/. Once mended, copy the finding to
# tests/fuzz/TARGET/crashes/ so the replay test keeps it.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds="$1"
shift
jobs="${FUZZ_JOBS:-4}"
build="$root_dir/build-fuzz"

# Inputs a target must run without a finding: four million where an input costs a few
# microseconds (at 10,000 to 200,000 inputs per second here, a run of SECONDS may need to be
# longer to get there). A target whose input costs more than a tenth of a millisecond has a
# goal set by its speed: about what four minutes at that speed run.
goal_of() {
  case "$1" in
    # Each input builds the program's whole command line (every option, validator and help
    # text), as a start of the program does: about 1.3 ms under the sanitizers.
    command_line) echo 150000 ;;
    # Each input writes a database file and opens it three times (the inspector, the game's
    # store, the store again), each with an integrity check: about 3.5 ms.
    store_file) echo 50000 ;;
    *) echo 4000000 ;;
  esac
}

install_missing_packages
if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=clang++-14 cmake -S "$root_dir" -B "$build" -G Ninja -DPOLICE_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O2 -gline-tables-only" >&2
fi
echo "Building the fuzz targets in $build ..." >&2
cmake --build "$build" -j "${BUILD_JOBS:-4}" --target fuzz_targets >&2

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root_dir"/fuzz/*_fuzz.cpp; do
    name="$(basename "$f" _fuzz.cpp)"
    targets+=("$name")
  done
fi

# Runs one target for the whole time; after a finding it starts again for the time left, so
# one run reports every finding, not only the first.
fuzz_target() {
  local name="$1" corpus="$build/corpus/$1" findings="$build/findings/$1" log="$build/logs/$1.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  : >"$log"
  local options=(-print_final_stats=1 -close_fd_mask=3 -timeout=10 -rss_limit_mb=2048
    "-artifact_prefix=$findings/")
  [ -f "$root_dir/fuzz/$name.dict" ] && options+=("-dict=$root_dir/fuzz/$name.dict")
  [ "$name" = store_file ] && options+=(-max_len=16384)
  local start=$SECONDS runs=0 left="$seconds" stopped="" part
  part="$(mktemp)"
  while [ "$left" -gt 0 ]; do
    "$build/${name}_fuzz" "${options[@]}" "-max_total_time=$left" "$corpus" \
      "$root_dir/tests/fuzz/$name/corpus" >"$part" 2>&1 || true
    cat "$part" >>"$log"
    local n
    n="$(sed -n 's/^stat::number_of_executed_units: *//p' "$part" | tail -1)"
    runs=$((runs + ${n:-0}))
    # A clean run ends by itself at its time; anything else stopped at a finding (or broke).
    grep -q "^Done [0-9]* runs" "$part" && break
    if [ -z "$(ls -A "$findings")" ]; then
      stopped="stopped without a finding, see $log"
      break
    fi
    left=$((seconds - (SECONDS - start)))
  done
  rm -f "$part"
  local elapsed=$((SECONDS - start))
  [ "$elapsed" -gt 0 ] || elapsed=1
  local found
  found="$(find "$findings" -type f | wc -l)"
  local goal verdict="goal met"
  goal="$(goal_of "$name")"
  [ "$runs" -ge "$goal" ] || verdict="below goal"
  [ "$found" -eq 0 ] || verdict="FINDINGS in $findings"
  [ -z "$stopped" ] || verdict="$stopped"
  printf '%-14s %12d inputs %10d inputs/s %3d findings  goal %d: %s\n' \
    "$name" "$runs" $((runs / elapsed)) "$found" "$goal" "$verdict" >"$build/logs/$name.result"
}

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time ..." >&2
for name in "${targets[@]}"; do
  if [ ! -x "$build/${name}_fuzz" ]; then
    echo "no fuzz target $name" >&2
    exit 2
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_target "$name" &
done
wait

status=0
for name in "${targets[@]}"; do
  cat "$build/logs/$name.result"
  grep -Eq ": (goal met|below goal)$" "$build/logs/$name.result" || status=1
done
exit $status
