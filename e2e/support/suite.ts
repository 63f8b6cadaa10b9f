// One dev service per test file, one browser (the run's shared one where there is one), and a fresh
// browser context (no cookies) per test, closed when the test ends.
import { after, afterEach, before } from 'node:test'
import type { Browser } from 'playwright-core'
import { launchBrowser, openApp, type AppPage, type OpenOptions } from './browser'
import { startService, type RunningService } from './service'

export interface Suite {
  service(): RunningService
  /** `timezoneId` puts the browser in another zone than the service's. */
  open(options?: Pick<OpenOptions, 'askConsent' | 'timezoneId'>): Promise<AppPage>
  seed<T = SeedResult>(seed: unknown): Promise<T>
}

export interface SeedResult {
  users: Array<{ id: string; email: string; name: string; workspaceId: string }>
  workspaces: Array<{ id: string; name: string }>
}

/** `timeZone` pins the service and the browser to one zone (UTC unless a test needs another). */
export function browserSuite(timeZone = 'UTC'): Suite {
  let service: RunningService
  let browser: Browser
  const contexts: AppPage[] = []
  before(async () => {
    service = await startService(timeZone)
    browser = await launchBrowser()
  })
  const closeContexts = async () => {
    for (const { context } of contexts.splice(0)) await context.close().catch(() => undefined)
  }
  // Left open, a test's pages would go on ticking, polling and streaming through every later test of the
  // file, taking the processor and the service's answers (a failure set up for the next test included).
  afterEach(closeContexts)
  after(async () => {
    await closeContexts()
    await browser?.close()
    await service?.stop()
  })
  return {
    service: () => service,
    async open(options = {}) {
      const app = await openApp(browser, service.origin, { timezoneId: timeZone, ...options })
      contexts.push(app)
      return app
    },
    seed: (seed) => service.control('seed', seed),
  }
}
