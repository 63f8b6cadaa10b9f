#!/usr/bin/env bash
# Installs what is missing, builds, and starts Larkwheel. Without LARKWHEEL_API_BASE it also
# starts the local dev service with a demo account and points the app at it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh app

cleanup() { [ -n "${service_pid:-}" ] && kill "$service_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "${LARKWHEEL_API_BASE:-}" ]; then
  log=$(mktemp)
  npx tsx dev-service/src/main.ts --port 0 --demo >"$log" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do grep -q '^listening ' "$log" && break; sleep 0.1; done
  LARKWHEEL_API_BASE=$(sed -n 's/^listening //p' "$log" | head -1)
  [ -n "$LARKWHEEL_API_BASE" ] || { cat "$log"; echo "the dev service did not start" >&2; exit 1; }
  export LARKWHEEL_API_BASE
  echo "dev service at $LARKWHEEL_API_BASE (sign in as demo@larkwheel.test / demo-password-1)"
fi

# Web views need a sandbox-capable user; as root Chromium refuses to start sandboxed.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Headless: no keyring prompt could be answered, so the shell keeps the token in memory.
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent xvfb-run -a -s "-screen 0 1600x1000x24" build/app/larkwheel "$@"
else
  build/app/larkwheel "$@"
fi
