#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every suite, those that do not compete side
# by side. Prints each suite's counts and time, and ends with "N passed, N failed, N skipped".
# In CI (CI set) a suite that skips any of its tests fails the run: every test can run there.
set -uo pipefail
cd "$(dirname "$0")"
export TZ=UTC CI=${CI:-}

scripts/install-deps.sh || { echo "0 passed, 1 failed, 0 skipped"; exit 1; }

logs=$(mktemp -d)
cores=$(nproc)
# Browser test files at once, each with its own service and browser: six on 8 cores, two on 4. Much of a
# browser test is waiting for the page, so more files than free processors still shorten the suite.
browser_jobs=$((cores - 2))
((browser_jobs > 6)) && browser_jobs=6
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
  elif [ "$f" -gt 0 ]; then
    # Each failed test and why: its assertions with what they said, or, where it has none (a crash, its
    # time limit), the end of its output; at most 40 lines a test.
    awk '
      function show(   i, at, kept) {
        if (test == "") return
        print test
        for (i = 1; i <= n && kept < 40; i++) {
          if (line[i] ~ /: Failure$/) at = 1
          else if (line[i] ~ /^\[ *(FAILED|OK|RUN) *\]|^\[[-=]+\]/) at = 0
          if (at) { print "  " line[i]; kept++ }
        }
        if (!kept) for (i = n > 40 ? n - 39 : 1; i <= n; i++) print "  " line[i]
        test = ""
      }
      /(^| )Test +#[0-9]+: |^ *Start +[0-9]+: |tests passed, / { show(); n = 0; if (/\*\*\*/) test = $0; next }
      test != "" { line[++n] = $0 }
      END { show() }' "$log"
  fi
}

# The C++ unit tests, the test binary run directly: a process loads Qt and the web engine once for many
# tests. Shards side by side, and one process for each test that needs its own; each process has a time
# limit, past which it ends, counted failed, and the others go on.
gtest_limit=300
# These need the process's session bus connection, made once per process, to go to a bus of their own
# (a Secret Service they start, or none at all); and those that bound the process's resident memory, which
# a neighbour's threads (a store's writer, a sync task winding down) would add to.
own_process_tests=(
  KeychainSecretStore.StoresReadsAndDeletesBothItemsInARealSecretService
  KeychainSecretStore.IsTheProcessStoreWhereverASecretServiceIsOnTheBus
  KeychainSecretStore.IsUnavailableWithoutASecretService
  CappedBodyMemory.EndlessBodyIsRefusedAtTheCapWithMemoryFlat
  SyncTaskMemory.FramelessStreamWhileThePollIsHeldIsCutAtTheFrameCap
)
gtest_suite() {
  local name=$1 shards=4 i test run status p f s passed=0 failed=0 skipped=0 processes=()
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
      gtest_process "$name.shard-$i" --gtest_filter="-ShellProcess.*:$(IFS=:; echo "${own_process_tests[*]}")" &
    processes+=($!)
  done
  for test in "${own_process_tests[@]}"; do
    gtest_process "$name.$test" --gtest_filter="$test" &
    processes+=($!)
  done
  wait "${processes[@]}"
  for run in "$logs/$name".*.status; do
    run=${run%.status} status=$(cat "$run.status")
    read -r p f s < <(gtest_counts "$run.json" "$status")
    passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
    grep -E '^\[ DISABLED \] |^\[  SKIPPED \] .* \([0-9]+ ms\)$' "$run.log"
    if [ "$f" -gt 0 ]; then
      echo "FAIL ${run#"$logs/"}: exit status $status"
      ((status == 124 || status == 137)) && echo "    ended at its limit of $gtest_limit s"
      gtest_failures "$run.log" | head -60
    fi
  done
  counts "$name" "$passed" "$failed" "$skipped"
}
gtest_process() {
  local run=$logs/$1
  shift
  (cd build/test && QT_QPA_PLATFORM=offscreen timeout --kill-after=10 "$gtest_limit" ./larkwheel_tests --gtest_output="json:$run.json" "$@") \
    >"$run.log" 2>&1
  echo $? >"$run.status"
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

suites=(typecheck lint-compat scripts cpp-unit web dev-service ctest-process shell browser)
# Three lanes: the checks and unit suites; the real shell and the C++ unit tests; the browser suite.
# The unit lane's steps run side by side: the web suites spread over the processors, and the rest
# (single-threaded checks, short suites) fill what they leave.
unit_lane() {
  run web vitest_suite web/vitest.config.ts &
  run dev-service vitest_suite dev-service/vitest.config.ts &
  run typecheck check npm run --silent typecheck &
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
  # (eight rounds of two starting shells, within its time limit).
  local jobs=$((cores / 2))
  ((jobs > 4)) && jobs=4
  ((jobs < 1)) && jobs=1
  run ctest-process ctest_suite -j"$jobs" -R '^ShellProcess\.'
  LARKWHEEL_TEST_LIMIT=300 LARKWHEEL_FILE_LIMIT=900 run shell node_test_suite "${node_test[@]}" --test-concurrency="$jobs" e2e/shell/*.test.ts
}
# The longest browser files, started first: one of them started late would run on alone at the end.
browser_longest=(integration-mappings catalogue-editing reports-exports reports-figures reports-members-and-zones layout)
browser_lane() {
  local files=() file
  for file in "${browser_longest[@]}"; do files+=("e2e/browser/$file.test.ts"); done
  for file in e2e/browser/*.test.ts; do [[ " ${files[*]} " == *" $file "* ]] || files+=("$file"); done
  # One browser for every file (each test still has a fresh context of its own).
  LARKWHEEL_TEST_LIMIT=300 LARKWHEEL_FILE_LIMIT=1200 run browser node_test_suite node --import tsx e2e/support/shared-browser.ts \
    "${node_test[@]}" --test-concurrency=$browser_jobs "${files[@]}"
}
# What a lane needs is built while the lanes that need nothing built already run: the checks and unit
# suites at once, the browser suite once the web app is built, the shell's suites once the shell is.
# A part that fails to build fails every suite that needs it: their counts are missing.
build_then() {
  local part=$1 began=$SECONDS
  shift
  if scripts/build.sh test "$part" >"$logs/build-$part.log" 2>&1; then
    echo "built the $part in $((SECONDS - began))s"
    "$@"
  else
    echo "FAIL the $part did not build:"
    tail -40 "$logs/build-$part.log"
  fi
}
yielding() { (renice -n 5 -p $BASHPID >/dev/null; "$@"); }
cpp_unit() { run cpp-unit gtest_suite; }
began=$SECONDS
# Side by side from 4 cores; with fewer, the lanes would crowd the shell's deadlines.
if ((cores >= 4)); then
  # The builds and the real shells' deadlines go first: the other lanes yield the processor to them when it
  # is short. (Yielding more starves the unit suites' own timings; a browser suite at full priority slows
  # the shell's build, after which the shell's lane is the longest.)
  # The C++ unit tests go at full priority too: their sync tests answer within a few hundred milliseconds.
  after_shell_build() { cpp_unit & shell_lane; wait; }
  after_web_build() { build_then shell after_shell_build & yielding browser_lane & wait; }
  yielding unit_lane &
  build_then web after_web_build
  wait
else
  after_shell_build() { cpp_unit; shell_lane; }
  after_web_build() { build_then shell after_shell_build; browser_lane; }
  unit_lane
  build_then web after_web_build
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
