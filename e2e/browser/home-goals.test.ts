import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import type { Browser, Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { launchBrowser, openApp } from '../support/browser.ts'
import { startService, type RunningService } from '../support/service.ts'
import { waitForText } from '../support/text.ts'

// A Wednesday: its week runs from Monday 9 to Sunday 15 March. Service and page share this clock.
const now = new Date('2026-03-11T15:00:00.000Z')
const password = 'password-123'

function at(day: number, hours: number, minutes = 0): string {
  return new Date(Date.UTC(2026, 2, day, hours, minutes)).toISOString()
}

interface SeedAnswer {
  users: { token: string }[]
  projects: { id: string }[]
}

async function seed(service: RunningService, entries: Record<string, unknown>[], email = uniqueEmail('goals')) {
  const answer = await service.control<SeedAnswer>('seed', {
    users: [{ email, name: 'Goal Tester', password }],
    projects: [{ email, name: 'Acme Website', color: '#3b82f6' }],
    entries: entries.map((entry) => ({ email, ...entry })),
  })
  return { email, token: answer.users[0].token, projectId: answer.projects[0].id }
}

async function addGoal(service: RunningService, token: string, goal: Record<string, unknown>): Promise<void> {
  const response = await fetch(`${service.origin}/api/goals`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
    body: JSON.stringify(goal),
  })
  assert.ok(response.ok, `goal not created: ${response.status}`)
}

async function openHome(browser: Browser, service: RunningService, email: string) {
  const app = await openApp(browser, service.origin)
  await app.context.clock.setFixedTime(now)
  await signIn(app.page, email, password)
  await app.page.waitForURL(`${service.origin}/`)
  return app
}

const text = (page: Page, testId: string) => page.getByTestId(testId).allInnerTexts()

describe('the home page shows goals and the streak', () => {
  let service: RunningService
  let browser: Browser

  before(async () => {
    service = await startService()
    await service.control('clock', { now: now.toISOString() })
    browser = await launchBrowser()
  })
  after(async () => {
    await browser?.close()
    await service?.stop()
  })

  it('shows today against the daily goal, this week from the day totals, and the further goals', async () => {
    const { email, token, projectId } = await seed(service, [
      { description: 'Last week', startTime: at(8, 9), endTime: at(8, 10) },
      { description: 'Design', projectName: 'Acme Website', startTime: at(9, 9), endTime: at(9, 11) },
      { description: 'Review', startTime: at(10, 9), endTime: at(10, 10), billable: false },
      { description: 'Build', projectName: 'Acme Website', startTime: at(11, 9), endTime: at(11, 10) },
      { description: 'Email', startTime: at(11, 10, 30), endTime: at(11, 11), billable: false },
    ])
    await addGoal(service, token, { type: 'daily', targetSeconds: 7200 })
    await addGoal(service, token, { type: 'weekly', targetSeconds: 4 * 3600, projectId })
    await addGoal(service, token, { type: 'daily', targetSeconds: 3600, billable: true })
    const { context, page } = await openHome(browser, service, email)

    const today = page.getByTestId('goal-card-daily')
    await waitForText(today.getByTestId('goal-card-time'), '1h 30m / 2h 0m')
    assert.equal(await today.getByTestId('goal-bar').getAttribute('style'), 'width: 75%;')
    const week = page.getByTestId('goal-card-weekly')
    assert.equal(await week.getByTestId('goal-card-time').innerText(), '4h 30m')
    assert.equal(await week.getByTestId('goal-bar').count(), 0)

    const toggle = page.getByTestId('other-goals-toggle')
    assert.equal(await toggle.innerText(), '2 more goals')
    await toggle.click()
    assert.deepEqual(await text(page, 'other-goal-label'), ['Billable · today', 'Acme Website · week'])
    assert.deepEqual(await text(page, 'other-goal-time'), ['1h 0m/1h 0m', '3h 0m/4h 0m'])
    assert.equal(await page.getByTestId('goal-bar').nth(1).getAttribute('data-reached'), 'true')

    // The open list survives a reload; deleting today's project entry moves the figures.
    await page.reload()
    await page.getByTestId('other-goals').waitFor()
    const descriptions = await page.getByTestId('entry-description').evaluateAll((inputs) =>
      inputs.map((input) => (input as HTMLInputElement).value),
    )
    await page.getByTestId('entry-row').nth(descriptions.indexOf('Build')).getByRole('button', { name: 'Delete this entry' }).click()
    await page.getByTestId('confirm-delete').click()
    await waitForText(today.getByTestId('goal-card-time'), '30m / 2h 0m')
    await waitForText(week.getByTestId('goal-card-time'), '3h 30m')
    await waitForText(page.getByTestId('other-goal-time'), '0m/1h 0m')
    assert.deepEqual(await text(page, 'other-goal-time'), ['0m/1h 0m', '2h 0m/4h 0m'])
    await context.close()
  })

  it('celebrates a 7-day streak once: a dismissed banner stays away after a reload', async () => {
    // Seven days up to today, after an older run of ten, so the streak is a milestone but no record.
    const older = Array.from({ length: 10 }, (_, i) => ({ startTime: at(1 + i, 9), endTime: at(1 + i, 10) }))
    const run = Array.from({ length: 7 }, (_, i) => ({ startTime: at(5 + i, 9), endTime: at(5 + i, 10) }))
    const olderInFebruary = older.map((entry) => ({
      startTime: entry.startTime.replace('2026-03', '2026-02'),
      endTime: entry.endTime.replace('2026-03', '2026-02'),
    }))
    const { email } = await seed(service, [...olderInFebruary, ...run])
    const { context, page } = await openHome(browser, service, email)

    const banner = page.getByTestId('streak-celebration')
    await banner.waitFor()
    assert.equal(await banner.getByTestId('streak-title').innerText(), '7-day streak!')
    assert.equal(await banner.getByTestId('streak-line').innerText(), 'A full week — keep it up!')
    await banner.getByRole('button', { name: 'Dismiss' }).click()
    await banner.waitFor({ state: 'detached' })
    assert.equal(await page.evaluate(() => localStorage.getItem('streak-celebration-dismissed-7')), 'true')

    await page.reload()
    await page.getByTestId('goal-card-daily').waitFor()
    await page.getByTestId('entry-list').waitFor()
    assert.equal(await banner.count(), 0)
    await context.close()
  })

  it("a timer running in another workspace counts toward none of this workspace's goals, running or stopped", async () => {
    const email = uniqueEmail('goals-elsewhere')
    const teamName = `Elsewhere ${email}`
    const answer = await service.control<SeedAnswer>('seed', {
      users: [{ email, name: 'Goal Tester', password }],
      workspaces: [{ name: teamName, owner: email }],
    })
    // An hour of a two-hour daily goal would read 50 %: the hour runs in the team, the goal is personal.
    await service.control('seed', { entries: [{ email, workspace: teamName, description: 'Team work', startTime: at(11, 14), endTime: null }] })
    await addGoal(service, answer.users[0].token, { type: 'daily', targetSeconds: 7200 })
    const { context, page } = await openHome(browser, service, email)

    // The timer bar shows the running entry: from then on the goal would include it if it counted.
    await page.waitForFunction(() => (document.querySelector('[data-testid="timer-description"]') as HTMLInputElement | null)?.value === 'Team work')
    const today = page.getByTestId('goal-card-daily')
    await waitForText(today.getByTestId('goal-card-time'), '0m / 2h 0m')
    assert.equal(await today.getByTestId('goal-bar').getAttribute('style'), 'width: 0%;')
    await page.goto('/dashboard')
    await waitForText(page.locator('[data-card="Today"] p'), '0% of 2h 0m goal')
    await context.close()
  })
})
