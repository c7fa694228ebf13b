#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
source "$(dirname "$0")/scripts/setup.sh"
setup_build "$root_dir/build"
ctest --test-dir "$root_dir/build" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
