# Reads a test runner's log and prints "<passed> <failed> <skipped>" (gtest_failures: why a gtest process
# failed). Sourced by test.sh; the tables in suite-counts.test.ts run each function over the saved logs in
# suite-counts-logs/.
# A log that says nothing of its tests counts as one failure: a run that cannot be read never passes.

# ctest counts a skipped test among those that passed and leaves a disabled one out of its total; here
# both count as skipped.
ctest_counts() {
  local log=$1 summary total failures skips disabled
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -1)
  if [ -z "$summary" ]; then echo "0 1 0"; return; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  failures=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$summary")
  skips=$(grep -cE '^\s*[0-9]+ - .* \(Skipped\)$' "$log")
  disabled=$(grep -cE '^\s*[0-9]+ - .* \(Disabled\)$' "$log")
  echo "$((total - failures - skips)) $failures $((skips + disabled))"
}

# Vitest's JSON report and the exit status of its run. A file that fails to load has no failed test:
# it counts as one, and so does a run that failed for a reason no test shows.
vitest_counts() {
  local json=$1 status=$2
  if [ ! -s "$json" ]; then echo "0 1 0"; return; fi
  node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))
    const unloaded = r.testResults.filter((file) => file.status === "failed" && !file.assertionResults.some((t) => t.status === "failed")).length
    let failed = r.numFailedTests + unloaded
    if (failed === 0 && (process.argv[2] !== "0" || !r.success)) failed = 1
    console.log(r.numPassedTests, failed, r.numPendingTests + r.numTodoTests)' "$json" "$status" 2>/dev/null ||
    echo "0 1 0"
}

# GoogleTest's JSON report of one process (--gtest_output=json) and its exit status. A SKIPPED test and a
# disabled one (NOTRUN) are skipped. gtest writes the report when its last test is done: a process that
# crashed or was killed leaves none, or one cut short, and counts as one failure; so does a process that
# failed for a reason no test shows.
gtest_counts() {
  local json=$1 status=$2
  node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))
    const tests = r.testsuites.flatMap((suite) => suite.testsuite)
    const failing = tests.filter((t) => t.failures?.length).length
    const skipped = tests.filter((t) => !t.failures?.length && (t.status === "NOTRUN" || t.result === "SKIPPED")).length
    const failed = failing === 0 && process.argv[2] !== "0" ? 1 : failing
    console.log(tests.length - failing - skipped, failed, skipped)' "$json" "$status" 2>/dev/null ||
    echo "0 1 0"
}

# What a gtest process printed of each test that failed, and of the test it was in when it ended without
# finishing (a crash, or killed at its time limit): why the run failed, for the CI output.
gtest_failures() {
  awk '/^\[ RUN      \] / { block = $0; running = 1; next }
    running { block = block "\n" $0 }
    /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { print block; running = 0 }
    /^\[ +(OK|SKIPPED) \] / { running = 0 }
    END { if (running) print block "\n(the process ended in this test)" }' "$1"
}

# The TAP log of `node --test` and its exit status. A cancelled test (its file or a hook failed first)
# did not pass; a test to do counts as skipped. A file's own line shows only when it reported no test:
# passed, it ran none, and it fails. A log whose plan or totals disagree with the results it lists (cut
# short, or a result lost) cannot say what passed: none did, and it fails. A file that ends early or hangs
# fails by its exit status (see test-limits.ts).
node_test_counts() {
  local log=$1 status=$2 pass fail cancelled skipped todo silent listed plan failed passed
  if ! grep -qE '^# pass [0-9]+' "$log"; then echo "0 1 0"; return; fi
  read -r pass fail cancelled skipped todo < <(for n in pass fail cancelled skipped todo; do tap_total "$log" $n; done | xargs)
  silent=$(grep -cE '^ok [0-9]+ - /[^ ]+\.[cm]?[jt]s$' "$log")
  failed=$((fail + cancelled + silent)) passed=$((pass - silent))
  listed=$(grep -cE '^(not )?ok [0-9]+ ' "$log")
  plan=$(grep -E '^1\.\.[0-9]+$' "$log" | tail -1)
  if [ "${plan#1..}" != "$listed" ] || [ "$(tap_total "$log" tests)" -ne $((pass + fail + cancelled + skipped + todo)) ]; then
    failed=$((failed + 1)) passed=0
  fi
  [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
  echo "$passed $failed $((skipped + todo))"
}

# The last "# <name> N" line of a TAP log (nested subtests' lines are indented); 0 when there is none.
tap_total() {
  local n
  n=$(grep -E "^# $2 [0-9]+" "$1" | tail -1 | awk '{print $3}')
  echo "${n:-0}"
}
