// The goal settings and the profile: a goal saved shows on the dashboard and the home page, goals go to the
// workspace on screen and are removed once; a name, an address or a password changed, or refused with the
// service's text.
import assert from 'node:assert/strict'
import { before, describe, it } from 'node:test'
import { signIn, signOut, uniqueEmail } from '../support/accounts.ts'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { card, dashboardSteps, now, password, switchTo } from './dashboard-fixture.ts'

describe('the dashboard, goal settings and profile', () => {
  const suite = browserSuite()
  before(() => suite.service().control('clock', { now: now.toISOString() }))
  const { seedTracker, signedIn, userWithTeam, api } = dashboardSteps(suite)

  it('a daily goal set on the goal settings page shows its percentage on the dashboard and the home page', async () => {
    const page = await signedIn(await seedTracker())
    await page.goto('/settings/goals')
    const daily = page.getByLabel('Daily goal', { exact: true })
    const toasts = await toastsFromNow(page)
    await daily.fill('2')
    await daily.press('Enter')
    await toasts.shown('Daily goal saved')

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

    const toasts = await toastsFromNow(page)
    await page.getByLabel('Name').fill('Ada Byron')
    await page.getByRole('button', { name: 'Save' }).click()
    await toasts.shown('Profile updated')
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
    const refused = await toastsFromNow(page)
    await fillPasswords('not-my-password')
    await refused.shown('Failed to change password', 'Current password is incorrect')
    assert.equal(await page.getByLabel('Current password').inputValue(), 'not-my-password')

    const changed = await toastsFromNow(page)
    await fillPasswords(password)
    await changed.shown('Password changed')
    assert.equal(await page.getByLabel('Current password').inputValue(), '')

    await signOut(page)
    const signInRefused = await toastsFromNow(page)
    await signIn(page, email, password)
    await signInRefused.shown('Invalid credentials')
    await signIn(page, email, 'brand-new-pass')
    await page.waitForURL(`${suite.service().origin}/`)
  })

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
    const saved = await toastsFromNow(page)
    await weekly.fill('10')
    await weekly.press('Enter')
    await saved.shown('Weekly goal saved')
    const removed = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Remove Daily goal' }).click()
    await removed.shown('Goal removed')

    type Goals = { type: string; targetSeconds: number }[]
    const goalsOf = async (workspaceId?: string) =>
      (await api<Goals>(user.token, '/api/goals', { workspaceId })).map((g) => [g.type, g.targetSeconds])
    assert.deepEqual(await goalsOf(teamId), [['weekly', 36000]])
    assert.deepEqual(await goalsOf(), [['daily', 7200]])
  })

  it('a double click on a goal\'s remove removes it once and says only that it was removed', async () => {
    const { email, user } = await userWithTeam()
    const goal = await api<{ id: string }>(user.token, '/api/goals', { method: 'POST', body: { type: 'daily', targetSeconds: 2 * 3600 } })
    const page = await signedIn(email)
    await page.goto('/settings/goals')
    const deletes: string[] = []
    page.on('request', (request) => {
      if (request.method() === 'DELETE' && new URL(request.url()).pathname.startsWith('/api/goals/')) deletes.push(request.url())
    })
    // The first removal is held in flight until the second click has landed.
    const removals = await holdRequests(page, 'DELETE', `/api/goals/${encodeURIComponent(goal.id)}`)
    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Remove Daily goal' }).dblclick()
    await removals.arrived
    await removals.release()
    await toasts.shown('Goal removed')
    assert.equal(deletes.length, 1)
    assert.deepEqual((await toasts.seen()).map((toast) => toast.title), ['Goal removed'])
    assert.deepEqual(await api(user.token, '/api/goals'), [])
  })
})
