#!/usr/bin/env bash
# Builds the web app and the shell into build/<flavour> ("app" for running, "test" with test seams).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-app}

npm run --silent build:web >/dev/null

seams=OFF
[ "$flavour" = test ] && seams=ON
cmake -S . -B "build/$flavour" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLARKWHEEL_TEST_SEAMS=$seams -DLARKWHEEL_BUILD_TESTS=$seams -DLARKWHEEL_BUILD_BENCH=$seams >/dev/null
ninja -C "build/$flavour" >/dev/null
