# Reads a test runner's log and prints "<passed> <failed> <skipped>". Sourced by test.sh; the table in
# suite-counts.test.ts runs each function over the saved logs in suite-counts-logs/.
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

# The TAP log of `node --test` and its exit status. A cancelled test (its file or a hook failed first)
# did not pass; a test to do counts as skipped.
node_test_counts() {
  local log=$1 status=$2 failed
  if ! grep -qE '^# pass [0-9]+' "$log"; then echo "0 1 0"; return; fi
  failed=$(($(tap_total "$log" fail) + $(tap_total "$log" cancelled)))
  [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
  echo "$(tap_total "$log" pass) $failed $(($(tap_total "$log" skipped) + $(tap_total "$log" todo)))"
}

# The last "# <name> N" line of a TAP log (nested subtests' lines are indented); 0 when there is none.
tap_total() {
  local n
  n=$(grep -E "^# $2 [0-9]+" "$1" | tail -1 | awk '{print $3}')
  echo "${n:-0}"
}
