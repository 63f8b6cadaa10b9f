// Measures, in one run, the shell's cold start to the main page's first contentful paint and the
// resident memory of its whole process tree once idle, beside the same figures of a bare Qt
// WebEngine program with two views on a custom scheme. Prints figures; asserts nothing.
// Run under a display: xvfb-run -a npx tsx bench/startup.ts [runs]
import { spawn } from 'node:child_process'
import { readFileSync, readdirSync } from 'node:fs'
import { join } from 'node:path'
import puppeteer, { type Page } from 'puppeteer-core'
import { freePort, makeHome, repoRoot, shellBinary, waitFor } from '../e2e/shell/harness.ts'

const runs = Number(process.argv[2] ?? 3)
const bareBinary = join(repoRoot, 'build/test/larkwheel_bench_bare_webengine')

function children(pid: number): number[] {
  const out: number[] = []
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8')
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1])
      if (parent === pid) out.push(Number(entry))
    } catch {
      // the process ended meanwhile
    }
  }
  return out
}

function treeRssKiB(root: number): number {
  let total = 0
  for (const pid of [root, ...children(root).flatMap((c) => [c, ...children(c)])]) {
    try {
      const match = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))
      total += match ? Number(match[1]) : 0
    } catch {
      // gone
    }
  }
  return total
}

interface Figures {
  paintMs: number
  rssKiB: number
}

/** One cold start of `binary`: first contentful paint of the page whose address starts with `prefix`. */
async function measure(binary: string, prefix: string, isMain: (page: Page) => Promise<boolean>): Promise<Figures> {
  const home = makeHome()
  const debugPort = await freePort()
  const begin = Date.now()
  const child = spawn(binary, [], {
    env: { ...process.env, ...home.env, QTWEBENGINE_DISABLE_SANDBOX: '1', QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}` },
    stdio: 'ignore',
  })
  const exited = new Promise((ok) => child.once('exit', ok))
  try {
    const browser = await waitFor('the remote debugging endpoint', () =>
      puppeteer.connect({ browserURL: `http://127.0.0.1:${debugPort}`, defaultViewport: null }),
    )
    const page = await waitFor('the main page', async () => {
      for (const target of browser.targets()) {
        if (target.type() !== 'page' || !target.url().startsWith(prefix)) continue
        const candidate = await target.page()
        if (candidate && (await isMain(candidate).catch(() => false))) return candidate
      }
      return undefined
    })
    // Given as text: the bundler's helpers for named functions do not exist inside the page.
    const paintedAt = (await page.evaluate(`new Promise((resolve) => {
      const done = () => {
        const paint = performance.getEntriesByName('first-contentful-paint')[0]
        if (paint) resolve(performance.timeOrigin + paint.startTime)
        else setTimeout(done, 20)
      }
      done()
    })`)) as number
    await new Promise((r) => setTimeout(r, 5000))
    const rssKiB = treeRssKiB(child.pid!)
    await browser.disconnect()
    return { paintMs: paintedAt - begin, rssKiB }
  } finally {
    child.kill('SIGTERM')
    await exited
    home.remove()
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]

const app: Figures[] = []
const bare: Figures[] = []
for (let i = 0; i < runs; i++) {
  // Alternated, so that both meet the same state of the machine.
  bare.push(await measure(bareBinary, 'bare:', async (p) => p.url().endsWith('/main')))
  app.push(await measure(shellBinary, 'larkwheel:', (p) => p.evaluate(() => window.__LARKWHEEL__?.label === 'main')))
}
const row = (name: string, figures: Figures[]) => {
  const paint = median(figures.map((f) => f.paintMs))
  const rss = median(figures.map((f) => f.rssKiB)) / 1024
  console.log(`${name.padEnd(22)} first paint median ${paint.toFixed(0).padStart(5)} ms (${figures.map((f) => f.paintMs.toFixed(0)).join(', ')}), idle memory ${rss.toFixed(1)} MiB`)
  return { paint, rss }
}
console.log(`cold start to first contentful paint and idle resident memory of the process tree, ${runs} runs each:`)
const b = row('bare Qt WebEngine', bare)
const a = row('larkwheel', app)
console.log(`larkwheel - bare: first paint +${(a.paint - b.paint).toFixed(0)} ms, memory x${(a.rss / b.rss).toFixed(2)}`)
