// How the reports page and the export fare with a big set: the longest main-thread task (processor and
// wall time, from a trace) while the reports page loads "This year" of 10,000 and of 100,000 entries,
// while a filter is set and cleared, while the entry table switches view and page, and while the export
// page loads 12,000 entries and builds their CSV and JSON files. In the built app in Chromium against the
// dev service; prints figures, asserts nothing. Run after `scripts/build.sh test web`; `--detail` adds what
// the busiest task of each run did:
//   npx tsx bench/web/reports-page.ts [runs] [built app folder, web/dist by default] [--detail]
import { launchBrowser } from '../../e2e/support/browser'
import { startService, type RunningService } from '../../e2e/support/service'
import type { Browser, Page } from 'playwright-core'
import { longestTask, runsText, type LongestTask } from './longest-task'
import { openSeeded, type SeedEntry } from './seeded-app'

const positional = process.argv.slice(2).filter((arg) => !arg.startsWith('--'))
const runs = Number(positional[0] ?? 3)
const staticDir = positional[1] ?? 'web/dist'
const detail = process.argv.includes('--detail')
const REPORT_SIZES = [10_000, 100_000]
const EXPORT_SIZE = 12_000
// Mid-December: "This year" holds nearly a whole year of entries.
const now = new Date('2026-12-15T15:00:00.000Z')
const yearStart = Date.UTC(2026, 0, 1)
const PROJECTS = Array.from({ length: 8 }, (_, i) => `Project ${i + 1}`)
const TAGS = ['review', 'ops', 'design', 'meeting', 'support']

const isBillable = (i: number) => i % 4 !== 0

/** `count` entries spread evenly from `from` to the day before the clock, with projects, tags and both billable kinds. */
function entries(count: number, from: number): SeedEntry[] {
  const step = Math.floor((now.getTime() - 86_400_000 - from) / count)
  return Array.from({ length: count }, (_, i) => {
    const start = from + i * step
    return {
      description: `Task ${i % 500}`,
      ...(i % 9 === 0 ? {} : { projectName: PROJECTS[i % PROJECTS.length] }),
      tagNames: i % 3 === 0 ? [] : [TAGS[i % TAGS.length]!, ...(i % 2 ? [TAGS[(i + 2) % TAGS.length]!] : [])],
      billable: isBillable(i),
      startTime: new Date(start).toISOString(),
      endTime: new Date(start + Math.min(step - 1000, 45 * 60_000) - (i % 7) * 1000).toISOString(),
    }
  })
}

const entriesCount = (page: Page, count: number) => page.getByTestId('entries-count').filter({ hasText: `(${count})` }).waitFor()

type Figures = Map<string, LongestTask[]>

function record(figures: Figures, label: string, task: LongestTask): void {
  figures.set(label, [...(figures.get(label) ?? []), task])
}

async function reportsRun(service: RunningService, browser: Browser, size: number, run: number, figures: Figures): Promise<void> {
  const page = await openSeeded(service, browser, {
    email: `bench-reports-${size}-${run}@example.test`,
    now,
    projects: PROJECTS,
    tags: TAGS,
    entries: entries(size, yearStart),
    path: '/reports',
  })
  await page.getByTestId('summary-cards').waitFor()
  const measure = async (label: string, action: () => Promise<unknown>) => record(figures, `reports of ${size}: ${label}`, await longestTask(browser, page, action))

  await page.getByRole('button', { name: 'Date presets' }).click()
  await measure('load "This year"', async () => {
    await page.getByRole('menuitem', { name: 'This year' }).click()
    await entriesCount(page, size)
  })
  const billable = Array.from({ length: size }, (_, i) => i).filter(isBillable).length
  await page.getByRole('button', { name: 'Billable', exact: true }).click()
  await measure('filter "Billable"', async () => {
    // A click that comes at once after the menu opens is taken for the press that opened it: the key chooses.
    await page.getByRole('menuitemcheckbox', { name: 'Billable', exact: true }).press('Enter')
    await entriesCount(page, billable)
  })
  await page.keyboard.press('Escape')
  await measure('clear the filters', async () => {
    await page.getByRole('button', { name: 'Clear filters' }).click()
    await entriesCount(page, size)
  })
  await measure('table: Edit view', async () => {
    await page.getByRole('button', { name: 'Edit', exact: true }).click()
    await page.getByRole('button', { name: 'Edit', exact: true, pressed: true }).waitFor()
  })
  await measure('table: Compact view', async () => {
    await page.getByRole('button', { name: 'Compact', exact: true }).click()
    await page.getByRole('button', { name: 'Compact', exact: true, pressed: true }).waitFor()
  })
  await page.context().close()
}

async function exportRun(service: RunningService, browser: Browser, run: number, figures: Figures): Promise<void> {
  // The export page opens on the last 30 days: every entry lies in them.
  const page = await openSeeded(service, browser, {
    email: `bench-export-${run}@example.test`,
    now,
    projects: PROJECTS,
    tags: TAGS,
    entries: entries(EXPORT_SIZE, now.getTime() - 29 * 86_400_000),
    path: '/reports',
  })
  await page.getByTestId('summary-cards').waitFor()
  const measure = async (label: string, action: () => Promise<unknown>) => record(figures, `export of ${EXPORT_SIZE}: ${label}`, await longestTask(browser, page, action))
  await measure('load the page', async () => {
    await page.getByRole('link', { name: 'Export' }).click()
    await page.getByTestId('selection-count').filter({ hasText: `${EXPORT_SIZE} of ${EXPORT_SIZE} selected` }).waitFor()
  })
  for (const format of ['CSV', 'JSON']) {
    await measure(`build the ${format} file`, () => Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: format, exact: true }).click()]))
  }
  await page.context().close()
}

const service = await startService('UTC', staticDir)
const browser = await launchBrowser()
try {
  const figures: Figures = new Map()
  for (let run = 0; run < runs; run++) {
    for (const size of REPORT_SIZES) await reportsRun(service, browser, size, run, figures)
    await exportRun(service, browser, run, figures)
  }
  console.log(`${staticDir}, longest main-thread task, ${runs} runs, load ${(await import('node:os')).loadavg()[0]!.toFixed(0)}:`)
  const width = Math.max(...[...figures.keys()].map((label) => label.length))
  for (const [label, tasks] of figures) console.log(`  ${label.padEnd(width)}  ${runsText(tasks, detail)}`)
} finally {
  await browser.close()
  await service.stop()
}
