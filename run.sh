#!/usr/bin/env bash
# Installs what is missing, builds, and starts Larkwheel. Without LARKWHEEL_API_BASE it also
# starts the local dev service with a demo account and points the app at it. Ending the app, or
# ending this script (SIGTERM, Ctrl+C), ends everything it started.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh app

# Each child runs in a process group of its own (setsid), so that the whole group goes at the end:
# the dev service together with whatever runs it, the app together with its X server.
groups=()
start_group() {
  setsid "$@" &
  groups+=("$!")
}
cleanup() {
  trap - EXIT INT TERM
  local group
  for group in "${groups[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

if [ -z "${LARKWHEEL_API_BASE:-}" ]; then
  log=$(mktemp)
  # It serves the web build too: the PDF export prints that build's print view with Chromium, and
  # the links of the mails it would send open there. Its log (those mails among it) stays on the terminal.
  start_group node --import tsx dev-service/src/main.ts --port 0 --demo --static web/dist >"$log"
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
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent start_group xvfb-run -a -s "-screen 0 1600x1000x24" build/app/larkwheel "$@"
else
  start_group build/app/larkwheel "$@"
fi
# In the background and waited for, so that a signal to this script is handled at once.
wait "${groups[-1]}" || exit $?
