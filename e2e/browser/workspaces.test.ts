import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page, Request } from 'playwright-core'
import { signIn, signOut, uniqueEmail } from '../support/accounts'
import { browserSuite } from '../support/suite'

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
    const { email, teamId } = await userWithTeam(`Switch Team ${Date.now()}`)
    const { page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL((url) => url.pathname === '/')

    const reloadedFor = (path: string) =>
      page.waitForRequest((request: Request) => new URL(request.url()).pathname === path && request.headers()['x-workspace-id'] === teamId)
    const reloads = Promise.all(['/api/projects', '/api/tags', '/api/integrations', '/api/feature-flags'].map(reloadedFor))
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: /Switch Team/ }).click()
    await reloads
    await page.getByTestId('workspace-switcher').getByText('Switch Team', { exact: false }).waitFor()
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
})
