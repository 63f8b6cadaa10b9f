// The mapping screens of a connection: changes saved together after a pause, on leaving, on a reload and
// across a workspace switch; outside projects paged and searched; a custom field and a workspace's default.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { choose, connectByApi, integrationSteps, storedConnection, waitFor } from './integration-fixture.ts'

const suite = browserSuite()
const { seedAccount, openSignedIn } = integrationSteps(suite)

/** Records the bodies of the page's PATCH requests to one mapping path. */
function recordPatches(page: Page, path: string): unknown[] {
  const bodies: unknown[] = []
  page.on('request', (request) => {
    if (request.method() === 'PATCH' && new URL(request.url()).pathname.endsWith(path)) bodies.push(request.postDataJSON())
  })
  return bodies
}

describe('mapping screens', () => {
  it('saves three quick tag mapping changes with one request, and a change left pending when leaving', async () => {
    const account = await seedAccount()
    const instanceId = await connectByApi(account)
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/tag-mappings`, { clock: true })
    const patches = recordPatches(page, '/tag-mappings')
    // The page's clock stands still while the three changes are made, so that they fall within the pause.
    await page.getByRole('combobox', { name: 'Activity for design' }).waitFor()
    await page.clock.pauseAt(new Date(Date.now() + 1000))
    for (const activity of ['Development', 'Design', 'Meeting']) await choose(page, 'Activity for design', activity)
    await page.clock.runFor(599)
    assert.deepEqual(patches, [])
    await page.clock.resume()
    await page.getByText('Saved', { exact: true }).waitFor()
    assert.deepEqual(patches, [{ [account.tagId]: '11' }])
    assert.deepEqual((await storedConnection(account)).tagMappings, { [account.tagId]: '11' })

    // The service answers the next save slowly; the page is left before the pause is over.
    await suite.service().control('delay', { ms: 800, path: `/api/integrations/${instanceId}/tag-mappings`, method: 'PATCH' })
    await choose(page, 'Activity for design', 'Support')
    await page.getByRole('link', { name: 'Default Activities' }).click()
    await page.getByRole('heading', { name: 'Default Activities' }).waitFor()
    await waitFor(async () => (await storedConnection(account)).tagMappings[account.tagId] === '12', 'the pending mapping to be saved')
    await page.getByRole('link', { name: 'Tag Mappings' }).click()
    await waitForText(page.getByRole('combobox', { name: 'Activity for design' }), 'Support')
  })

  it('stores a change still waiting for its save when the page is reloaded', async () => {
    const account = await seedAccount()
    const instanceId = await connectByApi(account)
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/tag-mappings`, { clock: true })
    await page.getByRole('combobox', { name: 'Activity for design' }).waitFor()
    // The page's clock stands still: the pause before the save never ends on its own.
    await page.clock.pauseAt(new Date(Date.now() + 1000))
    await choose(page, 'Activity for design', 'Meeting')
    await page.reload()
    await waitFor(async () => (await storedConnection(account)).tagMappings[account.tagId] === '11', 'the pending mapping to be stored')
    await page.clock.resume()
    await waitForText(page.getByRole('combobox', { name: 'Activity for design' }), 'Meeting')
  })

  it('pages through outside projects as the list scrolls and searches them', async () => {
    const account = await seedAccount()
    const instanceId = await connectByApi(account)
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/project-mappings`)
    const rows = page.getByTestId('external-projects').getByRole('listitem')
    await rows.nth(49).waitFor()
    assert.equal(await rows.count(), 50)
    for (const shown of [100, 120]) {
      await page.getByTestId('external-projects').evaluate((box) => box.scrollTo(0, box.scrollHeight))
      await rows.nth(shown - 1).waitFor()
    }
    assert.equal(await rows.count(), 120)
    await page.getByLabel('Search projects').fill('mobile')
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="external-projects"] li').length === 1)
    await choose(page, 'Project for Mobile app', 'Acme Website')
    await page.getByText('Saved', { exact: true }).waitFor()
    const projects = await account.api('GET', '/api/projects')
    assert.deepEqual((await storedConnection(account)).projectMappings, { '2': projects[0].id })
  })

  it('maps the billable flag to a yes/no custom field once a state has a value', async () => {
    const account = await seedAccount()
    const instanceId = await connectByApi(account)
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/custom-field-mappings`, { clock: true })
    const patches = recordPatches(page, '/custom-field-mappings')
    await choose(page, 'Field for Billable', 'Overtime')
    await page.getByText('Set a value for at least one state').waitFor()
    // The pause before the save ends at once: the field without a value is saved (as nothing) before a value
    // is picked, and stays chosen.
    await page.clock.runFor(1000)
    await page.getByText('Saved', { exact: true }).waitFor()
    assert.deepEqual(patches, [{ tags: [] }])
    await choose(page, 'Value when billable', 'Yes (1)')
    await page.getByText('Set a value for at least one state').waitFor({ state: 'detached' })
    const expected = JSON.stringify({ tags: [], billable: { fieldId: 3, trueValue: '1' } })
    await waitFor(async () => JSON.stringify((await storedConnection(account)).customFieldMappings) === expected, 'the billable mapping to be saved')
  })

  it("keeps the other workspace's default when the read before a save fails", async () => {
    const account = await seedAccount()
    const seeded = await suite.seed<{ workspaces: Array<{ id: string }> }>({ workspaces: [{ name: `Defaults Team ${Date.now()}`, owner: account.email }] })
    const team = seeded.workspaces[0]!.id
    const personal = (await account.api<Array<{ id: string; personal: boolean }>>('GET', '/api/workspaces')).find((w) => w.personal)!.id
    const instanceId = await connectByApi(account)
    await account.api('PATCH', `/api/integrations/${instanceId}/activity-mappings`, { workspaces: { [personal]: '9', [team]: '10' } })
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/default-activities`)
    await waitForText(page.getByRole('combobox', { name: 'Default activity for the workspace' }), 'Development')
    // The list is read again before the save: that read (and its one retry) fails.
    await suite.service().control('fail', { status: 503, path: '/api/integrations', method: 'GET', count: 2 })
    await choose(page, 'Default activity for the workspace', 'Meeting')
    await page.getByText('Saved', { exact: true }).waitFor()
    assert.deepEqual((await storedConnection(account)).activityMappings.workspaces, { [personal]: '11', [team]: '10' })
    assert.equal(await page.getByText('Integration not found').count(), 0)
  })

  describe('a workspace switch while a change waits for its save', () => {
    async function withTeam() {
      const account = await seedAccount()
      const teamName = `Mapping Team ${Date.now()}`
      const seeded = await suite.seed<{ workspaces: Array<{ id: string }> }>({ workspaces: [{ name: teamName, owner: account.email }] })
      const list = await account.api<Array<{ id: string; name: string; personal: boolean }>>('GET', '/api/workspaces')
      const personal = list.find((w) => w.personal)!
      const instanceId = await connectByApi(account)
      const page = await openSignedIn(account, `/settings/integrations/${instanceId}/default-activities`, { clock: true })
      await page.getByRole('combobox', { name: 'Default activity for the workspace' }).waitFor()
      await page.getByText(`Workspace: ${personal.name}`).waitFor()
      // The page's clock stands still: the autosave pause cannot end before the switch.
      await page.clock.pauseAt(new Date(Date.now() + 1000))
      const toasts = await toastsFromNow(page)
      await choose(page, 'Default activity for the workspace', 'Design')
      await page.getByTestId('workspace-switcher').click()
      await page.getByRole('menuitem', { name: teamName }).click()
      return { account, page, toasts, instanceId, personal, team: { id: seeded.workspaces[0]!.id, name: teamName } }
    }

    it('saves the change at once for the workspace it was made in, then shows the new workspace', async () => {
      const { account, page, personal, team } = await withTeam()
      await waitFor(async () => (await storedConnection(account)).activityMappings.workspaces?.[personal.id] === '10', 'the pending default to be saved')
      await page.getByText(`Workspace: ${team.name}`).waitFor()
      await waitForText(page.getByRole('combobox', { name: 'Default activity for the workspace' }), 'No default')
      await page.clock.resume()
      await page.getByText('Saved', { exact: true }).waitFor({ state: 'detached' })
      assert.deepEqual((await storedConnection(account)).activityMappings.workspaces, { [personal.id]: '10' })
      await page.getByTestId('workspace-switcher').click()
      await page.getByRole('menuitem', { name: personal.name }).click()
      await waitForText(page.getByRole('combobox', { name: 'Default activity for the workspace' }), 'Design')
    })

    it('says the change was lost when its save is refused, and never shows it as saved', async () => {
      await suite.service().control('fail', { status: 409, message: 'Mappings are locked', path: '/api/integrations/', method: 'PATCH' })
      const { account, page, toasts, team } = await withTeam()
      await toasts.shown('Default Activities not saved', 'Your last change was lost: Mappings are locked')
      await page.getByText(`Workspace: ${team.name}`).waitFor()
      await page.clock.resume()
      assert.equal(await page.getByText('Saved', { exact: true }).count(), 0)
      assert.equal(await page.getByText('Not saved', { exact: true }).count(), 0)
      assert.deepEqual((await storedConnection(account)).activityMappings, {})
    })
  })
})
