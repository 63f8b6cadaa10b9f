// The analytics tag in a build that names a tag host: a stub host on loopback serves the tag, and
// the page loads it only once analytics is accepted.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { createServer, type Server } from 'node:http'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import type { Browser } from 'playwright-core'
import { launchBrowser, openApp } from '../support/browser'
import { startService, type RunningService } from '../support/service'

const projectId = 'stub-project'

describe('analytics tag with a tag host configured', () => {
  const outDir = mkdtempSync(join(tmpdir(), 'larkwheel-tagged-build-'))
  const served: string[] = []
  let tagHost: Server
  let service: RunningService
  let browser: Browser

  before(async () => {
    tagHost = createServer((req, res) => {
      served.push(req.url ?? '')
      res.writeHead(200, { 'content-type': 'text/javascript' })
      res.end('window.stubTagLoaded = true')
    })
    await new Promise<void>((ok) => tagHost.listen(0, '127.0.0.1', ok))
    const host = `http://127.0.0.1:${(tagHost.address() as { port: number }).port}`
    execFileSync('npx', ['vite', 'build', '--config', 'web/vite.config.ts', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'error'], {
      env: { ...process.env, LARKWHEEL_CLARITY_TAG_HOST: host, LARKWHEEL_CLARITY_ID: projectId },
      stdio: ['ignore', 'ignore', 'inherit'],
    })
    service = await startService('UTC', outDir)
    browser = await launchBrowser()
  })
  after(async () => {
    await browser?.close()
    await service?.stop()
    tagHost?.close()
    rmSync(outDir, { recursive: true, force: true })
  })

  it('loads nothing before consent, and the stub tag after "Accept all" and a reload', async () => {
    const { page } = await openApp(browser, service.origin, { askConsent: true })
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
    assert.ok(served.includes(`/tag/${projectId}`), `the stub host served ${JSON.stringify(served)}`)
  })
})
