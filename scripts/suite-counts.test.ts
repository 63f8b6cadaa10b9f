// How test.sh counts each runner's tests, over logs saved from real runs: a skip is never a pass, and a
// run that failed is never read as passed, whatever its log lacks. Then node's runner with the limits of
// test-limits.ts over small test files that misbehave: each ends, failed, and the run goes on.
import assert from 'node:assert/strict'
import { execFile, execFileSync } from 'node:child_process'
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { promisify } from 'node:util'
import { describe, it } from 'node:test'

const script = fileURLToPath(new URL('./suite-counts.sh', import.meta.url))
const saved = (name: string) => fileURLToPath(new URL(`./suite-counts-logs/${name}`, import.meta.url))

/** What a function of suite-counts.sh prints for a log, sourced under test.sh's shell options. */
function counts(fn: string, log: string, status?: number): string {
  const args = [log, ...(status === undefined ? [] : [String(status)])]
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
  ['vitest: a file with no test and a hanging test, ended by its limit', 'vitest_counts', 'vitest-no-tests-and-hang.json', 1, '2 2 0'],
  ['node --test: passed', 'node_test_counts', 'node-test-passed.log', 0, '2 0 0'],
  ['node --test: a failed and a cancelled test fail; skipped and to-do ones are skipped', 'node_test_counts', 'node-test-mixed.log', 1, '1 2 2'],
  ['node --test: a file that failed to load', 'node_test_counts', 'node-test-unloaded.log', 1, '2 1 0'],
  ['node --test: every test passed but the run failed', 'node_test_counts', 'node-test-passed.log', 1, '2 1 0'],
  ['node --test: no summary', 'node_test_counts', 'ctest-passed.log', 1, '0 1 0'],
  ['node --test: a file that registers no test, though the run passed', 'node_test_counts', 'node-test-no-tests.log', 0, '1 1 0'],
  ['node --test: a file whose tests sit in groups over an empty table', 'node_test_counts', 'node-test-empty-table.log', 1, '1 1 0'],
  ['node --test: a file that exits in its second test', 'node_test_counts', 'node-test-exits-early.log', 1, '1 1 0'],
  ['node --test: a hanging test, ended by its limit', 'node_test_counts', 'node-test-hang.log', 1, '2 1 0'],
  ['node --test: a result missing from the list its plan counts', 'node_test_counts', 'node-test-result-missing.log', 0, '0 1 0'],
  ['gtest: every test passed', 'gtest_counts', 'gtest-passed.json', 0, '3 0 0'],
  ['gtest: a failed test beside passed ones', 'gtest_counts', 'gtest-failed.json', 1, '2 1 0'],
  ['gtest: a skipped and a disabled test are skipped, not passed', 'gtest_counts', 'gtest-skipped.json', 0, '3 0 2'],
  ['gtest: no report (the process crashed or was killed)', 'gtest_counts', 'no-such-report.json', 134, '0 1 0'],
  ['gtest: a report cut short', 'gtest_counts', 'gtest-cut-short.json', 0, '0 1 0'],
  ['gtest: every test passed but the process failed', 'gtest_counts', 'gtest-passed.json', 139, '3 1 0'],
]

for (const [name, fn, log, status, expected] of cases) {
  it(name, () => assert.equal(counts(fn, saved(log), status), expected))
}

// [case, saved gtest log, what the failure report shows, what it leaves out]
const failureReports: Array<[string, string, RegExp, RegExp]> = [
  ['a failed test, with its message', 'gtest-failed.log', /^\[ RUN {6}\] Timer\.StopsOnce\n(.*\n)*stopped twice\n\[ {2}FAILED {2}\] Timer\.StopsOnce \(/m, /StartsAtZero|CountsSeconds/],
  ['the test a crashed process was in', 'gtest-aborted.log', /^\[ RUN {6}\] Store\.Aborts\n\(the process ended in this test\)$/m, /NeedsRoot|StopsOnce/],
  ['nothing where every test finished, the last one skipped', 'gtest-skipped.log', /^$/, /./],
]

for (const [name, log, shown, left] of failureReports) {
  it(`gtest failures: ${name}`, () => {
    const report = counts('gtest_failures', saved(log))
    assert.match(report, shown)
    assert.doesNotMatch(report, left)
  })
}

const fixture = (name: string) => fileURLToPath(new URL(`./suite-counts-fixtures/${name}.ts`, import.meta.url))
const limits = fileURLToPath(new URL('./test-limits.ts', import.meta.url))

/**
 * Runs a test file beside one that passes, as test.sh runs the node suites, with limits of `testLimit` seconds
 * a test and `fileLimit` a file. A file's limit counts from its process's start, which a loaded machine makes
 * slow: a case of the one limit gives the other room enough never to come first.
 */
async function runLimited(name: string, testLimit: number, fileLimit: number): Promise<{ counts: string; log: string }> {
  // Started from a test file's process, the runner must not take itself for one.
  const { NODE_TEST_CONTEXT: _, ...env } = process.env
  const args = ['--import', 'tsx', '--import', limits, '--test', fixture(name), fixture('passes')]
  const limitsEnv = { LARKWHEEL_TEST_LIMIT: String(testLimit), LARKWHEEL_FILE_LIMIT: String(fileLimit) }
  const options = { encoding: 'utf8' as const, env: { ...env, ...limitsEnv } }
  const run = await promisify(execFile)(process.execPath, args, options).then(
    ({ stdout }) => ({ stdout, status: 0 }),
    (failed: { stdout: string; code: number }) => ({ stdout: failed.stdout, status: failed.code }),
  )
  const dir = mkdtempSync(join(tmpdir(), 'suite-counts-'))
  try {
    writeFileSync(join(dir, 'log'), run.stdout)
    return { counts: counts('node_test_counts', join(dir, 'log'), run.status), log: run.stdout }
  } finally {
    rmSync(dir, { recursive: true })
  }
}

// [test file, its limits a test and a file in seconds, "<passed> <failed> <skipped>", what the log names];
// the file beside it passes, and a file ended early may lose the report of a test that passed just before
// it, never gain one.
const misbehaving: Array<[string, number, number, RegExp, RegExp[]]> = [
  ['registers-no-test', 60, 120, /^1 1 0$/, [/^not ok \d+ - \/.*registers-no-test\.ts$/m, /^# no test ran in this file$/m]],
  ['empty-table', 60, 120, /^1 1 0$/, [/^not ok \d+ - \/.*empty-table\.ts$/m, /^# no test ran in this file$/m]],
  ['exits-early', 60, 120, /^[12] 1 0$/, [/^# the file ended before its tests did$/m]],
  ['hangs', 2, 120, /^[12] 1 0$/, [/^# test "hangs" ran over its limit of 2 s$/m]],
  ['hangs-in-a-hook', 60, 4, /^1 1 0$/, [/^# the file ran over its limit of 4 s$/m]],
]

describe('node --test under the limits: the misbehaving file fails, the run goes on', { concurrency: true }, () => {
  for (const [name, testLimit, fileLimit, expected, named] of misbehaving) {
    it(`${name}: ends, failed, and the log says why`, async () => {
      const { counts: got, log } = await runLimited(name, testLimit, fileLimit)
      assert.match(got, expected)
      for (const pattern of named) assert.match(log, pattern)
    })
  }
})
