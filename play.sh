#!/usr/bin/env bash
# Installs what is missing, builds, and runs police-game with the arguments given.
source "$(dirname "$0")/scripts/setup.sh"
setup_build_quietly "$root_dir/build" police-game
exec "$root_dir/build/police-game" "$@"
