#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: one line per test as it ends, then the
# output of each test that failed.
source "$(dirname "$0")/scripts/setup.sh"
setup_build "$root_dir/build"
status=0
ctest --test-dir "$root_dir/build" -j "$(nproc 2>/dev/null || echo 2)" "$@" || status=$?
if [ "$status" -ne 0 ] && [ -f "$root_dir/build/Testing/Temporary/LastTest.log" ]; then
  echo
  echo "The failures, with their output:"
  # Each test's block in CTest's log: its name, its output, then its result.
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = substr($0, index($0, ": ") + 2); output = ""; next }
    /^Output:$/ { getline; inside = 1; next }
    /^<end of output>$/ { inside = 0; next }
    inside { output = output $0 "\n"; next }
    /^Test time = / {
      getline; getline
      if ($0 != "Test Passed.") printf "\n==== %s: %s\n%s", name, $0, output
    }
  ' "$root_dir/build/Testing/Temporary/LastTest.log"
fi
exit "$status"
