// How the pages that sum or draw a whole set of entries fare with a big one: the project overview of
// 100,000 entries (its figures sum every page of the list) and the calendar's week of 2,000 entries.
// For each, from the in-app click that opens it to the figures (or the last block) on screen, and the
// longest task on the page's main thread meanwhile (what freezes the page). In the built app in
// Chromium; prints figures, asserts nothing. Run after `npm run build:web`:
//   npx tsx bench/web/big-sets.ts [runs] [built app folder, web/dist by default] [overview entries] [week entries]
import { signIn } from '../../e2e/support/accounts'
import { launchBrowser, openApp } from '../../e2e/support/browser'
import { startService, type RunningService } from '../../e2e/support/service'
import type { Browser, Page } from 'playwright-core'
import { longestTask } from './longest-task'

const runs = Number(process.argv[2] ?? 3)
const staticDir = process.argv[3] ?? 'web/dist'
const OVERVIEW_ENTRIES = Number(process.argv[4] ?? 100_000)
const WEEK_ENTRIES = Number(process.argv[5] ?? 2_000)
const password = 'bench-password-1'
const PROJECT = 'Bench Project'
// A Wednesday afternoon: service and page share this clock, so the week shown is that of the entries.
const now = new Date('2026-03-11T15:00:00.000Z')
const monday = Date.UTC(2026, 2, 9)

interface Run {
  /** From the click to the end condition, in ms. */
  total: number
  /** The longest main-thread task meanwhile, as the page's long-task observer saw it (wall clock). */
  longestTask: number
  /** The main-thread CPU time of the longest task by that measure, from a trace: what it would take on a quiet machine. */
  longestTaskCpu: number
}

/** Entries one minute apart going back from the clock, each 45 s long: the overview's history. */
function history(email: string, count: number) {
  return Array.from({ length: count }, (_, i) => {
    const start = now.getTime() - (i + 1) * 60_000
    return { email, projectName: PROJECT, billable: i % 3 !== 0, startTime: new Date(start).toISOString(), endTime: new Date(start + 45_000).toISOString() }
  })
}

/** Entries spread over the week's grid hours in 5-minute steps, so that many of a day overlap. */
function week(email: string, count: number) {
  return Array.from({ length: count }, (_, i) => {
    const start = monday + (i % 7) * 86_400_000 + (7 * 60 + ((i * 37) % (15 * 60))) * 60_000
    return { email, projectName: PROJECT, description: `Block ${i}`, startTime: new Date(start).toISOString(), endTime: new Date(start + (10 + (i % 9) * 13) * 60_000).toISOString() }
  })
}

/**
 * Clicks what `click` names and waits until `done` holds, timed inside the page. Texts, not functions:
 * tsx would name a function with a helper the page does not have.
 */
async function clickAndTime(browser: Browser, page: Page, click: string, done: string): Promise<Run> {
  const { result: run, cpuMs } = await longestTask(browser, page, () => page.evaluate<Omit<Run, 'longestTaskCpu'>>(`new Promise((resolve) => {
    let longestTask = 0
    const tasks = new PerformanceObserver((list) => {
      for (const task of list.getEntries()) longestTask = Math.max(longestTask, task.duration)
    })
    tasks.observe({ type: 'longtask' })
    const started = performance.now()
    const watch = () => {
      if (${done}) {
        const total = performance.now() - started
        // Long tasks are reported after they end: one more frame lets the last one in.
        requestAnimationFrame(() => {
          tasks.disconnect()
          resolve({ total, longestTask })
        })
      } else requestAnimationFrame(watch)
    }
    ;(${click}).click()
    requestAnimationFrame(watch)
  })`))
  return { ...run, longestTaskCpu: cpuMs }
}

/** One run as a new user with its own entries, signed in on the page the click starts from. */
async function open(service: RunningService, browser: Browser, email: string, entries: object[], path: string): Promise<Page> {
  // Each run on a service holding only its own entries, so that every run's requests cost the same.
  await service.control('reset', {})
  await service.control('clock', { now: now.toISOString() })
  await service.control('seed', { users: [{ email, password, name: 'Big Sets' }], projects: [{ email, name: PROJECT }] })
  for (let i = 0; i < entries.length; i += 20_000) await service.control('seed', { entries: entries.slice(i, i + 20_000) })
  const { context, page } = await openApp(browser, service.origin)
  await context.clock.setFixedTime(now)
  await signIn(page, email, password)
  await page.waitForURL((url) => url.pathname === '/')
  await page.goto(path)
  return page
}

async function overview(service: RunningService, browser: Browser, run: number): Promise<Run> {
  const email = `big-overview-${run}@example.test`
  const page = await open(service, browser, email, history(email, OVERVIEW_ENTRIES), '/projects')
  await page.getByText(PROJECT).first().waitFor()
  const result = await clickAndTime(
    browser,
    page,
    `[...document.querySelectorAll('a, [role="link"], button, div')].find((e) => e.textContent.trim() === ${JSON.stringify(PROJECT)})`,
    `document.querySelectorAll('[data-testid="stat-value"]').length > 0 || document.querySelector('[role="alert"]')`,
  )
  const shown = await page.getByTestId('stat-value').allTextContents()
  console.log(`  overview run ${run + 1}: ${shown.join(' / ')}`)
  await page.context().close()
  return result
}

async function weekGrid(service: RunningService, browser: Browser, run: number): Promise<Run> {
  const email = `big-week-${run}@example.test`
  const page = await open(service, browser, email, week(email, WEEK_ENTRIES), '/calendar')
  await page.getByTestId('month-grid').waitFor()
  const result = await clickAndTime(
    browser,
    page,
    `[...document.querySelectorAll('button')].find((b) => /^week$/i.test(b.textContent.trim()))`,
    `document.querySelectorAll('[data-block^="actual:"]').length === ${WEEK_ENTRIES} || document.querySelector('[data-testid="grid-error"]')`,
  )
  await page.context().close()
  return result
}

function report(title: string, results: Run[]): void {
  const median = (pick: (r: Run) => number) => [...results].map(pick).sort((a, b) => a - b)[Math.floor(results.length / 2)]!.toFixed(0)
  console.log(`${title}, median of ${results.length} runs: ${median((r) => r.total)} ms to the end, longest main-thread task ${median((r) => r.longestTask)} ms, its CPU time ${median((r) => r.longestTaskCpu)} ms`)
  console.log(`  every run (total / longest task / its CPU time): ${results.map((r) => `${r.total.toFixed(0)}/${r.longestTask.toFixed(0)}/${r.longestTaskCpu.toFixed(0)}`).join(', ')}`)
}

const service = await startService('UTC', staticDir)
const browser = await launchBrowser()
try {
  const overviews: Run[] = []
  const weeks: Run[] = []
  for (let run = 0; run < runs; run++) {
    overviews.push(await overview(service, browser, run))
    weeks.push(await weekGrid(service, browser, run))
  }
  console.log(`${staticDir} (0: no task of 50 ms or more):`)
  report(`project overview of ${OVERVIEW_ENTRIES} entries, click to the figures`, overviews)
  report(`week of ${WEEK_ENTRIES} entries, "Week" to every block drawn`, weeks)
} finally {
  await browser.close()
  await service.stop()
}
