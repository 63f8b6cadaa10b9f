// The dashboard's and the team overview's figures on a fixed Wednesday, and what a team's owner and a
// plain member may filter by.
import assert from 'node:assert/strict'
import { before, describe, it } from 'node:test'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import { card, dashboardSteps, now, switchTo } from './dashboard-fixture.ts'

describe('the dashboard, goal settings and profile', () => {
  const suite = browserSuite()
  before(() => suite.service().control('clock', { now: now.toISOString() }))
  const { seedTracker, signedIn, userWithTeam } = dashboardSteps(suite)

  it("shows today, this week and this month to the second, the running timer included", async () => {
    const page = await signedIn(await seedTracker())
    await page.goto('/dashboard')

    // Today 25m 13s + 1h running; the week adds 7 s and 1 h; the month adds 2 h of last week's Sunday.
    await waitForText(card(page, 'Today').getByTestId('stat-value'), '1h 25m 13s')
    const expected = { Today: '1h 25m 13s', 'This week': '2h 25m 20s', 'This month': '4h 25m 20s' }
    for (const [label, value] of Object.entries(expected)) {
      assert.equal(await card(page, label).getByTestId('stat-value').innerText(), value, label)
    }
    assert.equal(await card(page, 'This week').locator('p.text-xs').innerText(), '1h 25m 20s billable')
  })

  it('offers the member filter to the owner of a team but not to a plain member, whose dashboard shows their own time', async () => {
    const owner = await userWithTeam('owner')
    const ownerPage = await signedIn(owner.email)
    await ownerPage.goto('/dashboard')
    await switchTo(ownerPage, owner.teamName)
    await ownerPage.getByRole('combobox', { name: 'Member' }).waitFor()

    const member = await userWithTeam('member')
    await suite.seed({ entries: [{ email: member.email, workspace: member.teamName, startTime: '2026-03-11T09:00:00Z', endTime: '2026-03-11T09:30:00Z' }] })
    const page = await signedIn(member.email)
    await page.goto('/dashboard')
    await switchTo(page, member.teamName)
    await waitForText(card(page, 'Today').getByTestId('stat-value'), '30m')
    assert.equal(await page.getByRole('combobox', { name: 'Member' }).count(), 0)
    await page.goto('/calendar')
    await page.getByTestId('month-grid').waitFor()
    assert.equal(await page.getByRole('combobox', { name: 'Member' }).count(), 0)
  })

  it('the team overview counts each entry whole on the day it started, up to now: a timer since yesterday and a night across midnight are yesterday\'s, the future nothing', async () => {
    const { email, other, teamName } = await userWithTeam()
    await suite.seed({
      entries: [
        { email: other, workspace: teamName, startTime: '2026-03-10T22:00:00Z', endTime: null, description: 'Since last night' },
        { email, workspace: teamName, startTime: '2026-03-10T23:00:00Z', endTime: '2026-03-11T01:00:00Z' },
        { email, workspace: teamName, startTime: '2026-03-11T16:00:00Z', endTime: '2026-03-11T17:00:00Z' },
      ],
    })
    const page = await signedIn(email)
    await switchTo(page, teamName)
    await page.goto('/workspace/team')
    // Both began on Tuesday (UTC): today holds nothing yet; the week and month hold the timer's 17h and the night's 2h.
    const value = (label: string) => card(page, label).getByTestId('stat-value')
    await waitForText(value('This week'), '19.0h')
    assert.deepEqual([await value('Today').innerText(), await value('This month').innerText()], ['0.0h', '19.0h'])
    const rows = await page.getByTestId('member-hours-row').evaluateAll((list) =>
      list.map((row) => [...row.querySelectorAll(':scope > span')].slice(1).map((cell) => cell.textContent?.trim())),
    )
    assert.deepEqual(rows, [
      ['—', '17h 0m', '17h 0m'],
      ['—', '2h 0m', '2h 0m'],
    ])
  })
})
