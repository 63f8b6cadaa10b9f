// How the import page fares while it sends a 100,000-row file (about 9.5 MB, the own CSV export's shape,
// 20 projects and 7 tags to create): from the press on "Import" to the result, when the progress first
// shows, and the longest task on the page's main thread meanwhile (what freezes the page). With
// `--resume`, a second measure of each run has the service refuse the 13th of the 25 parts with a 500,
// then presses "Resume import": the time of both presses to their ends (the user's pause between them
// left out), the longest task over both, and the entries stored in the end. In the built app in
// Chromium; prints figures, asserts nothing. Run after `npm run build:web`:
//   npx tsx bench/web/import-run.ts [runs] [built app folder, web/dist by default] [--resume]
import { signIn } from '../../e2e/support/accounts'
import { launchBrowser, openApp } from '../../e2e/support/browser'
import { startService, type RunningService } from '../../e2e/support/service'
import { ownExportCsv } from '../../e2e/browser/import-files'
import type { Browser, Page } from 'playwright-core'

const positional = process.argv.slice(2).filter((arg) => !arg.startsWith('--'))
const runs = Number(positional[0] ?? 3)
const staticDir = positional[1] ?? 'web/dist'
const withResume = process.argv.includes('--resume')
const password = 'bench-password-1'
const ROWS = 100_000
const REFUSED_PART = 13

const first = Date.UTC(2026, 0, 5, 8)
const text = ownExportCsv(
  Array.from({ length: ROWS }, (_, i) => ({
    description: `Item ${i}`,
    project: { name: `Project ${i % 20}` },
    timeEntryTags: [{ tag: { name: `tag-${i % 7}` } }],
    billable: i % 3 !== 0,
    startTime: new Date(first + i * 60_000).toISOString(),
    endTime: new Date(first + i * 60_000 + 45_000).toISOString(),
  })),
)

interface Run {
  total: number
  progressShown: number
  longestTask: number
  stored: number
}

/**
 * Presses the button labelled `label` and waits for `endText`, timed inside the page. A text, not a
 * function: tsx would name the function with a helper the page does not have.
 */
function pressAndTime(page: Page, label: string, endText: string): Promise<Omit<Run, 'stored'>> {
  return page.evaluate(`new Promise((resolve) => {
    let longestTask = 0
    const tasks = new PerformanceObserver((list) => {
      for (const task of list.getEntries()) longestTask = Math.max(longestTask, task.duration)
    })
    tasks.observe({ type: 'longtask' })
    const started = performance.now()
    let progressShown = -1
    const watch = () => {
      const now = performance.now() - started
      if (progressShown < 0 && document.body.textContent.includes('Importing entries…')) progressShown = now
      if (document.body.textContent.includes(${JSON.stringify(endText)})) {
        // Long tasks are reported after they end: one more frame lets the last one in.
        requestAnimationFrame(() => {
          tasks.disconnect()
          resolve({ total: now, progressShown, longestTask })
        })
      } else requestAnimationFrame(watch)
    }
    ;[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)}).click()
    requestAnimationFrame(watch)
  })`)
}

/** One run as a new user, so that every run creates the same projects and tags. */
async function measureRun(service: RunningService, browser: Browser, email: string, refuse: boolean): Promise<Run> {
  const seeded = await service.control<{ users: Array<{ token: string }> }>('seed', { users: [{ email, password, name: 'Import Bench' }] })
  const { context, page } = await openApp(browser, service.origin)
  await signIn(page, email, password)
  await page.waitForURL((url) => url.pathname === '/')
  await page.goto('/reports/import')
  await page.getByTestId('import-file-input').setInputFiles({ name: 'large.csv', mimeType: 'text/csv', buffer: Buffer.from(text) })
  await page.getByTestId('import-file-name').waitFor()
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByRole('heading', { name: 'Entry preview' }).waitFor({ timeout: 120_000 })
  await page.getByRole('button', { name: 'Review import' }).click()
  await page.getByRole('button', { name: `Import ${ROWS} entries` }).waitFor()
  let run: Omit<Run, 'stored'>
  if (refuse) {
    await service.control('fail', { status: 500, path: '/api/time-entries/import', skip: REFUSED_PART - 1 })
    const stopped = await pressAndTime(page, `Import ${ROWS} entries`, 'Import failed')
    const resumed = await pressAndTime(page, 'Resume import', 'Import complete')
    run = { total: stopped.total + resumed.total, progressShown: stopped.progressShown, longestTask: Math.max(stopped.longestTask, resumed.longestTask) }
  } else {
    run = await pressAndTime(page, `Import ${ROWS} entries`, 'Import complete')
  }
  const listed = await fetch(`${service.origin}/api/time-entries?to=2027-01-01&limit=1`, { headers: { authorization: `Bearer ${seeded.users[0]!.token}` } })
  await context.close()
  return { ...run, stored: ((await listed.json()) as { total: number }).total }
}

function report(title: string, results: Run[]): void {
  const median = (pick: (r: Run) => number) => [...results].map(pick).sort((a, b) => a - b)[Math.floor(results.length / 2)]!.toFixed(0)
  console.log(`${title}, median of ${results.length} runs:`)
  console.log(`  "Import" to the result: ${median((r) => r.total)} ms`)
  console.log(`  "Import" to the progress first shown: ${median((r) => r.progressShown)} ms`)
  console.log(`  longest main-thread task meanwhile: ${median((r) => r.longestTask)} ms (0: none of 50 ms or more)`)
  console.log(`  every run (total / progress / longest task / entries stored): ${results.map((r) => `${r.total.toFixed(0)}/${r.progressShown.toFixed(0)}/${r.longestTask.toFixed(0)}/${r.stored}`).join(', ')}`)
}

const service = await startService('UTC', staticDir)
const browser = await launchBrowser()
try {
  const plain: Run[] = []
  const resumed: Run[] = []
  for (let run = 0; run < runs; run++) {
    plain.push(await measureRun(service, browser, `import-run-${run}@example.test`, false))
    if (withResume) resumed.push(await measureRun(service, browser, `import-resume-${run}@example.test`, true))
  }
  console.log(`${ROWS} rows, ${(text.length / 1048576).toFixed(1)} MB, ${staticDir}:`)
  report('without a failure', plain)
  if (withResume) report(`part ${REFUSED_PART} of 25 refused with a 500, then "Resume import" (both presses timed)`, resumed)
} finally {
  await browser.close()
  await service.stop()
}
