// Takes screenshots of the sign-in page and the default layout, light and dark, into a folder
// outside the repository: `npx tsx e2e/support/screenshots.ts /tmp/shots`.
import { launchBrowser, openApp } from './browser'
import { register, uniqueEmail } from './accounts'
import { startService } from './service'

const folder = process.argv[2] ?? '/tmp/shots'
const service = await startService()
const browser = await launchBrowser()
try {
  for (const scheme of ['light', 'dark'] as const) {
    const { context, page } = await openApp(browser, service.origin, { colorScheme: scheme })
    await page.goto('/login')
    await page.getByRole('button', { name: 'Sign in' }).waitFor()
    await page.screenshot({ path: `${folder}/login-${scheme}.png` })
    await page.getByRole('button', { name: 'Sign in' }).click()
    await page.screenshot({ path: `${folder}/login-errors-${scheme}.png` })
    await register(page, 'Ada Lovelace', uniqueEmail('shots'), 'password-123')
    await page.waitForURL(`${service.origin}/`)
    await page.getByTestId('workspace-switcher').waitFor()
    await page.waitForTimeout(500)
    await page.screenshot({ path: `${folder}/home-${scheme}.png` })
    await page.getByTestId('user-menu').click()
    await page.screenshot({ path: `${folder}/menu-${scheme}.png` })
    await page.keyboard.press('Escape')
    await page.getByRole('button', { name: 'Collapse sidebar' }).click()
    await page.getByTestId('workspace-switcher').click()
    await page.screenshot({ path: `${folder}/collapsed-switcher-${scheme}.png` })
    await page.keyboard.press('Escape')
    await page.goto('/nowhere')
    await page.screenshot({ path: `${folder}/not-found-${scheme}.png` })
    await page.setViewportSize({ width: 420, height: 800 })
    await page.getByRole('button', { name: 'Open menu' }).click()
    await page.screenshot({ path: `${folder}/drawer-${scheme}.png` })
    await context.close()
  }
} finally {
  await browser.close()
  await service.stop()
}
