#!/usr/bin/env bash
# Makes tests/app/golden/first_mission.rec again from the built program: the first mission from
# a fresh save, its house ads served over the loopback interface. A feed read through file://
# would name the checkout's own path in the image cache, and the recording would then replay
# only where it was made.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${PORT:-18765}"
data="$(mktemp -d)"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/content/crosspromo" \
  >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 50); do
  curl -fs "http://127.0.0.1:$port/ad/1.json" >/dev/null && break
  sleep 0.1
done
"$root/build/police-game" play --missions 0 --data-dir "$data" --quiet \
  --feed-url "http://127.0.0.1:$port/ad/1.json" --record "$root/tests/app/golden/first_mission.rec"
"$root/build/police-game" replay "$root/tests/app/golden/first_mission.rec"
