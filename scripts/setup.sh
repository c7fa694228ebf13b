# Sourced by play.sh, test.sh and bench.sh: installs the Debian packages the build needs (only
# those that are missing), then configures and builds incrementally.
#   setup_build BUILD_DIR [cmake options...]
#   setup_build_quietly BUILD_DIR TARGET    one line while it builds; the output only on failure
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing_packages() {
  local missing=()
  while read -r pkg; do
    [ -z "$pkg" ] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$root_dir/scripts/packages.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run this, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  # One line per step; apt's own output only when a step fails.
  export DEBIAN_FRONTEND=noninteractive
  local output
  output="$(mktemp)"
  echo "Installing ${#missing[@]} Debian packages: ${missing[*]}" >&2
  echo "  reading the package lists ..." >&2
  if apt-get update >"$output" 2>&1; then
    echo "  installing ..." >&2
    if apt-get install -y "${missing[@]}" >"$output" 2>&1; then
      echo "  installed." >&2
      rm -f "$output"
      return 0
    fi
  fi
  cat "$output" >&2
  rm -f "$output"
  echo "The package install failed; apt's output is above." >&2
  exit 1
}

configure_and_build() {
  local build_dir="$1" target="$2"
  shift 2
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$root_dir" -B "$build_dir" -G Ninja "$@" || return
  fi
  cmake --build "$build_dir" -j "$(nproc 2>/dev/null || echo 2)" ${target:+--target "$target"}
}

setup_build() {
  local build_dir="$1"
  shift
  install_missing_packages
  configure_and_build "$build_dir" "" "$@" >&2
}

setup_build_quietly() {
  local build_dir="$1" target="$2"
  install_missing_packages
  local output
  output="$(mktemp)"
  echo "Building $target in $build_dir ..." >&2
  if configure_and_build "$build_dir" "$target" >"$output" 2>&1; then
    rm -f "$output"
    return 0
  fi
  cat "$output" >&2
  rm -f "$output"
  echo "The build failed; the compiler's output is above." >&2
  exit 1
}
