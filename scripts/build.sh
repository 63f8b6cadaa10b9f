#!/usr/bin/env bash
# Builds the web app and the shell into build/<flavour> ("app" for running, "test" with test seams);
# the test flavour also builds the web app with an analytics tag host, for the browser test of the tag.
# `part` builds only "web" (the web app, and the tagged one for tests) or only "shell" (which embeds the web
# app built before), so that a run can start what needs only the web app while the shell compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-app}
part=${2:-all}

build_web() {
  # The tagged variant needs nothing else that is built: it builds alongside the rest.
  local tagged=
  if [ "$flavour" = test ]; then
    npx tsx e2e/support/tagged-build.ts &
    tagged=$!
  fi
  npm run --silent build:web >/dev/null
  [ -z "$tagged" ] || wait "$tagged"
}

build_shell() {
  local seams=OFF launcher= trial
  [ "$flavour" = test ] && seams=ON
  # Compiled objects are cached across checkouts: paths are taken relative to the checkout, so a fresh
  # clone elsewhere (as in CI) reuses what an earlier one compiled.
  # Without a cache it can write, ccache would fail every compile: it is used only once a trial compile works.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  trial=$(mktemp -d)
  echo 'int trial;' >"$trial/trial.cpp"
  ccache c++ -c "$trial/trial.cpp" -o "$trial/trial.o" 2>/dev/null && launcher=ccache
  rm -rf "$trial"
  # lld links the test executable in about half the processor time of the default linker.
  cmake -S . -B "build/$flavour" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=$launcher \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DLARKWHEEL_TEST_SEAMS=$seams -DLARKWHEEL_BUILD_TESTS=$seams -DLARKWHEEL_BUILD_BENCH=$seams >/dev/null
  ninja -C "build/$flavour" >/dev/null
}

case $part in
  web) build_web ;;
  shell) build_shell ;;
  all) build_web && build_shell ;;
  *) echo "usage: scripts/build.sh [app|test] [web|shell|all]" >&2; exit 2 ;;
esac
