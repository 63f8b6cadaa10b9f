// A signed-in page of the built app on a freshly reset dev service that holds only one user's seeded
// records, at a fixed clock shared by the service and the page: each benchmark run starts alike.
import { signIn } from '../../e2e/support/accounts'
import { openApp } from '../../e2e/support/browser'
import type { RunningService } from '../../e2e/support/service'
import type { Browser, Page } from 'playwright-core'

export const BENCH_PASSWORD = 'bench-password-1'

/** An entry as the service's seed control takes it (the user's email added by `openSeeded`). */
export interface SeedEntry {
  description?: string
  projectName?: string
  tagNames?: string[]
  billable?: boolean
  startTime: string
  endTime: string
}

export interface SeededApp {
  email: string
  now: Date
  projects?: string[]
  tags?: string[]
  entries: SeedEntry[]
  /** The page opened once signed in. */
  path: string
}

// The seed control takes a request body of a limited size.
const SEED_BATCH = 20_000

export async function openSeeded(service: RunningService, browser: Browser, app: SeededApp): Promise<Page> {
  const { email, now } = app
  await service.control('reset', {})
  await service.control('clock', { now: now.toISOString() })
  await service.control('seed', {
    users: [{ email, password: BENCH_PASSWORD, name: 'Bench User' }],
    projects: (app.projects ?? []).map((name) => ({ email, name })),
    tags: (app.tags ?? []).map((name) => ({ email, name })),
  })
  for (let i = 0; i < app.entries.length; i += SEED_BATCH) {
    await service.control('seed', { entries: app.entries.slice(i, i + SEED_BATCH).map((entry) => ({ email, ...entry })) })
  }
  const { context, page } = await openApp(browser, service.origin)
  await context.clock.setFixedTime(now)
  await signIn(page, email, BENCH_PASSWORD)
  await page.waitForURL((url) => url.pathname === '/')
  await page.goto(app.path)
  return page
}
