#!/usr/bin/env bash
# Installs what building and testing need: Debian packages, then the npm packages of the lock.
# Idempotent: does nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ lld pkg-config ccache
  qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev libqt6webenginecore6-bin
  qtkeychain-qt6-dev libsodium-dev libbrotli-dev libxcb-keysyms1-dev libx11-xcb-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool fonts-dejavu-core
  chromium poppler-utils openssl binutils
  gnome-keyring dbus dbus-x11 libsecret-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock changed since the last install.
stamp=node_modules/.larkwheel-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  # Packages already in the cache are taken from it without asking the registry again.
  npm ci --no-audit --no-fund --prefer-offline
  cp package-lock.json "$stamp"
fi
