// The shell's resident memory while a local peer sends its single-instance socket one long line that
// never ends, as a hand-over never is. Prints figures; asserts nothing.
// Run under a display: xvfb-run -a npx tsx bench/hand_over_flood.ts [MiB]
import { readFileSync } from 'node:fs'
import { createConnection } from 'node:net'
import { join } from 'node:path'
import { launchShell, makeHome } from '../e2e/shell/harness.ts'

const mebibytes = Number(process.argv[2] ?? 100)

const rssMiB = (pid: number) => Number(/^VmRSS:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))![1]) / 1024

const home = makeHome()
const shell = await launchShell({ env: home.env })
try {
  await shell.page('main')
  const pid = shell.child.pid!
  const socketPath = join(home.dir, `app.larkwheel.desktop-${process.getuid!()}`, 'instance.sock')
  const before = rssMiB(pid)
  const peer = createConnection(socketPath)
  await new Promise<void>((ok, fail) => peer.once('connect', ok).once('error', fail))
  const chunk = Buffer.alloc(1 << 20, 'x')
  let sent = 0
  let dropped = false
  peer.once('close', () => (dropped = true))
  peer.on('error', () => (dropped = true))
  while (sent < mebibytes && !dropped) {
    if (!peer.write(chunk))
      await new Promise<void>((ok) => {
        const done = () => {
          peer.off('drain', done).off('close', done)
          ok()
        }
        peer.once('drain', done).once('close', done)
      })
    sent++
  }
  await new Promise((r) => setTimeout(r, 3000))
  console.log(`sent ${sent} MiB without a line end; peer ${dropped ? 'dropped' : 'still connected'}`)
  console.log(`shell RSS before ${before.toFixed(0)} MiB, after ${rssMiB(pid).toFixed(0)} MiB`)
  peer.destroy()
} finally {
  await shell.stop()
  home.remove()
}
