import assert from 'node:assert/strict'
import { before, describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, signOut, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForActiveWorkspace, waitForText } from '../support/text.ts'

// A Wednesday afternoon; service and page share this clock. Its week began on Monday 9 March.
const now = new Date('2026-03-11T15:00:00.000Z')
const password = 'password-123'

describe('the dashboard, goal settings and profile', () => {
  const suite = browserSuite()
  before(() => suite.service().control('clock', { now: now.toISOString() }))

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

  const card = (page: Page, label: string) => page.locator(`[data-card="${label}"]`)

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

  it('a daily goal set on the goal settings page shows its percentage on the dashboard and the home page', async () => {
    const page = await signedIn(await seedTracker())
    await page.goto('/settings/goals')
    const daily = page.getByLabel('Daily goal', { exact: true })
    await daily.fill('2')
    await daily.press('Enter')
    await page.getByText('Daily goal saved').waitFor()

    await page.goto('/dashboard')
    // (25m 13s + 1h running) of 2h is 71 %.
    await waitForText(card(page, 'Today').locator('p'), '71% of 2h 0m goal')
    assert.equal(await card(page, 'Today').getByTestId('stat-progress').evaluate((el) => (el as HTMLElement).style.width), '71%')

    await page.goto('/')
    // The goals can show before the running timer has loaded: wait for the time that includes it.
    const dailyTime = page.getByTestId('goal-card-daily').getByTestId('goal-card-time')
    await waitForText(dailyTime, '1h 25m 13s / 2h 0m')
    assert.equal(await page.getByTestId('goal-card-daily').getByTestId('goal-bar').evaluate((el) => (el as HTMLElement).style.width), '71%')
  })

  it('a profile change shows wherever the name appears; an address in use shows the service text', async () => {
    const email = uniqueEmail('profile')
    const taken = uniqueEmail('taken')
    await suite.seed({ users: [{ email, name: 'Ada Lovelace', password }, { email: taken, password }] })
    const page = await signedIn(email)
    await page.goto('/settings')

    await page.getByLabel('Name').fill('Ada Byron')
    await page.getByRole('button', { name: 'Save' }).click()
    await page.getByText('Profile updated').waitFor()
    await page.getByTestId('user-menu').getByText('Ada Byron', { exact: true }).waitFor()

    await page.getByLabel('Email').fill(taken)
    await page.getByRole('button', { name: 'Save' }).click()
    // The field says why, and the form marks the edit not saved.
    await page.getByText('That email is already registered', { exact: true }).waitFor()
    await page.getByText('Not saved: That email is already registered').waitFor()
    assert.equal(await page.getByLabel('Email').inputValue(), taken)
  })

  it("a password change refuses a wrong current password with the service's text and then signs in with the new one only", async () => {
    const email = uniqueEmail('password')
    await suite.seed({ users: [{ email, password }] })
    const page = await signedIn(email)
    await page.goto('/settings')

    const fillPasswords = async (current: string) => {
      await page.getByLabel('Current password').fill(current)
      await page.getByLabel('New password', { exact: true }).fill('brand-new-pass')
      await page.getByLabel('Confirm new password').fill('brand-new-pass')
      await page.getByRole('button', { name: 'Change password' }).click()
    }
    await fillPasswords('not-my-password')
    await page.getByText('Current password is incorrect').waitFor()
    assert.equal(await page.getByLabel('Current password').inputValue(), 'not-my-password')

    await fillPasswords(password)
    await page.getByText('Password changed').waitFor()
    assert.equal(await page.getByLabel('Current password').inputValue(), '')

    await signOut(page)
    await signIn(page, email, password)
    await page.getByText('Invalid credentials').waitFor()
    await signIn(page, email, 'brand-new-pass')
    await page.waitForURL(`${suite.service().origin}/`)
  })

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

  async function switchTo(page: Page, name: string) {
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name }).click()
    await waitForActiveWorkspace(page, name)
  }

  it("after a switch the goal settings show, save into and remove from the new workspace's goals only", async () => {
    const { email, teamName, user, teamId } = await userWithTeam()
    await api(user.token, '/api/goals', { method: 'POST', body: { type: 'daily', targetSeconds: 2 * 3600 } })
    await api(user.token, '/api/goals', { method: 'POST', body: { type: 'daily', targetSeconds: 5 * 3600 }, workspaceId: teamId })
    const page = await signedIn(email)
    await page.goto('/settings/goals')
    const dailyShows = (hours: string) =>
      page.waitForFunction((expected) => {
        const label = [...document.querySelectorAll('label')].find((l) => l.textContent?.trim() === 'Daily goal')
        return (document.getElementById(label?.htmlFor ?? '') as HTMLInputElement | null)?.value === expected
      }, hours)
    await dailyShows('2')

    await switchTo(page, teamName)
    await dailyShows('5')
    const weekly = page.getByLabel('Weekly goal', { exact: true })
    await weekly.fill('10')
    await weekly.press('Enter')
    await page.getByText('Weekly goal saved').waitFor()
    await page.getByRole('button', { name: 'Remove Daily goal' }).click()
    await page.getByText('Goal removed').waitFor()

    type Goals = { type: string; targetSeconds: number }[]
    const goalsOf = async (workspaceId?: string) =>
      (await api<Goals>(user.token, '/api/goals', { workspaceId })).map((g) => [g.type, g.targetSeconds])
    assert.deepEqual(await goalsOf(teamId), [['weekly', 36000]])
    assert.deepEqual(await goalsOf(), [['daily', 7200]])
  })

  it('a double click on a goal\'s remove removes it once and says only that it was removed', async () => {
    const { email, user } = await userWithTeam()
    await api(user.token, '/api/goals', { method: 'POST', body: { type: 'daily', targetSeconds: 2 * 3600 } })
    const page = await signedIn(email)
    await page.goto('/settings/goals')
    const deletes: string[] = []
    page.on('request', (request) => {
      if (request.method() === 'DELETE' && new URL(request.url()).pathname.startsWith('/api/goals/')) deletes.push(request.url())
    })
    // A slow answer keeps the first removal in flight while the second click lands.
    await suite.service().control('delay', { ms: 600, method: 'DELETE', path: '/api/goals/' })
    await page.getByRole('button', { name: 'Remove Daily goal' }).dblclick()
    await page.getByText('Goal removed').waitFor()
    assert.equal(deletes.length, 1)
    assert.equal(await page.getByText('Failed to remove goal').count(), 0)
    assert.deepEqual(await api(user.token, '/api/goals'), [])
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
