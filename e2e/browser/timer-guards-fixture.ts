// A user signed in on the home page with the entries a guard's test needs, and a record of the writes the
// page sends, for the browser tests of what must not go wrong while tracking.
import assert from 'node:assert/strict'
import type { Page, Request, Route } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import type { AppPage } from '../support/browser.ts'
import type { Suite } from '../support/suite.ts'
import { password } from './timer-fixture.ts'

interface Seeded {
  users: Array<{ email: string; token: string; workspaceId: string }>
  workspaces: Array<{ id: string; name: string }>
}

/** The steps that seed into the suite's service and sign in. */
export function guardSteps(suite: Suite) {
  async function openWith(
    entries: Array<{ description: string; startTime: string; endTime: string | null; workspace?: string }>,
    prepare?: (app: AppPage) => Promise<unknown>,
  ) {
    const email = uniqueEmail('guards')
    const seeded = await suite.seed<Seeded>({
      users: [{ email, name: 'Guard Tester', password }],
      workspaces: [{ name: 'Night Shift', owner: email }],
      projects: [{ email, name: 'Acme Website', color: '#3b82f6' }],
      entries: entries.map((entry) => ({ email, ...entry })),
    })
    const app = await suite.open()
    await prepare?.(app)
    await signIn(app.page, email, password)
    await app.page.waitForURL(`${suite.service().origin}/`)
    await app.page.getByTestId(entries.length ? 'entry-list' : 'entry-list-empty').waitFor()
    const user = seeded.users[0]!
    const api = async <T>(method: string, path: string, body?: unknown, workspace = user.workspaceId): Promise<T> => {
      const response = await fetch(`${suite.service().origin}${path}`, {
        method,
        headers: { authorization: `Bearer ${user.token}`, 'content-type': 'application/json', 'x-workspace-id': workspace },
        body: body === undefined ? undefined : JSON.stringify(body),
      })
      assert.ok(response.ok, `${method} ${path}: ${response.status}`)
      return (await response.json()) as T
    }
    return { ...app, email, api, teamId: seeded.workspaces[0]!.id }
  }

  return { openWith }
}

/** Records the writes the page sends to entries. */
export function entryWrites(page: Page): Array<{ method: string; body: Record<string, unknown> }> {
  const writes: Array<{ method: string; body: Record<string, unknown> }> = []
  page.on('request', (request) => {
    if (request.method() === 'GET' || !new URL(request.url()).pathname.startsWith('/api/time-entries')) return
    writes.push({ method: request.method(), body: (request.postDataJSON() as Record<string, unknown>) ?? {} })
  })
  return writes
}

/** The page's reads of the running timer, let through until `hold`. */
export interface RunningReads {
  /**
   * From now on each read waits, unanswered, until `release`. Settles once every read let through before
   * has been answered: none of them can see a change made after it.
   */
  hold(): Promise<void>
  /** Lets the held reads go, in the order sent, and every later one. */
  release(): Promise<void>
}

/** Gates the page's reads of the running timer; set up before the page sends any (before sign-in). */
export async function gateRunningReads(page: Page): Promise<RunningReads> {
  const isRead = (url: URL) => url.pathname === '/api/time-entries/current'
  const unanswered = new Set<Request>()
  let answeredAll: (() => void) | null = null
  let held: Route[] | null = null
  const answered = (request: Request) => {
    unanswered.delete(request)
    if (unanswered.size === 0) answeredAll?.()
  }
  page.on('requestfinished', answered)
  page.on('requestfailed', answered)
  await page.route(isRead, async (route) => {
    if (held) held.push(route)
    else {
      unanswered.add(route.request())
      await route.continue()
    }
  })
  return {
    async hold() {
      held = []
      if (unanswered.size > 0) await new Promise<void>((resolve) => (answeredAll = resolve))
      answeredAll = null
    },
    async release() {
      const waiting = held ?? []
      held = null
      for (const route of waiting) await route.continue()
    },
  }
}
