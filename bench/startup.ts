// Measures, in one run, the shell's cold start to the main page's first and largest contentful paint and the
// memory (PSS, and RSS for reference) of its whole process tree once idle, beside the same figures of a bare Qt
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

/** The process and all its descendants (the web engine's zygotes and renderers sit two levels down). */
function tree(root: number): number[] {
  return [root, ...children(root).flatMap(tree)]
}

/** Sum of a field of the kernel's per-process memory figures over the whole tree, in KiB. */
function treeKiB(root: number, file: 'status' | 'smaps_rollup', field: 'VmRSS' | 'Pss'): number {
  let total = 0
  for (const pid of tree(root)) {
    try {
      const match = new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(readFileSync(`/proc/${pid}/${file}`, 'utf8'))
      total += match ? Number(match[1]) : 0
    } catch {
      // gone
    }
  }
  return total
}

interface Figures {
  /** When the main page's navigation began: what the program did before its page. */
  pageStartMs: number
  paintMs: number
  /** The page's largest contentful paint: its main content, where the first paint may be a splash. */
  largestPaintMs: number
  /** Proportional set size: shared pages counted once over the tree, unlike the resident size. */
  pssKiB: number
  rssKiB: number
  processes: number
}

type Home = ReturnType<typeof makeHome>

/** One cold start of `binary` in `home`: first contentful paint of the page whose address starts with `prefix`. */
async function measure(binary: string, home: Home, prefix: string, isMain: (page: Page) => Promise<boolean>): Promise<Figures> {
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
    const [pageStartedAt, paintedAt] = (await page.evaluate(`new Promise((resolve) => {
      const done = () => {
        const paint = performance.getEntriesByName('first-contentful-paint')[0]
        if (paint) resolve([performance.timeOrigin, performance.timeOrigin + paint.startTime])
        else setTimeout(done, 20)
      }
      done()
    })`)) as [number, number]
    await new Promise((r) => setTimeout(r, 5000))
    const largestPaintAt = (await page.evaluate(`new Promise((resolve) => {
      new PerformanceObserver((list) => {
        const entries = list.getEntries()
        resolve(performance.timeOrigin + entries[entries.length - 1].startTime)
      }).observe({ type: 'largest-contentful-paint', buffered: true })
    })`)) as number
    const pssKiB = treeKiB(child.pid!, 'smaps_rollup', 'Pss')
    const rssKiB = treeKiB(child.pid!, 'status', 'VmRSS')
    const processes = tree(child.pid!).length
    await browser.disconnect()
    return { pageStartMs: pageStartedAt - begin, paintMs: paintedAt - begin, largestPaintMs: largestPaintAt - begin, pssKiB, rssKiB, processes }
  } finally {
    child.kill('SIGTERM')
    await exited
  }
}

interface Program {
  binary: string
  prefix: string
  isMain: (page: Page) => Promise<boolean>
  /** The first start in a new home, which makes the web profile (storage, cookies, cache) on disk. */
  first: Figures[]
  /** A later start: the home of the first, as every start after the first finds it. */
  later: Figures[]
}
const program = (binary: string, prefix: string, isMain: Program['isMain']): Program => ({ binary, prefix, isMain, first: [], later: [] })
const bare = program(bareBinary, 'bare:', async (p) => p.url().endsWith('/main'))
const app = program(shellBinary, 'larkwheel:', (p) => p.evaluate(() => window.__LARKWHEEL__?.label === 'main'))
for (let i = 0; i < runs; i++) {
  // Alternated, so that both meet the same state of the machine.
  for (const { binary, prefix, isMain, first, later } of [bare, app]) {
    const home = makeHome()
    try {
      first.push(await measure(binary, home, prefix, isMain))
      later.push(await measure(binary, home, prefix, isMain))
    } finally {
      home.remove()
    }
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]
const signed = (ms: number) => `${ms >= 0 ? '+' : '-'}${Math.abs(ms).toFixed(0)} ms`
const row = (name: string, figures: Figures[]) => {
  const paint = median(figures.map((f) => f.paintMs))
  const largestPaint = median(figures.map((f) => f.largestPaintMs))
  const pss = median(figures.map((f) => f.pssKiB)) / 1024
  const rss = median(figures.map((f) => f.rssKiB)) / 1024
  const processes = median(figures.map((f) => f.processes))
  const pageStart = median(figures.map((f) => f.pageStartMs))
  console.log(
    `  ${name.padEnd(18)} first paint ${paint.toFixed(0).padStart(5)} ms (${figures.map((f) => f.paintMs.toFixed(0)).join(', ')}),` +
      ` largest paint ${largestPaint.toFixed(0).padStart(5)} ms (${figures.map((f) => f.largestPaintMs.toFixed(0)).join(', ')}),` +
      ` page started at ${pageStart.toFixed(0)} ms, PSS ${pss.toFixed(1)} MiB (${figures.map((f) => (f.pssKiB / 1024).toFixed(0)).join(', ')}), RSS ${rss.toFixed(1)} MiB, ${processes} processes`,
  )
  return { paint, largestPaint, pss }
}
const report = (title: string, bareFigures: Figures[], appFigures: Figures[]) => {
  console.log(`${title}, medians of ${runs} runs:`)
  const b = row('bare Qt WebEngine', bareFigures)
  const a = row('larkwheel', appFigures)
  console.log(
    `  larkwheel - bare: first paint ${signed(a.paint - b.paint)}, largest paint ${signed(a.largestPaint - b.largestPaint)}, PSS x${(a.pss / b.pss).toFixed(2)}`,
  )
  // Each start beside the bare one just before it: steadier on a busy machine than the medians' difference.
  const paired = (of: (x: Figures, y: Figures) => number) => median(appFigures.map((f, i) => of(f, bareFigures[i])))
  console.log(
    `  per pair, median: first paint ${signed(paired((x, y) => x.paintMs - y.paintMs))},` +
      ` largest paint ${signed(paired((x, y) => x.largestPaintMs - y.largestPaintMs))}, PSS x${paired((x, y) => x.pssKiB / y.pssKiB).toFixed(2)}`,
  )
}
console.log('cold start to first and largest contentful paint, and idle memory of the whole process tree')
report('first start (a new home)', bare.first, app.first)
report('later start (the home of the first)', bare.later, app.later)
