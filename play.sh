#!/usr/bin/env bash
# Installs what is missing, builds, and runs police-game with the arguments given.
source "$(dirname "$0")/scripts/setup.sh"
setup_build "$root_dir/build"
exec "$root_dir/build/police-game" "$@"
