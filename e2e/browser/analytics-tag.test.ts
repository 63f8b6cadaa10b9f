// The analytics tag in a build that names a tag host (made by scripts/build.sh): the browser
// answers that host with a stub tag, and the page loads it only once analytics is accepted.
import assert from 'node:assert/strict'
import { existsSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import type { Browser } from 'playwright-core'
import { launchBrowser, openApp } from '../support/browser'
import { startService, type RunningService } from '../support/service'
import { TAG_HOST, TAG_PROJECT, TAGGED_BUILD } from '../support/tagged-build'

describe('analytics tag with a tag host configured', () => {
  const served: string[] = []
  let service: RunningService
  let browser: Browser

  before(async () => {
    if (!existsSync(join(TAGGED_BUILD, 'index.html'))) throw new Error(`${TAGGED_BUILD} is missing: run "scripts/build.sh test" first`)
    service = await startService('UTC', TAGGED_BUILD)
    browser = await launchBrowser()
  })
  after(async () => {
    await browser?.close()
    await service?.stop()
  })

  it('loads nothing before consent, and the stub tag after "Accept all" and a reload', async () => {
    const { context, page } = await openApp(browser, service.origin, { askConsent: true })
    await context.route(`${TAG_HOST}/**`, (route) => {
      served.push(new URL(route.request().url()).pathname)
      return route.fulfill({ contentType: 'text/javascript', body: 'window.stubTagLoaded = true' })
    })
    await page.goto('/login')
    const banner = page.getByRole('region', { name: 'We use cookies' })
    await banner.waitFor()
    assert.equal(await page.locator('script[data-analytics-tag]').count(), 0)
    assert.deepEqual(served, [])

    await banner.getByRole('button', { name: 'Accept all' }).click()
    await banner.waitFor({ state: 'detached' })
    await page.reload()
    await page.waitForFunction(() => (window as { stubTagLoaded?: boolean }).stubTagLoaded === true)
    assert.equal(await page.locator('script[data-analytics-tag]').count(), 1)
    assert.ok(served.includes(`/tag/${TAG_PROJECT}`), `the stub host served ${JSON.stringify(served)}`)
  })
})
