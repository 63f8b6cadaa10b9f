// Loaded (--import) into every process `node --test` starts, it acts in each test file's own process:
// a test or a file that runs over its time limit ends the file, failed, with the test's name on stderr, so a
// hang cannot hold up the run; a file that ends before its tests did (an exit in a test) fails, where
// the runner would count only what it had reported; and so does a file in which no test ran, at any depth
// of its groups (say, loops over empty tables), which the runner would report as passed. The limits are in
// seconds, from LARKWHEEL_TEST_LIMIT and LARKWHEEL_FILE_LIMIT. (This Node passes no --test-timeout to the files' processes, and a limit the
// runner sets on a whole file runs from its place in the queue, not from its start.)
import { after, afterEach, beforeEach, type TestContext } from 'node:test'

const limitMs = (variable: string, seconds: number) => (Number(process.env[variable]) || seconds) * 1000

/** Ends this file's process, failed: the runner reports the file as failed and shows `why` beside it. */
function endFile(why: string): never {
  process.stderr.write(`${why}\n`)
  process.exit(1)
}

if (process.env.NODE_TEST_CONTEXT) {
  const testLimitMs = limitMs('LARKWHEEL_TEST_LIMIT', 120)
  const fileLimitMs = limitMs('LARKWHEEL_FILE_LIMIT', 600)
  const running = new Map<TestContext, NodeJS.Timeout>()
  let started = 0
  let finished = false

  // Root hooks run around every test of the file, nested ones too. The timers do not keep a process alive
  // that has nothing else to do: the runner itself fails a test left waiting on nothing.
  beforeEach((t) => {
    started += 1
    const limit = setTimeout(() => endFile(`test "${t.name}" ran over its limit of ${testLimitMs / 1000} s`), testLimitMs)
    running.set(t, limit.unref())
  })
  afterEach((t) => {
    clearTimeout(running.get(t))
    running.delete(t)
  })
  after(() => {
    finished = true
  })
  setTimeout(() => {
    const names = [...running.keys()].map((t) => `"${t.name}"`).join(', ')
    endFile(`the file ran over its limit of ${fileLimitMs / 1000} s${names ? ` in ${names}` : ''}`)
  }, fileLimitMs).unref()

  process.on('exit', () => {
    if (process.exitCode) return
    // A file whose tests all sit in groups over empty tables reports only its groups, as passed.
    if (finished && started > 0) return
    process.stderr.write(finished ? 'no test ran in this file\n' : 'the file ended before its tests did\n')
    process.exitCode = 1
  })
}
