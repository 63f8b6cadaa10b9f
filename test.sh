#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every suite. Ends with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")"
export TZ=UTC CI=${CI:-}

scripts/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }
if ! scripts/build.sh test; then
  echo "build failed"
  echo "0 passed, 1 failed"
  exit 1
fi

passed=0
failed=0
logs=$(mktemp -d)

add() { passed=$((passed + $1)); failed=$((failed + $2)); }

# One check that is not a test runner (type check, lint): counts as one test.
check() {
  local name=$1; shift
  if "$@" >"$logs/$name.log" 2>&1; then add 1 0; echo "ok   $name"
  else add 0 1; echo "FAIL $name"; cat "$logs/$name.log"; fi
}

# The shell's process tests run alone: each drives a real shell against deadlines of its own.
ctest_suite() {
  local part args summary total failures
  for part in unit process; do
    if [ $part = unit ]; then args=(-j4 -E '^ShellProcess\.'); else args=(-R '^ShellProcess\.'); fi
    (cd build/test && ctest --output-on-failure --timeout 300 "${args[@]}") >"$logs/ctest-$part.log" 2>&1
    summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$logs/ctest-$part.log" | tail -1)
    if [ -z "$summary" ]; then add 0 1; cat "$logs/ctest-$part.log"; continue; fi
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    failures=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$summary")
    add $((total - failures)) "$failures"
    echo "ctest ($part): $summary"
    [ "$failures" -eq 0 ] || grep -E 'Failed|\*\*\*' "$logs/ctest-$part.log" | head -40
  done
}

vitest_suite() {
  local name=$1 config=$2
  npx vitest run --config "$config" --reporter=default --reporter=json --outputFile="$logs/$name.json" \
    >"$logs/$name.log" 2>&1
  local status=$?
  if [ ! -s "$logs/$name.json" ]; then add 0 1; echo "FAIL $name (no report)"; tail -40 "$logs/$name.log"; return; fi
  read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.numPassedTests, r.numFailedTests)' "$logs/$name.json")
  add "$p" "$f"
  echo "$name: $p passed, $f failed"
  # A suite that fails without a failed test (a file that does not load) still fails the run.
  [ "$status" -eq 0 ] || { tail -60 "$logs/$name.log"; [ "$f" -gt 0 ] || add 0 1; }
}

node_test_suite() {
  local name=$1; shift
  "$@" >"$logs/$name.log" 2>&1
  local status=$? p f
  p=$(grep -E '^# pass [0-9]+' "$logs/$name.log" | tail -1 | awk '{print $3}')
  f=$(grep -E '^# fail [0-9]+' "$logs/$name.log" | tail -1 | awk '{print $3}')
  if [ -z "$p" ]; then add 0 1; echo "FAIL $name (no report)"; tail -40 "$logs/$name.log"; return; fi
  add "$p" "$f"
  echo "$name: $p passed, $f failed"
  [ "$status" -eq 0 ] || { grep -E -A15 '^\s*not ok' "$logs/$name.log" | head -80; [ "$f" -gt 0 ] || add 0 1; }
}

check typecheck npm run --silent typecheck
check lint-compat npm run --silent lint:compat
ctest_suite
vitest_suite web web/vitest.config.ts
vitest_suite dev-service dev-service/vitest.config.ts
node_test_suite browser node --import tsx --test --test-concurrency=1 e2e/browser/*.test.ts
node_test_suite shell xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx --test --test-concurrency=1 e2e/shell/*.test.ts

rm -rf "$logs"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
