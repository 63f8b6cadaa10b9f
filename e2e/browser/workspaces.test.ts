import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
// Workspaces: a switch, a sign-out, invitations and roles, and the team's pages.
import type { Page, Request } from 'playwright-core'
import { signIn, signOut, uniqueEmail } from '../support/accounts'
import { browserSuite } from '../support/suite'
import { waitForActiveWorkspace } from '../support/text'
import { toastsFromNow } from '../support/toasts'

const suite = browserSuite()
const password = 'password-123'

async function userWithTeam(teamName: string) {
  const email = uniqueEmail('team')
  const seeded = await suite.seed({ users: [{ email, password, name: 'Team Owner' }], workspaces: [{ name: teamName, owner: email }] })
  return { email, personalId: seeded.users[0].workspaceId, teamId: seeded.workspaces[0].id }
}

async function workspaceNamesInSwitcher(page: Page): Promise<string[]> {
  await page.getByTestId('workspace-switcher').click()
  const names = await page.getByRole('menuitem').allInnerTexts()
  await page.keyboard.press('Escape')
  return names.map((name) => name.trim())
}

describe('workspaces', () => {
  it('switching the workspace reloads projects, tags and connections with the new workspace', async () => {
    const teamName = `Switch Team ${Date.now()}`
    const { email, teamId } = await userWithTeam(teamName)
    const { page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL((url) => url.pathname === '/')

    const reloadedFor = (path: string) =>
      page.waitForRequest((request: Request) => new URL(request.url()).pathname === path && request.headers()['x-workspace-id'] === teamId)
    const reloads = Promise.all(['/api/projects', '/api/tags', '/api/integrations', '/api/feature-flags'].map(reloadedFor))
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: /Switch Team/ }).click()
    await reloads
    await waitForActiveWorkspace(page, teamName)
    const cookie = (await page.context().cookies()).find((c) => c.name === 'active-workspace-id')
    assert.equal(cookie?.value, encodeURIComponent(teamId))
  })

  it('after signing out and in as someone else nothing of the first user is left', async () => {
    const teamName = `First Team ${Date.now()}`
    const first = await userWithTeam(teamName)
    const secondEmail = uniqueEmail('second')
    const seeded = await suite.seed({ users: [{ email: secondEmail, password, name: 'Second User' }] })
    const secondPersonal = seeded.users[0].workspaceId
    const { page } = await suite.open()

    await signIn(page, first.email, password)
    await page.waitForURL((url) => url.pathname === '/')
    assert.ok((await workspaceNamesInSwitcher(page)).some((name) => name.includes(teamName)))
    await signOut(page)

    const sentWorkspaces: string[] = []
    page.on('request', (request) => {
      const id = request.headers()['x-workspace-id']
      if (id) sentWorkspaces.push(id)
    })
    await signIn(page, secondEmail, password)
    await page.waitForURL((url) => url.pathname === '/')
    const names = await workspaceNamesInSwitcher(page)
    assert.ok(!names.some((name) => name.includes(teamName)), `still listed: ${names.join(', ')}`)
    assert.ok(!sentWorkspaces.includes(first.teamId) && !sentWorkspaces.includes(first.personalId), 'a request carried the first user workspace')
    const cookie = (await page.context().cookies()).find((c) => c.name === 'active-workspace-id')
    assert.equal(cookie?.value, encodeURIComponent(secondPersonal))
  })

  it('an invited user signs in through the link, accepts and lands in the team; as a viewer they see no controls and are refused', async () => {
    const ownerEmail = uniqueEmail('owner')
    const guestEmail = uniqueEmail('guest')
    await suite.seed({ users: [{ email: ownerEmail, password, name: 'Olive Owner' }, { email: guestEmail, password, name: 'Gus Guest' }] })
    const teamName = `Crew ${Date.now()}`
    const owner = await suite.open()
    await signIn(owner.page, ownerEmail, password)
    await owner.page.waitForURL((url) => url.pathname === '/')

    await owner.page.goto('/workspace/new')
    await owner.page.getByLabel('Name').fill(teamName)
    await owner.page.getByRole('button', { name: 'Create workspace' }).click()
    await owner.page.waitForURL((url) => url.pathname === '/workspace/settings')
    await waitForActiveWorkspace(owner.page, teamName)
    await owner.page.getByRole('link', { name: 'Invitations' }).last().click()
    await owner.page.getByRole('button', { name: 'Invite' }).click()
    await owner.page.getByLabel('Email').fill(guestEmail)
    await owner.page.getByRole('button', { name: 'Send invitation' }).click()
    await owner.page.getByTestId('invitation-row').getByText(guestEmail).waitFor()

    const { token } = await suite.service().control<{ token: string }>(`invitation-token?email=${encodeURIComponent(guestEmail)}`)
    const guest = await suite.open()
    await guest.page.goto(`/invite/${encodeURIComponent(token)}`)
    await guest.page.getByRole('heading', { name: `Join ${teamName}` }).waitFor()
    await guest.page.getByRole('link', { name: 'Sign in to accept' }).click()
    await guest.page.waitForURL((url) => url.pathname === '/login')
    await guest.page.getByLabel('Email').fill(guestEmail)
    await guest.page.getByLabel('Password', { exact: true }).fill(password)
    await guest.page.getByRole('button', { name: 'Sign in' }).click()
    await guest.page.getByRole('button', { name: 'Accept invitation' }).click()
    await guest.page.waitForURL((url) => url.pathname === '/')
    await waitForActiveWorkspace(guest.page, teamName)

    await owner.page.goto('/workspace/settings/members')
    await owner.page.getByTestId('member-row').filter({ hasText: guestEmail }).waitFor()
    await owner.page.getByRole('button', { name: 'Actions for Gus Guest' }).click()
    await owner.page.getByRole('menuitem', { name: 'Make viewer' }).click()
    await owner.page.getByTestId('member-row').filter({ hasText: guestEmail }).getByText('viewer', { exact: true }).waitFor()

    await guest.page.goto('/workspace/settings')
    await guest.page.getByRole('button', { name: 'Save' }).waitFor()
    assert.equal(await guest.page.getByRole('button', { name: 'Save' }).isDisabled(), true)
    await guest.page.getByRole('link', { name: 'Danger zone' }).last().click()
    assert.equal(await guest.page.getByRole('button', { name: 'Delete' }).isDisabled(), true)
    // The invitations are only for those who manage them: a viewer has no tab, and its address leaves for General.
    assert.equal(await guest.page.getByRole('link', { name: 'Invitations' }).count(), 0)
    await guest.page.goto('/workspace/settings/invitations')
    await guest.page.waitForURL((url) => url.pathname === '/workspace/settings')
    assert.equal(await guest.page.getByRole('button', { name: 'Invite' }).count(), 0)
    await guest.page.goto('/')
    // The role arrives with the workspace list, after the page has drawn.
    const start = guest.page.locator('[data-testid="timer-toggle"][disabled][title="Viewers cannot track, plan or import time in this workspace"]')
    await start.waitFor()

    const teamId = await guest.page.evaluate(() => document.cookie.match(/active-workspace-id=([^;]+)/)?.[1] ?? '')
    const id = decodeURIComponent(teamId)
    const attempts: Array<[string, string, unknown]> = [
      ['PUT', `/api/workspaces/${id}`, { name: 'Taken over' }],
      ['POST', `/api/workspaces/${id}/invitations`, { email: 'friend@example.test', role: 'admin' }],
      ['PUT', `/api/workspaces/${id}/members/nobody`, { role: 'admin' }],
      ['DELETE', `/api/workspaces/${id}`, null],
    ]
    const refused = await guest.page.evaluate((list) =>
      Promise.all(
        list.map(([method, path, body]) =>
          fetch(path, { method, credentials: 'include', headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined }).then(
            (r) => r.status,
          ),
        ),
      ),
    attempts)
    assert.deepEqual(refused, [403, 403, 403, 403])
    await owner.page.reload()
    await waitForActiveWorkspace(owner.page, teamName)
  })

  it("a viewer's own entries are listed read-only, with the reason, and the continue key starts nothing", async () => {
    const ownerEmail = uniqueEmail('lead')
    const viewerEmail = uniqueEmail('watcher')
    const teamName = `Watched Team ${Date.now()}`
    const seeded = await suite.seed({
      users: [{ email: ownerEmail, password, name: 'Lena Lead' }, { email: viewerEmail, password, name: 'Vic Viewer' }],
      workspaces: [{ name: teamName, owner: ownerEmail, members: [{ email: viewerEmail, role: 'viewer' }] }],
      entries: [
        { email: viewerEmail, workspace: teamName, description: 'Before the demotion', startTime: new Date(Date.now() - 7_200_000).toISOString(), endTime: new Date(Date.now() - 3_600_000).toISOString() },
      ],
    })
    const { context, page } = await suite.open()
    await context.addCookies([{ name: 'active-workspace-id', value: seeded.workspaces[0].id, url: suite.service().origin }])
    const writes: string[] = []
    page.on('request', (request) => {
      if (request.method() !== 'GET' && new URL(request.url()).pathname.startsWith('/api/time-entries')) writes.push(`${request.method()} ${request.url()}`)
    })
    await signIn(page, viewerEmail, password)
    await page.waitForURL((url) => url.pathname === '/')
    const reason = 'Viewers cannot track, plan or import time in this workspace'
    // The viewer's one entry.
    const row = page.getByTestId('entry-row')
    await row.locator(`[data-testid="entry-duplicate"][disabled][title="${reason}"]`).waitFor()
    for (const action of ['entry-start', 'entry-delete']) assert.equal(await row.getByTestId(action).isDisabled(), true, action)
    assert.equal(await row.getByTestId('entry-description').inputValue(), 'Before the demotion')
    assert.equal(await row.getByTestId('entry-description').isDisabled(), true)
    assert.equal(await row.getByTestId('entry-fields').getAttribute('title'), reason)

    const toasts = await toastsFromNow(page)
    await page.locator('body').press('c')
    await toasts.shown('Failed to continue entry', reason)
    await page.goto('/reports/import')
    // Once the role is known, the page says why its file input stays off.
    await page.getByTestId('import-refusal').filter({ hasText: reason }).waitFor()
    assert.equal(await page.getByTestId('import-file-input').isDisabled(), true)
    assert.deepEqual(writes, [])
    await context.close()
  })

  it("the team overview shows a member's running timer ticking", async () => {
    const ownerEmail = uniqueEmail('lead')
    const memberEmail = uniqueEmail('busy')
    const teamName = `Busy Team ${Date.now()}`
    const seeded = await suite.seed({
      users: [{ email: ownerEmail, password, name: 'Lena Lead' }, { email: memberEmail, password, name: 'Mo Busy' }],
      workspaces: [{ name: teamName, owner: ownerEmail, members: [{ email: memberEmail, role: 'member' }] }],
      entries: [{ email: memberEmail, workspace: teamName, description: 'Pairing', startTime: new Date(Date.now() - 3_600_000).toISOString() }],
    })
    const { context, page } = await suite.open()
    await context.addCookies([{ name: 'active-workspace-id', value: seeded.workspaces[0].id, url: suite.service().origin }])
    await signIn(page, ownerEmail, password)
    await page.waitForURL((url) => url.pathname === '/')
    await page.goto('/workspace/team')
    const tracking = page.getByTestId('currently-tracking')
    await tracking.getByText('Mo Busy').waitFor()
    await tracking.getByText('Pairing').waitFor()
    const first = await tracking.getByTestId('elapsed').innerText()
    assert.match(first, /^01:00:\d\d$/)
    await page.waitForFunction((seen) => document.querySelector('[data-testid="elapsed"]')?.textContent?.trim() !== seen, first)
    await page.getByText('1 active', { exact: true }).waitFor()
  })

  it('an invitation warns only another account, counts its expiry, and is accepted whatever the letter case of the address', async () => {
    const ownerEmail = uniqueEmail('inviter')
    const invitedEmail = uniqueEmail('Invited')
    const teamName = `Late Team ${Date.now()}`
    const seeded = await suite.seed({
      users: [{ email: ownerEmail, password, name: 'Ida Inviter' }, { email: invitedEmail.toLowerCase(), password, name: 'Lower Case' }],
      workspaces: [{ name: teamName, owner: ownerEmail }],
    })
    const ownerToken = (seeded.users[0] as unknown as { token: string }).token
    const invite = async (email: string) => {
      const answer = await fetch(`${suite.service().origin}/api/workspaces/${seeded.workspaces[0].id}/invitations`, {
        method: 'POST',
        headers: { authorization: `Bearer ${ownerToken}`, 'content-type': 'application/json' },
        body: JSON.stringify({ email, role: 'member' }),
      })
      assert.equal(answer.status, 201)
      return (await suite.service().control<{ token: string }>(`invitation-token?email=${encodeURIComponent(email)}`)).token
    }
    const { page } = await suite.open()
    await signIn(page, invitedEmail.toLowerCase(), password)
    await page.waitForURL((url) => url.pathname === '/')

    const elsewhere = uniqueEmail('elsewhere')
    await page.goto(`/invite/${await invite(elsewhere)}`)
    await page.getByText(`This invitation was sent to ${elsewhere}`).waitFor()
    await page.getByRole('button', { name: 'Sign in with a different account' }).waitFor()

    const expiring = await invite(invitedEmail.toLowerCase())
    const now = Date.now()
    await suite.service().control('clock', { now: new Date(now + 8 * 24 * 3_600_000).toISOString() })
    try {
      await page.goto(`/invite/${expiring}`)
      await page.getByRole('button', { name: 'Accept invitation' }).click()
      await page.getByRole('heading', { name: 'Invitation expired' }).waitFor()
      await page.getByText('This invitation has expired. Ask the workspace admin to send a new one.').waitFor()
    } finally {
      await suite.service().control('clock', { now: null })
    }

    // Sent with an upper-case letter to an account registered in lower case: the service takes it, so does the page.
    await page.goto(`/invite/${await invite(invitedEmail)}`)
    await page.getByRole('button', { name: 'Accept invitation' }).click()
    await page.waitForURL((url) => url.pathname === '/')
    await waitForActiveWorkspace(page, teamName)
    assert.equal(await page.getByText('This invitation was sent to').count(), 0)
  })

  it('keeps the member table readable at 420 px, and cuts a 200-character name with its full text on hover', async () => {
    const ownerEmail = uniqueEmail('narrow')
    const longName = `Maximiliana ${'Vandersteen-'.repeat(16)}End`.slice(0, 200)
    const memberEmail = uniqueEmail('long')
    const teamName = `Narrow Team ${Date.now()}`
    const seeded = await suite.seed({
      users: [{ email: ownerEmail, password, name: 'Nora Narrow' }, { email: memberEmail, password, name: longName }],
      workspaces: [{ name: teamName, owner: ownerEmail, members: [{ email: memberEmail, role: 'member' }] }],
      entries: [{ email: memberEmail, workspace: teamName, startTime: new Date(Date.now() - 7_200_000).toISOString(), endTime: new Date(Date.now() - 3_600_000).toISOString() }],
    })
    const { context, page } = await suite.open()
    await context.addCookies([{ name: 'active-workspace-id', value: seeded.workspaces[0].id, url: suite.service().origin }])
    await page.setViewportSize({ width: 420, height: 800 })
    await signIn(page, ownerEmail, password)
    await page.waitForURL((url) => url.pathname === '/')
    const cutWithTitle = async (cell: ReturnType<Page['getByTitle']>) => {
      const box = await cell.evaluate((el) => ({ width: el.clientWidth, full: el.scrollWidth, right: el.getBoundingClientRect().right }))
      assert.ok(box.width >= 150, `the name gets ${box.width} px`)
      assert.ok(box.full > box.width, 'the name is cut')
      assert.ok(box.right <= 420, 'the name stays inside the window')
    }
    const pageFits = () => page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth)

    await page.goto('/workspace/team')
    const row = page.getByTestId('member-hours-row').filter({ hasText: 'Maximiliana' })
    await row.waitFor()
    await cutWithTitle(row.getByTitle(longName))
    const figures = await row.locator('.timer-font').evaluateAll((cells) => cells.map((c) => c.getBoundingClientRect().width))
    assert.ok(figures.every((width) => width > 0), 'every figure shows')
    assert.ok(await pageFits(), 'the team page scrolls sideways')

    await page.goto('/workspace/settings/members')
    await cutWithTitle(page.getByTestId('member-row').getByTitle(longName))
    assert.ok(await pageFits(), 'the members page scrolls sideways')
  })
})
