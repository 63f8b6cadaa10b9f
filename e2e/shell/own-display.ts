// An X server of this test file's own, so that shell test files can run side by side: the keys a
// file types, the focus it moves and the global shortcuts its shells grab stay on its own screen.
// The harness imports it first, so DISPLAY is set before anything reads it (xdotool, xprop, the
// shells and ./run.sh inherit it).
import { spawn } from 'node:child_process'
import type { Readable, Writable } from 'node:stream'

// Xvfb runs under a watcher that ends it once this process's end closes the watcher's input, which
// happens however the process ends (killed at its time limit too): no server outlives its file. Neither
// holds this process's output open, through which the test runner hears the file.
const watcher = spawn('sh', ['-c', 'Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp & read _; kill $!'], {
  stdio: ['pipe', 'ignore', 'ignore', 'pipe'],
})
watcher.unref()
;(watcher.stdin as Writable & { unref(): void }).unref()

const displayNumber = await new Promise<string>((ok, fail) => {
  const numbers = watcher.stdio[3] as Readable
  let said = ''
  numbers.on('data', (chunk: Buffer) => {
    said += chunk.toString()
    if (said.includes('\n')) ok(said.trim())
  })
  numbers.on('end', () => fail(new Error('Xvfb did not start: is it installed (Debian package xvfb)?')))
}).finally(() => (watcher.stdio[3] as Readable).destroy())

process.env.DISPLAY = `:${displayNumber}`
