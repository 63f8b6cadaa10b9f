// How the import page fares while it sends a 100,000-row file (about 9.5 MB, the own CSV export's shape,
// 20 projects and 7 tags to create): from the press on "Import" to the result, when the progress first
// shows, and the longest task on the page's main thread meanwhile (what freezes the page). In the built
// app in Chromium; prints figures, asserts nothing. Run after `npm run build:web`:
//   npx tsx bench/web/import-run.ts [runs] [built app folder, web/dist by default]
import { signIn } from '../../e2e/support/accounts'
import { launchBrowser, openApp } from '../../e2e/support/browser'
import { startService } from '../../e2e/support/service'
import { ownExportCsv } from '../../e2e/browser/import-files'

const runs = Number(process.argv[2] ?? 3)
const staticDir = process.argv[3] ?? 'web/dist'
const password = 'bench-password-1'
const ROWS = 100_000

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
}

const service = await startService('UTC', staticDir)
const browser = await launchBrowser()
try {
  const results: Run[] = []
  for (let run = 0; run < runs; run++) {
    // A new user each run, so that every run creates the same projects and tags.
    const email = `import-run-${run}@example.test`
    await service.control('seed', { users: [{ email, password, name: 'Import Bench' }] })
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
    // Timed inside the page. A text, not a function: tsx would name the function with a helper the page does not have.
    const result = await page.evaluate<Run>(`new Promise((resolve) => {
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
        if (document.body.textContent.includes('Import complete')) {
          // Long tasks are reported after they end: one more frame lets the last one in.
          requestAnimationFrame(() => {
            tasks.disconnect()
            resolve({ total: now, progressShown, longestTask })
          })
        } else requestAnimationFrame(watch)
      }
      ;[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Import ${ROWS} entries').click()
      requestAnimationFrame(watch)
    })`)
    results.push(result)
    await context.close()
  }
  const median = (pick: (r: Run) => number) => [...results].map(pick).sort((a, b) => a - b)[Math.floor(results.length / 2)]!.toFixed(0)
  console.log(`${ROWS} rows, ${(text.length / 1048576).toFixed(1)} MB, ${staticDir}, median of ${runs} runs:`)
  console.log(`  "Import" to the result: ${median((r) => r.total)} ms`)
  console.log(`  "Import" to the progress first shown: ${median((r) => r.progressShown)} ms`)
  console.log(`  longest main-thread task meanwhile: ${median((r) => r.longestTask)} ms`)
  console.log(`  every run (total / progress / longest task): ${results.map((r) => `${r.total.toFixed(0)}/${r.progressShown.toFixed(0)}/${r.longestTask.toFixed(0)}`).join(', ')}`)
} finally {
  await browser.close()
  await service.stop()
}
