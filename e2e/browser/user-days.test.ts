import assert from 'node:assert/strict'
import { before, describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForActiveWorkspace, waitForText } from '../support/text.ts'

// Thursday 10:45 in Kathmandu (+05:45), where the browser is; the service runs in UTC, where it is still
// Wednesday's date for the entry of Thursday 00:45.
const now = new Date('2026-12-17T05:00:00.000Z')
const zone = 'Asia/Kathmandu'
const password = 'password-123'
const H = 3600

describe("the dashboard and the home page count the user's days", () => {
  const suite = browserSuite()
  before(() => suite.service().control('clock', { now: now.toISOString() }))

  async function api(token: string, path: string, body: unknown, workspaceId?: string): Promise<void> {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method: path.endsWith('/rate') || path === '/api/goals' ? 'POST' : 'PUT',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json', ...(workspaceId ? { 'x-workspace-id': workspaceId } : {}) },
      body: JSON.stringify(body),
    })
    assert.ok(response.ok, `${path}: ${response.status}`)
  }

  async function signedIn(email: string): Promise<Page> {
    const { context, page } = await suite.open({ timezoneId: zone })
    await context.clock.setFixedTime(now)
    await signIn(page, email, password)
    await page.waitForURL(`${suite.service().origin}/`)
    return page
  }

  const card = (page: Page, label: string) => page.locator(`[data-card="${label}"]`)

  it('shows today, the week, earnings by the rate step of the entry\'s day, the streak and the day totals in Kathmandu', async () => {
    const email = uniqueEmail('kathmandu')
    // Times in Kathmandu: Dec 1 02:00, Tue 10:00 and Wed 10:00 (1 h each), Thu 00:45-02:15 (billable), a timer
    // since Wed 22:45 and Fri 10:00 (1 h, billable, not begun yet).
    const seeded = await suite.seed<{ users: { token: string }[]; projects: { id: string }[] }>({
      users: [{ email, name: 'Kath Mandu', password }],
      projects: [{ email, name: 'Site', color: '#3b82f6' }],
      entries: [
        { email, projectName: 'Site', description: 'first', startTime: '2026-11-30T20:15:00Z', endTime: '2026-11-30T21:15:00Z', billable: false },
        { email, projectName: 'Site', description: 'tue', startTime: '2026-12-15T04:15:00Z', endTime: '2026-12-15T05:15:00Z', billable: false },
        { email, projectName: 'Site', description: 'wed', startTime: '2026-12-16T04:15:00Z', endTime: '2026-12-16T05:15:00Z', billable: false },
        { email, projectName: 'Site', description: 'thu', startTime: '2026-12-16T19:00:00Z', endTime: '2026-12-16T20:30:00Z' },
        { email, projectName: 'Site', description: 'timer', startTime: '2026-12-16T17:00:00Z', endTime: null },
        { email, projectName: 'Site', description: 'fri', startTime: '2026-12-18T04:15:00Z', endTime: '2026-12-18T05:15:00Z' },
      ],
    })
    const token = seeded.users[0]!.token
    const site = seeded.projects[0]!.id
    await api(token, `/api/projects/${site}`, { currency: 'USD' })
    await api(token, `/api/projects/${site}/rate`, { rate: 5000, effectiveFrom: '2026-12-01' })
    await api(token, `/api/projects/${site}/rate`, { rate: 8000, effectiveFrom: '2026-12-17' })
    await api(token, '/api/goals', { type: 'daily', targetSeconds: 2 * H })
    const page = await signedIn(email)

    // Home: today's 1h 30m of the 2 h goal (the timer began yesterday); Wednesday holds its hour and the
    // timer's 12 h, not Thursday's entry; Tue, Wed and Thu make a first streak of 3.
    const daily = page.getByTestId('goal-card-daily')
    await waitForText(daily.getByTestId('goal-card-time'), '1h 30m / 2h 0m')
    assert.equal(await daily.getByTestId('goal-bar').evaluate((el) => (el as HTMLElement).style.width), '75%')
    await waitForText(page.getByTestId('streak-title'), 'New personal best: 3-day streak!')
    const dayTotals = () =>
      page.getByTestId('entry-day').evaluateAll((days) =>
        days.map((day) => [day.querySelector('h3')?.textContent?.trim(), day.querySelector('[data-testid="entry-day-total"]')?.textContent?.trim()]),
      )
    const expectedDays = [
      ['Fri, Dec 18', '01:00:00'],
      ['Today', '01:30:00'],
      ['Wed, Dec 16', '13:00:00'],
      ['Tue, Dec 15', '01:00:00'],
      ['Tue, Dec 1', '01:00:00'],
    ]
    await page.waitForFunction((count) => document.querySelectorAll('[data-testid="entry-day"]').length === count, expectedDays.length)
    assert.deepEqual(await dayTotals(), expectedDays)

    await page.goto('/dashboard')
    const value = (label: string) => card(page, label).getByTestId('stat-value')
    await waitForText(value('Today'), '1h 30m')
    await waitForText(card(page, 'Today').locator('p'), '75% of 2h 0m goal')
    // The week: Tue, Wed, Thu, Fri (4h 30m) and the timer's 12 h, since it began this week.
    assert.equal(await value('This week').innerText(), '16h 30m')
    // Thursday's entry at Thursday's $80/h and Friday's hour: $120 + $80.
    assert.equal(await card(page, 'Earnings').getByTestId('stat-values').innerText(), '$200')
    assert.equal(await value('Streak').innerText(), '3 days')
    assert.equal(await page.locator('[data-testid="chart-bar"][data-date="2026-12-17"] [data-testid="today-label"]').textContent(), '1h 30m')
    // December's five entries, Dec 1 in Kathmandu included.
    assert.match(await page.getByTestId('top-projects').innerText(), /Site\s+5h 30m\s+100%/)
  })

  it('under "All members" shows an owner every member\'s time of the team', async () => {
    const owner = uniqueEmail('owner')
    const member = uniqueEmail('member')
    const teamName = `Team ${owner}`
    await suite.seed({
      users: [{ email: owner, name: 'Ow Ner', password }, { email: member, name: 'Mem Ber', password }],
      workspaces: [{ name: teamName, owner, members: [{ email: member, role: 'member' }] }],
    })
    await suite.seed({
      projects: [{ email: owner, workspace: teamName, name: 'Shared', color: '#10b981' }],
      entries: [
        // Today in Kathmandu: 09:00-10:00 for the owner, 07:45-09:45 for the member.
        { email: owner, workspace: teamName, projectName: 'Shared', startTime: '2026-12-17T03:15:00Z', endTime: '2026-12-17T04:15:00Z' },
        { email: member, workspace: teamName, projectName: 'Shared', startTime: '2026-12-17T02:00:00Z', endTime: '2026-12-17T04:00:00Z' },
      ],
    })
    const page = await signedIn(owner)
    await page.goto('/dashboard')
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: teamName }).click()
    await waitForActiveWorkspace(page, teamName)

    await waitForText(card(page, 'Today').getByTestId('stat-value'), '3h 0m')
    assert.match(await page.getByTestId('top-projects').innerText(), /Shared\s+3h 0m\s+100%/)
  })
})
