#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every suite, those that do not compete side
# by side. Prints each suite's counts and time, and ends with "N passed, N failed, N skipped".
# In CI (CI set) a suite that skips any of its tests fails the run: every test can run there.
set -uo pipefail
cd "$(dirname "$0")"
export TZ=UTC CI=${CI:-}

scripts/install-deps.sh || { echo "0 passed, 1 failed, 0 skipped"; exit 1; }
if ! scripts/build.sh test; then
  echo "build failed"
  echo "0 passed, 1 failed, 0 skipped"
  exit 1
fi

logs=$(mktemp -d)
cores=$(nproc)
# Browser test files at once, each with its own service and browser: three on 8 cores, one on 4 or fewer.
browser_jobs=$((cores / 2 - 1))
((browser_jobs > 3)) && browser_jobs=3
((browser_jobs < 1)) && browser_jobs=1

# Each suite writes "<passed> <failed> <skipped>" to $logs/<name>.count and what to show to
# $logs/<name>.out; `run` adds its time.
# Time limits: each runner limits a test (ctest --timeout, vitest's testTimeout, test-limits.ts for node's
# runner, which also limits a file); a whole suite has `suite_limit`, past which it ends, counted failed,
# and the run goes on.
suite_limit=3600
limited() { timeout --kill-after=30 "$suite_limit" "$@"; }
counts() { echo "$2 $3 $4" >"$logs/$1.count"; }

run() {
  local name=$1 began=$SECONDS
  shift
  "$@" "$name" >"$logs/$name.out" 2>&1
  echo $((SECONDS - began)) >"$logs/$name.time"
}

# One check that is not a test runner (type check, lint): counts as one test.
check() {
  local name=${*: -1}
  if "${@:1:$#-1}" >"$logs/$name.log" 2>&1; then counts "$name" 1 0 0
  else counts "$name" 0 1 0; cat "$logs/$name.log"; fi
}

# Each runner's log is read by its function in suite-counts.sh.
source scripts/suite-counts.sh

ctest_suite() {
  local name=${*: -1} log p f s
  log="$logs/$name.log"
  (cd build/test && limited ctest --output-on-failure --timeout 300 "${@:1:$#-1}") >"$log" 2>&1
  read -r p f s < <(ctest_counts "$log")
  counts "$name" "$p" "$f" "$s"
  grep -E '\((Skipped|Disabled)\)$' "$log"
  if ! grep -qE 'tests failed out of' "$log"; then tail -40 "$log"
  elif [ "$f" -gt 0 ]; then grep -E 'Failed|\*\*\*' "$log" | head -40; fi
}

vitest_suite() {
  local config=$1 name=$2 status p f s
  limited npx vitest run --config "$config" --reporter=default --reporter=json --outputFile="$logs/$name.json" \
    >"$logs/$name.log" 2>&1
  status=$?
  read -r p f s < <(vitest_counts "$logs/$name.json" "$status")
  counts "$name" "$p" "$f" "$s"
  [ "$f" -eq 0 ] || tail -60 "$logs/$name.log"
}

# `node --test` with the limits of test-limits.ts: LARKWHEEL_TEST_LIMIT and LARKWHEEL_FILE_LIMIT seconds.
node_test_suite() {
  local name=${*: -1} log status p f s
  log="$logs/$name.log"
  limited "${@:1:$#-1}" >"$log" 2>&1
  status=$?
  read -r p f s < <(node_test_counts "$log" "$status")
  counts "$name" "$p" "$f" "$s"
  if ! grep -qE '^# pass [0-9]+' "$log"; then tail -40 "$log"
  elif [ "$f" -gt 0 ]; then
    grep -E '^# (test ".*" ran over its limit|the file ran over its limit|the file ended before its tests did)' "$log"
    grep -E -A15 '^\s*not ok' "$log" | head -80
  fi
}
node_test=(node --import tsx --import ./scripts/test-limits.ts --test)

suites=(typecheck lint-compat scripts ctest-unit web dev-service ctest-process shell browser)
# Three lanes: the checks and unit suites; the real shell (its process tests drive real shells
# against deadlines of their own, so nothing else of its lane runs beside them); the browser suite.
# The unit lane's steps run side by side: the web suite spreads over the processors, and the rest
# (single-threaded checks, short suites) fill what it leaves.
unit_lane() {
  run web vitest_suite web/vitest.config.ts &
  run ctest-unit ctest_suite -j4 -E '^ShellProcess\.' &
  { run typecheck check npm run --silent typecheck; run dev-service vitest_suite dev-service/vitest.config.ts; } &
  {
    run lint-compat check npm run --silent lint:compat
    LARKWHEEL_TEST_LIMIT=60 LARKWHEEL_FILE_LIMIT=300 run scripts node_test_suite "${node_test[@]}" scripts/*.test.ts
  } &
  wait
}
shell_lane() {
  # Each process test has an X server, a home and a runtime folder of its own, and so has each shell test
  # file (its X server from e2e/shell/own-display.ts): they run side by side, four at a time from 8 cores.
  # The two suites one after the other: the files' shells would crowd the process test that runs alone
  # (its starting shell must answer within a wait of its own).
  local jobs=$((cores / 2))
  ((jobs > 4)) && jobs=4
  ((jobs < 1)) && jobs=1
  run ctest-process ctest_suite -j"$jobs" -R '^ShellProcess\.'
  LARKWHEEL_TEST_LIMIT=300 LARKWHEEL_FILE_LIMIT=900 run shell node_test_suite "${node_test[@]}" --test-concurrency="$jobs" e2e/shell/*.test.ts
}
browser_lane() {
  LARKWHEEL_TEST_LIMIT=300 LARKWHEEL_FILE_LIMIT=1200 run browser node_test_suite "${node_test[@]}" --test-concurrency=$browser_jobs e2e/browser/*.test.ts
}
began=$SECONDS
# Side by side from 4 cores; with fewer, the lanes would crowd the shell's deadlines.
if ((cores >= 4)); then
  # The real shells' deadlines go first: the other lanes yield the processor to them when it is short.
  (renice -n 5 -p $BASHPID >/dev/null; unit_lane) &
  shell_lane &
  (renice -n 5 -p $BASHPID >/dev/null; browser_lane) &
  wait
else
  unit_lane
  shell_lane
  browser_lane
fi

passed=0 failed=0 skipped=0
for name in "${suites[@]}"; do
  read -r p f s 2>/dev/null <"$logs/$name.count" || { p=0 f=1 s=0; }
  if [ -n "$CI" ] && [ "$s" -gt 0 ]; then
    f=$((f + 1))
    echo "FAIL $name: $s skipped, and CI runs every test"
  fi
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  printf '%-14s %5d passed, %d failed, %d skipped  %4ss\n' "$name" "$p" "$f" "$s" "$(cat "$logs/$name.time" 2>/dev/null)"
  if [ -s "$logs/$name.out" ]; then sed 's/^/    /' "$logs/$name.out"; fi
done
echo "suites took $((SECONDS - began))s on $cores cores (browser files $browser_jobs at a time)"

rm -rf "$logs"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
