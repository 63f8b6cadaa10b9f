// A user signed in on the home page with the entries a guard's test needs, and a record of the writes the
// page sends, for the browser tests of what must not go wrong while tracking.
import assert from 'node:assert/strict'
import type { Page } from 'playwright-core'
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
