// Measures the shell's cold start to the main page's first contentful paint, and the resident
// memory of the whole process tree once idle. Prints figures; asserts nothing.
// Run under a display: xvfb-run -a npx tsx bench/startup.ts [runs]
import { readFileSync, readdirSync } from 'node:fs'
import { launchShell, makeHome } from '../e2e/shell/harness.ts'

const runs = Number(process.argv[2] ?? 3)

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

const starts: number[] = []
let rss = 0
for (let i = 0; i < runs; i++) {
  const home = makeHome()
  const begin = Date.now()
  const shell = await launchShell({ env: home.env })
  const page = await shell.page('main')
  const paintedAt = await page.evaluate(
    () =>
      new Promise<number>((resolve) => {
        const done = () => {
          const paint = performance.getEntriesByName('first-contentful-paint')[0]
          if (paint) resolve(performance.timeOrigin + paint.startTime)
          else setTimeout(done, 20)
        }
        done()
      }),
  )
  starts.push(paintedAt - begin)
  await new Promise((r) => setTimeout(r, 5000))
  rss = Math.max(rss, treeRssKiB(shell.child.pid!))
  await shell.stop()
  home.remove()
}
starts.sort((a, b) => a - b)
console.log(`cold start to first paint: median ${starts[Math.floor(starts.length / 2)].toFixed(0)} ms over ${runs} runs (${starts.map((s) => s.toFixed(0)).join(', ')})`)
console.log(`resident memory of the process tree, idle: ${(rss / 1024).toFixed(1)} MiB`)
