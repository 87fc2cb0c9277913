#!/usr/bin/env bash
# Runs Kavrel on this machine: installs what is missing, builds, starts kavrel-server with the
# demo shop on the client's default address (127.0.0.1:8080), then the client. The server stops
# when the client exits. Without a display the client runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kavrel kavrel-server

DATA="${KAVREL_DATA:-$HOME/.local/share/kavrel/demo}"
mkdir -p "$DATA"
chmod 700 "$DATA"
# The demo password is a setting: KAVREL_DEMO_PASSWORD, else one made once for this machine.
if [ -z "${KAVREL_DEMO_PASSWORD:-}" ]; then
  if [ ! -s "$DATA/demo-password" ]; then
    (umask 077; head -c 9 /dev/urandom | base64 | tr -d '/+=' > "$DATA/demo-password")
  fi
  KAVREL_DEMO_PASSWORD="$(cat "$DATA/demo-password")"
fi
export KAVREL_DEMO_PASSWORD

build/server/kavrel-server serve --listen 127.0.0.1:8080 --data "$DATA" --demo &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true; wait "$SERVER" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  if (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; then break; fi
  if ! kill -0 "$SERVER" 2>/dev/null; then echo "kavrel-server did not start" >&2; exit 1; fi
  sleep 0.1
done
echo "Sign in as demo@kavrel.shop with the password: $KAVREL_DEMO_PASSWORD"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  build/app/kavrel
else
  echo "No display: the client runs under xvfb-run (take screenshots with build/kavrel-screenshots)."
  xvfb-run -a build/app/kavrel
fi
