// Takes screenshots of the home page and the reports at the widths the layout must hold, with a
// running timer and rows carrying many tags and long project names, into a folder outside the
// repository: `npx tsx e2e/support/layout-shots.ts /tmp/shots`.
import { launchBrowser, openApp } from './browser'
import { signIn, uniqueEmail } from './accounts'
import { startService } from './service'

const folder = process.argv[2] ?? '/tmp/shots'
const widths = [800, 1024, 1100, 1200, 1440, 1600]
const password = 'password-123'

function todayAt(hours: number, minutes = 0): string {
  const date = new Date()
  date.setUTCHours(hours, minutes, 0, 0)
  return date.toISOString()
}

const service = await startService()
const browser = await launchBrowser()
try {
  const email = uniqueEmail('layout')
  const tags = ['design', 'frontend', 'research', 'client-call', 'urgent']
  await service.control('seed', {
    users: [{ email, name: 'Layout Tester', password }],
    projects: [
      { email, name: 'Acme Website Redesign', color: '#3b82f6' },
      { email, name: 'Internal', color: '#22c55e' },
    ],
    tags: tags.map((name) => ({ email, name, color: '#ec4899' })),
    entries: [
      { email, description: 'Homepage hero section layout', projectName: 'Acme Website Redesign', tagNames: tags, startTime: todayAt(0, 10), endTime: todayAt(0, 40) },
      { email, description: 'Code review', projectName: 'Internal', tagNames: ['design', 'frontend'], startTime: todayAt(0, 45), endTime: todayAt(0, 55) },
      { email, description: 'Weekly planning with the whole team', startTime: todayAt(0, 0), endTime: todayAt(0, 5) },
      { email, description: 'Running: writing the release notes', projectName: 'Acme Website Redesign', tagNames: tags.slice(0, 3), startTime: todayAt(0, 56), endTime: null },
    ],
  })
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
