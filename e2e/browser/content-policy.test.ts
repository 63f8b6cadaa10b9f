// The dev service's pages carry the web build's content policy, and the app runs under it with nothing of
// its own refused, while a page script reaches no other origin.
import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import type { Browser } from 'playwright-core'
import { launchBrowser, openApp } from '../support/browser'
import { startService, type RunningService } from '../support/service'

describe('the content policy of the pages the dev service serves', () => {
  let service: RunningService
  let browser: Browser

  before(async () => {
    service = await startService()
    browser = await launchBrowser()
  })
  after(async () => {
    await browser?.close()
    await service?.stop()
  })

  it('is sent with the page; the sign-in page runs under it, and a fetch elsewhere is refused', async () => {
    const { context, page } = await openApp(browser, service.origin)
    try {
      await page.addInitScript(() => {
        const refused: string[] = []
        ;(window as unknown as { refused: string[] }).refused = refused
        document.addEventListener('securitypolicyviolation', (event) => refused.push(`${event.effectiveDirective} ${event.blockedURI}`))
      })
      const response = await page.goto('/login')
      const policy = response?.headers()['content-security-policy'] ?? ''
      assert.match(policy, /(^|; )script-src 'self' 'sha256-[A-Za-z0-9+/=]+'(;|$)/)
      assert.match(policy, /(^|; )connect-src 'self' *(;|$)/)
      assert.match(policy, /(^|; )frame-ancestors 'self'(;|$)/)
      await page.getByRole('button', { name: 'Sign in' }).waitFor()
      assert.deepEqual(await page.evaluate(() => (window as unknown as { refused: string[] }).refused), [])

      // Nothing listens there: what counts is that the page refused it before sending.
      const elsewhere = 'http://127.0.0.1:9/collect'
      await page.evaluate((url) => fetch(url).catch(() => undefined), elsewhere)
      await page.waitForFunction((url) => (window as unknown as { refused: string[] }).refused.includes(`connect-src ${url}`), elsewhere)
    } finally {
      await context.close()
    }
  })
})
