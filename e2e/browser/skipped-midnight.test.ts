import assert from 'node:assert/strict'
import { before, describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForActiveWorkspace, waitForText } from '../support/text.ts'

// Sunday 6 September 2026 at 12:00 in Santiago, where the browser is: that night the clock went from
// Saturday 23:59:59 straight to Sunday 01:00. The service runs in UTC.
const now = new Date('2026-09-06T15:00:00.000Z')
const zone = 'America/Santiago'
const password = 'password-123'

describe('on a day whose clock skips midnight, today begins at 01:00', () => {
  const suite = browserSuite()
  before(() => suite.service().control('clock', { now: now.toISOString() }))

  it('the home goal card, the dashboard and the team overview count only Sunday\'s 45 minutes as today', async () => {
    const email = uniqueEmail('santiago')
    const teamName = `Team ${email}`
    // Saturday 23:30 to Sunday 01:00 (30 minutes) and Sunday 10:00-10:45, in the personal workspace and the team.
    const entries = (workspace?: string) => [
      { email, workspace, startTime: '2026-09-06T03:30:00Z', endTime: '2026-09-06T04:00:00Z' },
      { email, workspace, startTime: '2026-09-06T13:00:00Z', endTime: '2026-09-06T13:45:00Z' },
    ]
    const seeded = await suite.seed<{ users: { token: string }[] }>({ users: [{ email, name: 'San Tiago', password }], workspaces: [{ name: teamName, owner: email }] })
    await suite.seed({ entries: [...entries(), ...entries(teamName)] })
    const goal = await fetch(`${suite.service().origin}/api/goals`, {
      method: 'POST',
      headers: { authorization: `Bearer ${seeded.users[0]!.token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ type: 'daily', targetSeconds: 3600 }),
    })
    assert.ok(goal.ok)

    const { context, page } = await suite.open({ timezoneId: zone })
    await context.clock.setFixedTime(now)
    await signIn(page, email, password)
    await page.waitForURL(`${suite.service().origin}/`)

    const daily = page.getByTestId('goal-card-daily')
    await waitForText(daily.getByTestId('goal-card-time'), '45m / 1h 0m')
    assert.equal(await daily.getByTestId('goal-bar').evaluate((el) => (el as HTMLElement).style.width), '75%')

    await page.goto('/dashboard')
    const card = (label: string) => page.locator(`[data-card="${label}"]`)
    await waitForText(card('Today').getByTestId('stat-value'), '45m')
    await waitForText(card('Today').locator('p'), '75% of 1h 0m goal')
    assert.equal(await page.locator('[data-testid="chart-bar"][data-date="2026-09-06"] [data-testid="today-label"]').textContent(), '45m')

    await switchTo(page, teamName)
    await page.goto('/workspace/team')
    await waitForText(card('Today').getByTestId('stat-value'), '0.8h')
    const todayCells = await page.getByTestId('member-hours-row').evaluateAll((rows) => rows.map((row) => row.querySelectorAll(':scope > span')[1]?.textContent?.trim()))
    assert.deepEqual(todayCells, ['45m'])
    // Saturday's 30 minutes and Sunday's 45, against an hour.
    const trend = await page.getByTestId('trend-bar').evaluateAll((bars) =>
      bars.map((bar) => [bar.querySelector('span:last-child')?.textContent?.trim(), (bar.querySelector('.trend-fill') as HTMLElement).style.height]),
    )
    assert.deepEqual(trend, [['Mon', '0%'], ['Tue', '0%'], ['Wed', '0%'], ['Thu', '0%'], ['Fri', '0%'], ['Sat', '50%'], ['Sun', '75%']])
  })
})

async function switchTo(page: Page, name: string): Promise<void> {
  await page.getByTestId('workspace-switcher').click()
  await page.getByRole('menuitem', { name }).click()
  await waitForActiveWorkspace(page, name)
}
