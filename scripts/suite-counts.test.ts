// How test.sh counts each runner's tests, over logs saved from real runs: a skip is never a pass, and a
// run that failed is never read as passed, whatever its log lacks.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { fileURLToPath } from 'node:url'
import { it } from 'node:test'

const script = fileURLToPath(new URL('./suite-counts.sh', import.meta.url))
const saved = (name: string) => fileURLToPath(new URL(`./suite-counts-logs/${name}`, import.meta.url))

/** What a function of suite-counts.sh prints for a saved log, sourced under test.sh's shell options. */
function counts(fn: string, log: string, status?: number): string {
  const args = [saved(log), ...(status === undefined ? [] : [String(status)])]
  return execFileSync('bash', ['-c', `set -uo pipefail; source "$0"; ${fn} "$@"`, script, ...args], { encoding: 'utf8' }).trim()
}

// [case, function, saved log, exit status of the run, "<passed> <failed> <skipped>"]
const cases: Array<[string, string, string, number | undefined, string]> = [
  ['ctest: every test passed', 'ctest_counts', 'ctest-passed.log', undefined, '1 0 0'],
  ['ctest: a skipped and a disabled test are skipped, not passed', 'ctest_counts', 'ctest-skipped.log', undefined, '2 0 2'],
  ['ctest: a failed test beside skipped ones', 'ctest_counts', 'ctest-failed.log', undefined, '2 1 2'],
  ['ctest: no summary (no test found, though ctest exits 0)', 'ctest_counts', 'ctest-no-tests.log', undefined, '0 1 0'],
  ['vitest: passed, with a skipped and a to-do test', 'vitest_counts', 'vitest-passed.json', 0, '2 0 2'],
  ['vitest: a failed test', 'vitest_counts', 'vitest-failed.json', 1, '3 1 2'],
  ['vitest: a file that failed to load, with no failed test', 'vitest_counts', 'vitest-unloaded.json', 1, '2 1 2'],
  ['vitest: a file that failed to load, whatever the exit status', 'vitest_counts', 'vitest-unloaded.json', 0, '2 1 2'],
  ['vitest: every test passed but the run failed', 'vitest_counts', 'vitest-passed.json', 1, '2 1 2'],
  ['vitest: no report', 'vitest_counts', 'no-such-report.json', 1, '0 1 0'],
  ['node --test: passed', 'node_test_counts', 'node-test-passed.log', 0, '2 0 0'],
  ['node --test: a failed and a cancelled test fail; skipped and to-do ones are skipped', 'node_test_counts', 'node-test-mixed.log', 1, '1 2 2'],
  ['node --test: a file that failed to load', 'node_test_counts', 'node-test-unloaded.log', 1, '2 1 0'],
  ['node --test: every test passed but the run failed', 'node_test_counts', 'node-test-passed.log', 1, '2 1 0'],
  ['node --test: no summary', 'node_test_counts', 'ctest-passed.log', 1, '0 1 0'],
]

for (const [name, fn, log, status, expected] of cases) {
  it(name, () => assert.equal(counts(fn, log, status), expected))
}
