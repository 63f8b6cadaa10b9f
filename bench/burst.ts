// The shell while another client makes a burst of entries (1,000 by default) one after the other: the
// memory of the shell's own process (RSS and PSS) before, at its peak and once all is quiet again, the
// main page's longest main-thread task meanwhile, and the requests the shell and its pages made. The
// shell and its pages reach the dev service through a counting relay. Prints figures; asserts nothing.
// Run under a display: xvfb-run -a npx tsx bench/burst.ts [entries]
import { readFileSync } from 'node:fs'
import { createServer, request as httpRequest, type Server } from 'node:http'
import type { Page } from 'puppeteer-core'
import { launchShell, makeHome, shellBinary, waitFor } from '../e2e/shell/harness.ts'
import { startService } from '../e2e/support/service.ts'

const entries = Number(process.argv[2] ?? 1000)
const email = `burst-${process.pid}@example.test`
const password = 'password-123'
const quietMs = 3000

/** A relay to `origin` that counts the requests it passes on, by method and path. */
function countingRelay(origin: string): Promise<{ server: Server; origin: string; counts: Map<string, number>; lastAt: () => number }> {
  const target = new URL(origin)
  const counts = new Map<string, number>()
  let lastAt = Date.now()
  const server = createServer((req, res) => {
    const key = `${req.method} ${new URL(req.url ?? '/', origin).pathname}`
    counts.set(key, (counts.get(key) ?? 0) + 1)
    lastAt = Date.now()
    const forward = httpRequest({ host: target.hostname, port: target.port, method: req.method, path: req.url, headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode ?? 502, answer.headers)
      answer.pipe(res)
    })
    forward.on('error', () => res.destroy())
    req.pipe(forward)
  })
  return new Promise((ok) =>
    server.listen(0, '127.0.0.1', () =>
      ok({ server, origin: `http://127.0.0.1:${(server.address() as { port: number }).port}`, counts, lastAt: () => lastAt }),
    ),
  )
}

/** RSS and PSS of one process, in KiB. */
function memoryKiB(pid: number): { rss: number; pss: number } {
  const field = (file: string, name: string) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${pid}/${file}`, 'utf8'))?.[1] ?? 0)
  return { rss: field('status', 'VmRSS'), pss: field('smaps_rollup', 'Pss') }
}

async function signIn(page: Page): Promise<void> {
  await waitFor('the sign-in page', () => page.evaluate(() => location.pathname === '/login'), 30000)
  await page.type('input[type=email]', email)
  await page.type('input[autocomplete=current-password]', password)
  await page.click('button[type=submit]')
  await waitFor('the home page', () => page.evaluate(() => location.pathname === '/'), 30000)
}

const service = await startService()
const relay = await countingRelay(service.origin)
const home = makeHome()
let sampler: ReturnType<typeof setInterval> | undefined
const shell = await launchShell({ env: { ...home.env, LARKWHEEL_API_BASE: relay.origin } })
try {
  await service.control('seed', { users: [{ email, password, name: 'Burst User' }], workspaces: [{ name: 'Burst', owner: email }] })
  const main = await shell.page('main')
  await signIn(main)
  // The page's stream and the shell's own are open, and the start's requests are over.
  await waitFor('the event streams', async () => (await service.control<{ open: number }>('streams')).open >= 2, 30000)
  await waitFor('a quiet moment', async () => Date.now() - relay.lastAt() > quietMs, 60000)

  const pid = shell.child.pid!
  const before = memoryKiB(pid)
  let peak = before
  sampler = setInterval(() => {
    const now = memoryKiB(pid)
    peak = { rss: Math.max(peak.rss, now.rss), pss: Math.max(peak.pss, now.pss) }
  }, 50)
  // Given as text: the bundler's helpers for named functions do not exist inside the page.
  await main.evaluate(`(() => {
    window.__burstTasks = []
    new PerformanceObserver((list) => { for (const task of list.getEntries()) window.__burstTasks.push([performance.timeOrigin + task.startTime, task.duration]) }).observe({ type: 'longtask' })
  })()`)
  relay.counts.clear()

  // Another client: its own session, straight to the service.
  const login = await fetch(`${service.origin}/api/auth/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ email, password }),
  })
  const { token } = (await login.json()) as { token: string }
  const began = Date.now()
  for (let i = 0; i < entries; i++) {
    const end = began - (entries - i) * 60_000 // the last made is the newest, on the page's first rows
    const created = await fetch(`${service.origin}/api/time-entries`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
      body: JSON.stringify({ description: `Burst ${i}`, startTime: new Date(end - 30_000).toISOString(), endTime: new Date(end).toISOString() }),
    })
    if (!created.ok) throw new Error(`creating entry ${i}: ${created.status} ${await created.text()}`)
  }
  const burstMs = Date.now() - began
  // A page that freezes may never show it, or not answer at all: the figures are still worth printing.
  const shown = await waitFor('the last entry on the page', () => main.evaluate(
      // Given as text: the bundler's helpers for named functions do not exist inside the page.
      `[...document.querySelectorAll('[data-testid="entry-description"]')].some((input) => input.value === 'Burst ${entries - 1}')`,
    ), 120000).then(() => `${Date.now() - began} ms`, () => 'never (within 120 s)')
  const quiet = await waitFor('a quiet moment', async () => Date.now() - relay.lastAt() > quietMs, 300000).then(() => `${relay.lastAt() - began} ms`, () => 'never (within 300 s)')
  clearInterval(sampler)
  const after = memoryKiB(pid)
  const longTasks = ((await main.evaluate('window.__burstTasks').catch(() => [])) as Array<[number, number]>) ?? []
  const tasks = longTasks.map(([, duration]) => duration)

  const mib = (kib: number) => `${(kib / 1024).toFixed(0)} MiB`
  const requests = [...relay.counts.entries()].sort((a, b) => b[1] - a[1])
  console.log(`${entries} entries made by another client in ${burstMs} ms; the last on the main page after ${shown}, last request at ${quiet} (${shellBinary})`)
  console.log(`  shell process RSS: before ${mib(before.rss)}, peak ${mib(peak.rss)}, after ${mib(after.rss)}`)
  console.log(`  shell process PSS: before ${mib(before.pss)}, peak ${mib(peak.pss)}, after ${mib(after.pss)}`)
  console.log(
    `  main page: longest main-thread task ${Math.max(0, ...tasks).toFixed(0)} ms, ${tasks.length} tasks over 50 ms, ${tasks.reduce((a, b) => a + b, 0).toFixed(0)} ms in them`,
  )
  console.log(`  long tasks (start after the burst began: duration): ${longTasks.map(([at, duration]) => `${(at - began).toFixed(0)}: ${duration.toFixed(0)}`).join(', ')} ms`)
  console.log(`  requests of the shell and its pages: ${requests.map(([key, n]) => `${key} ${n}`).join(', ')}`)
} finally {
  clearInterval(sampler)
  await shell.stop()
  relay.server.close()
  await service.stop()
  home.remove()
}
