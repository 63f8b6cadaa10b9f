// Takes screenshots of the home page and the reports at the widths the layout must hold, with a
// running timer and rows carrying many tags and long project names, into a folder outside the
// repository: `npx tsx e2e/support/layout-shots.ts /tmp/shots`.
import { launchBrowser, openApp } from './browser'
import { password, seedCrowdedUser } from '../browser/layout-fixture'
import { signIn } from './accounts'
import { startService } from './service'

const folder = process.argv[2] ?? '/tmp/shots'
const widths = [800, 1024, 1100, 1200, 1440, 1600]
const service = await startService()
const browser = await launchBrowser()
try {
  const email = await seedCrowdedUser(service)
  const { context, page } = await openApp(browser, service.origin)
  await signIn(page, email, password)
  await page.waitForURL(`${service.origin}/`)
  await page.getByTestId('entry-list').waitFor()
  for (const width of widths) {
    await page.setViewportSize({ width, height: 900 })
    await page.waitForFunction((w) => window.innerWidth === w, width)
    await page.screenshot({ path: `${folder}/home-${width}.png` })
  }
  await page.goto('/reports')
  await page.getByTestId('entry-table').waitFor()
  for (const width of widths) {
    await page.setViewportSize({ width, height: 900 })
    await page.waitForFunction((w) => window.innerWidth === w, width)
    await page.getByTestId('breakdown-By project').screenshot({ path: `${folder}/reports-projects-${width}.png` })
    await page.getByTestId('entry-table').screenshot({ path: `${folder}/reports-entries-${width}.png` })
  }
  await context.close()
} finally {
  await browser.close()
  await service.stop()
}
