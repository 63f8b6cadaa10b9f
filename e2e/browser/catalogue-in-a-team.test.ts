// The catalogue of a team's workspace: a switch shows that workspace's clients and creates there, and a plain
// member is offered no create.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { holdRequests } from '../support/held-requests'
import { browserSuite } from '../support/suite'
import { toastsFromNow } from '../support/toasts'
import { catalogueSteps, shot, switchTo } from './catalogue-fixture'

const suite = browserSuite()
const { signedInWithTeam } = catalogueSteps(suite)

/** Creates a client in the given workspace through the service. */
async function createClient(page: Page, workspaceId: string, name: string): Promise<void> {
  const res = await page.request.post('/api/clients', { headers: { 'X-Workspace-Id': workspaceId }, data: { name, color: '#f59e0b', description: null, currency: 'CZK' } })
  assert.equal(res.status(), 201, await res.text())
}

describe('projects, clients, tags and rates', () => {
  it('after a workspace switch shows that workspace\'s clients on /clients and in the New project dialog, and creates the project there', async () => {
    const { page, team, personalId, teamId } = await signedInWithTeam('owner')
    await createClient(page, personalId, 'Personal Client')
    await createClient(page, teamId, 'Team Client')

    await page.goto('/clients')
    await page.getByTestId('client-row').filter({ hasText: 'Personal Client' }).waitFor()
    await switchTo(page, team)
    await page.getByTestId('client-row').filter({ hasText: 'Team Client' }).waitFor()
    assert.equal(await page.getByTestId('client-row').filter({ hasText: 'Personal Client' }).count(), 0)

    await switchTo(page, "Cat Tester's workspace")
    await page.goto('/projects')
    await page.getByText('No projects yet').waitFor()
    await switchTo(page, team)
    await page.getByRole('button', { name: 'New project' }).click()
    await page.getByLabel('Project name').fill('Team Site')
    await page.getByRole('combobox', { name: 'Client' }).click()
    assert.deepEqual(await page.getByRole('option').allInnerTexts(), ['No client', 'Team Client'])
    await page.getByRole('option', { name: 'Team Client' }).click()
    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Create project' }).click()
    await toasts.shown('Project created')
    await page.getByTestId('project-row').filter({ hasText: 'Team Site' }).waitFor()

    const teamProjects = (await (await page.request.get('/api/projects', { headers: { 'X-Workspace-Id': teamId } })).json()) as { name: string }[]
    assert.deepEqual(teamProjects.map((p) => p.name), ['Team Site'])
  })

  it('offers a member of a team no create, not even while the workspace list is slow to name the role', async () => {
    const { page, team } = await signedInWithTeam('member')
    await switchTo(page, team)
    // Every page load notes whether a "New …" button was ever enabled, however briefly.
    await page.addInitScript(() => {
      const w = window as unknown as { everEnabled: string[] }
      w.everEnabled = []
      new MutationObserver(() => {
        for (const button of Array.from(document.querySelectorAll('button'))) {
          const label = button.textContent?.trim() ?? ''
          if (/^New /.test(label) && !button.disabled && !w.everEnabled.includes(label)) w.everEnabled.push(label)
        }
      }).observe(document, { subtree: true, childList: true, attributes: true })
    })
    for (const [path, label] of [['/projects', 'New project'], ['/clients', 'New client'], ['/tags', 'New tag']] as const) {
      // The workspace list is held in the browser until the page has drawn, then let through.
      const lists = await holdRequests(page, 'GET', '/api/workspaces')
      await page.goto(path)
      const button = page.getByRole('button', { name: label, exact: true })
      await button.waitFor()
      assert.equal(await page.getByTestId('workspace-switcher').getByText(team).count(), 0, 'the role is not known yet')
      assert.equal(await button.isDisabled(), true, `${label} before the list arrives`)
      await shot(page, `member-${path.slice(1)}-list-held`)
      await lists.release()
      await page.getByTestId('workspace-switcher').getByText(team).waitFor()
      assert.equal(await button.isDisabled(), true, `${label} after the list arrives`)
      await shot(page, `member-${path.slice(1)}-list-arrived`)
      assert.deepEqual(await page.evaluate(() => (window as unknown as { everEnabled: string[] }).everEnabled), [])
    }
  })
})
