// How the pages that sum or draw a whole set of entries fare with a big one: the project, client and tag
// overviews of 100,000 entries (their figures sum every page of the entry list; the client's over its two
// projects) and the calendar's week and day of 2,000 entries. For each, from the in-app click that opens it
// to the figures (or the last block) on screen, and the longest task on the page's main thread meanwhile
// (what freezes the page), read from a trace (longest-task.ts). In the built app in Chromium; prints
// figures, asserts nothing. Run after `npm run build:web`:
//   npx tsx bench/web/big-sets.ts [runs] [built app folder, web/dist by default] [overview entries] [grid entries]
import { launchBrowser } from '../../e2e/support/browser'
import { startService, type RunningService } from '../../e2e/support/service'
import type { Browser, Page } from 'playwright-core'
import { longestTask, runsText, type LongestTask } from './longest-task'
import { openSeeded, type SeedEntry } from './seeded-app'

const runs = Number(process.argv[2] ?? 3)
const staticDir = process.argv[3] ?? 'web/dist'
const OVERVIEW_ENTRIES = Number(process.argv[4] ?? 100_000)
const GRID_ENTRIES = Number(process.argv[5] ?? 2_000)
const PROJECTS = ['Bench Project', 'Bench Second Project']
const TAG = 'bench-tag'
const CLIENT = 'Bench Client'
// A Wednesday afternoon: service and page share this clock, so the week and day shown are those of the entries.
const now = new Date('2026-03-11T15:00:00.000Z')
const monday = Date.UTC(2026, 2, 9)

interface Run extends LongestTask {
  /** From the click to the end condition, in ms. */
  total: number
}

/** Entries one minute apart going back from the clock, each 45 s long, half on each project (`split`) or all on the first, each with the tag. */
function history(count: number, split: boolean): SeedEntry[] {
  return Array.from({ length: count }, (_, i) => {
    const start = now.getTime() - (i + 1) * 60_000
    return {
      projectName: PROJECTS[split ? i % 2 : 0],
      tagNames: [TAG],
      billable: i % 3 !== 0,
      startTime: new Date(start).toISOString(),
      endTime: new Date(start + 45_000).toISOString(),
    }
  })
}

/** Entries spread over the grid's hours in 5-minute steps on `days` days from Monday (or on Wednesday alone), so that many of a day overlap. */
function gridEntries(count: number, days: 7 | 1): SeedEntry[] {
  return Array.from({ length: count }, (_, i) => {
    const day = days === 7 ? i % 7 : 2
    const start = monday + day * 86_400_000 + (7 * 60 + ((i * 37) % (15 * 60))) * 60_000
    return { projectName: PROJECTS[0], description: `Block ${i}`, startTime: new Date(start).toISOString(), endTime: new Date(start + (10 + (i % 9) * 13) * 60_000).toISOString() }
  })
}

/**
 * Clicks what `click` names and waits until `done` holds, timed inside the page. Texts, not functions:
 * tsx would name a function with a helper the page does not have.
 */
async function clickAndTime(browser: Browser, page: Page, click: string, done: string): Promise<Run> {
  const { result: total, ...task } = await longestTask(browser, page, () =>
    page.evaluate<number>(`new Promise((resolve) => {
      const started = performance.now()
      const watch = () => (${done}) ? resolve(performance.now() - started) : requestAnimationFrame(watch)
      ;(${click}).click()
      requestAnimationFrame(watch)
    })`),
  )
  return { total, ...task }
}

/** The client of both projects, made through the service's API as the signed-in user. */
async function makeClient(service: RunningService, page: Page): Promise<void> {
  const api = (path: string) => `${service.origin}${path}`
  const [workspace] = (await (await page.request.get(api('/api/workspaces'))).json()) as Array<{ id: string }>
  const headers = { 'X-Workspace-Id': workspace!.id }
  const client = (await (await page.request.post(api('/api/clients'), { headers, data: { name: CLIENT, color: '#f59e0b', description: null, currency: 'EUR' } })).json()) as { id: string }
  const projects = (await (await page.request.get(api('/api/projects'), { headers })).json()) as Array<{ id: string }>
  for (const project of projects) await page.request.put(api(`/api/projects/${project.id}`), { headers, data: { clientId: client.id } })
}

const overviews = [
  { kind: 'project', list: '/projects', name: PROJECTS[0]!, split: false },
  { kind: 'client', list: '/clients', name: CLIENT, split: true },
  { kind: 'tag', list: '/tags', name: TAG, split: false },
] as const

async function overview(service: RunningService, browser: Browser, { kind, list, name, split }: (typeof overviews)[number], run: number): Promise<Run> {
  const email = `big-${kind}-${run}@example.test`
  const page = await openSeeded(service, browser, { email, now, projects: PROJECTS, tags: [TAG], entries: history(OVERVIEW_ENTRIES, split), path: '/' })
  if (kind === 'client') await makeClient(service, page)
  await page.goto(list)
  await page.getByText(name).first().waitFor()
  const result = await clickAndTime(
    browser,
    page,
    `[...document.querySelectorAll('main *')].find((e) => e.textContent.trim() === ${JSON.stringify(name)})`,
    `document.querySelectorAll('[data-testid="stat-value"]').length > 0 || document.querySelector('[role="alert"]')`,
  )
  const shown = await page.getByTestId('stat-value').allTextContents()
  console.log(`  ${kind} overview run ${run + 1}: ${shown.join(' / ')} (${page.workers().length} worker running)`)
  await page.context().close()
  return result
}

const grids = [
  { view: 'week', days: 7 },
  { view: 'day', days: 1 },
] as const

async function grid(service: RunningService, browser: Browser, { view, days }: (typeof grids)[number], run: number): Promise<Run> {
  const email = `big-${view}-${run}@example.test`
  const page = await openSeeded(service, browser, { email, now, projects: PROJECTS, entries: gridEntries(GRID_ENTRIES, days), path: '/calendar' })
  await page.getByTestId('month-grid').waitFor()
  const result = await clickAndTime(
    browser,
    page,
    `[...document.querySelectorAll('button')].find((b) => /^${view}$/i.test(b.textContent.trim()))`,
    `document.querySelectorAll('[data-block^="actual:"]').length === ${GRID_ENTRIES} || document.querySelector('[data-testid="grid-error"]')`,
  )
  await page.context().close()
  return result
}

function report(title: string, results: Run[]): void {
  const median = [...results].map((r) => r.total).sort((a, b) => a - b)[Math.floor(results.length / 2)]!
  console.log(`${title}: ${median.toFixed(0)} ms to the end (median); longest main-thread task ${runsText(results)}`)
}

const service = await startService('UTC', staticDir)
const browser = await launchBrowser()
try {
  const results = new Map<string, Run[]>()
  const add = (title: string, result: Run) => results.set(title, [...(results.get(title) ?? []), result])
  for (let run = 0; run < runs; run++) {
    for (const o of overviews) add(`${o.kind} overview of ${OVERVIEW_ENTRIES} entries, click to the figures`, await overview(service, browser, o, run))
    for (const g of grids) add(`${g.view} of ${GRID_ENTRIES} entries, "${g.view}" to every block drawn`, await grid(service, browser, g, run))
  }
  console.log(`${staticDir}:`)
  for (const [title, list] of results) report(title, list)
} finally {
  await browser.close()
  await service.stop()
}
