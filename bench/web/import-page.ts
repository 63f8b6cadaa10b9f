// How long the import page takes from "Next" to the mapping step for a 100,000-row file (about 10 MB):
// reading the file, the proposed mappings, the figures and the first preview page, in the built app in
// Chromium. Prints figures; asserts nothing. Run after `npm run build:web`:
//   npx tsx bench/web/import-page.ts [runs] [built app folder, web/dist by default]
import { signIn } from '../../e2e/support/accounts'
import { launchBrowser, openApp } from '../../e2e/support/browser'
import { startService } from '../../e2e/support/service'
import { largeCsv } from '../../e2e/browser/import-files'

const runs = Number(process.argv[2] ?? 5)
const staticDir = process.argv[3] ?? 'web/dist'
const email = 'import-bench@example.test'
const password = 'bench-password-1'

const { text, rows } = largeCsv(10 * 1024 * 1024 - 64 * 1024)
const service = await startService('UTC', staticDir)
const browser = await launchBrowser()
try {
  await service.control('seed', { users: [{ email, password, name: 'Import Bench' }] })
  const { page } = await openApp(browser, service.origin)
  await signIn(page, email, password)
  await page.waitForURL((url) => url.pathname === '/')
  const times: number[] = []
  for (let run = 0; run < runs; run++) {
    await page.goto('/reports/import')
    await page.getByTestId('import-file-input').setInputFiles({ name: 'large.csv', mimeType: 'text/csv', buffer: Buffer.from(text) })
    await page.getByTestId('import-file-name').waitFor()
    // Timed inside the page: from the click to the first frame that shows the preview.
    // A text, not a function: tsx would name the function with a helper the page does not have.
    const ms = await page.evaluate<number>(`new Promise((resolve) => {
      const started = performance.now()
      const seen = () => document.querySelector('[data-testid="entry-preview"]')
        ? requestAnimationFrame(() => resolve(performance.now() - started))
        : requestAnimationFrame(seen)
      ;[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Next').click()
      requestAnimationFrame(seen)
    })`)
    times.push(ms)
  }
  times.sort((a, b) => a - b)
  console.log(`${rows} rows, ${(text.length / 1048576).toFixed(1)} MB, ${staticDir}: median ${times[Math.floor(runs / 2)]!.toFixed(0)} ms, best ${times[0]!.toFixed(0)} ms, worst ${times[runs - 1]!.toFixed(0)} ms (${runs} runs)`)
} finally {
  await browser.close()
  await service.stop()
}
