// A clock that stands on a Wednesday afternoon, users with a week of tracked time or with a team, and the
// steps the dashboard's and the settings' browser tests take with them.
import assert from 'node:assert/strict'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import type { Suite } from '../support/suite.ts'
import { waitForActiveWorkspace } from '../support/text.ts'

// A Wednesday afternoon; service and page share this clock. Its week began on Monday 9 March.
export const now = new Date('2026-03-11T15:00:00.000Z')
export const password = 'password-123'

export const card = (page: Page, label: string) => page.locator(`[data-card="${label}"]`)

export async function switchTo(page: Page, name: string) {
  await page.getByTestId('workspace-switcher').click()
  await page.getByRole('menuitem', { name }).click()
  await waitForActiveWorkspace(page, name)
}

/** The steps that seed into and sign in to the suite's service, on the page clock of `now`. */
export function dashboardSteps(suite: Suite) {
  /** Finished time with odd seconds on three days of this week and one of last week, and a timer running one hour. */
  async function seedTracker() {
    const email = uniqueEmail('dashboard')
    await suite.seed({
      users: [{ email, name: 'Dash Board', password }],
      projects: [{ email, name: 'Acme Website', color: '#3b82f6' }],
      entries: [
        { email, startTime: '2026-03-01T10:00:00Z', endTime: '2026-03-01T12:00:00Z' }, // Sunday of last week, this month
        { email, startTime: '2026-03-09T10:00:00Z', endTime: '2026-03-09T10:00:07Z', projectName: 'Acme Website' },
        { email, startTime: '2026-03-10T08:00:00Z', endTime: '2026-03-10T09:00:00Z', billable: false },
        { email, startTime: '2026-03-11T09:00:00Z', endTime: '2026-03-11T09:25:13Z', projectName: 'Acme Website' },
        { email, startTime: '2026-03-11T14:00:00Z', endTime: null, description: 'Running' },
      ],
    })
    return email
  }

  async function signedIn(email: string, pass = password): Promise<Page> {
    const { context, page } = await suite.open()
    await context.clock.setFixedTime(now)
    await signIn(page, email, pass)
    await page.waitForURL(`${suite.service().origin}/`)
    return page
  }

  /** A user with a personal workspace and a team (owned, or joined with `role`), signed in at home. */
  async function userWithTeam(role: 'owner' | 'member' = 'owner') {
    const email = uniqueEmail('teamed')
    const other = uniqueEmail('teammate')
    const teamName = `Team ${email}`
    const seeded = await suite.seed<{ users: { id: string; token: string; workspaceId: string }[]; workspaces: { id: string }[] }>({
      users: [{ email, name: 'Tea Mate', password }, { email: other, name: 'Other Mate', password }],
      workspaces: [
        role === 'owner'
          ? { name: teamName, owner: email, members: [{ email: other, role: 'member' }] }
          : { name: teamName, owner: other, members: [{ email, role }] },
      ],
    })
    const [user, otherUser] = seeded.users
    return { email, other, teamName, user: user!, otherUser: otherUser!, teamId: seeded.workspaces[0]!.id }
  }

  async function api<T>(token: string, path: string, init: { method?: string; body?: unknown; workspaceId?: string } = {}): Promise<T> {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method: init.method ?? 'GET',
      headers: {
        authorization: `Bearer ${token}`,
        'content-type': 'application/json',
        ...(init.workspaceId ? { 'x-workspace-id': init.workspaceId } : {}),
      },
      body: init.body === undefined ? undefined : JSON.stringify(init.body),
    })
    assert.ok(response.ok, `${path}: ${response.status}`)
    return (response.status === 204 ? undefined : await response.json()) as T
  }

  return { seedTracker, signedIn, userWithTeam, api }
}
