// Deleting and renaming in the catalogue: a delete confirmed by the typed name, long names cut in the
// dialogs and selects, and a project's settings saved over another device's change.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts'
import { browserSuite, type SeedResult } from '../support/suite'
import { toastsFromNow } from '../support/toasts'
import { catalogueSteps, password, shot } from './catalogue-fixture'

const suite = browserSuite()
const { signedIn } = catalogueSteps(suite)

/** Whether an element's content is wider than the element (text spilling out instead of being cut). */
async function spills(locator: ReturnType<Page['locator']>): Promise<boolean> {
  return locator.evaluate((el) => el.scrollWidth > el.clientWidth + 1)
}

describe('projects, clients, tags and rates', () => {
  it('deletes a project only once its name is typed exactly', async () => {
    const page = await signedIn()
    await page.goto('/projects')
    await page.getByRole('button', { name: 'New project' }).click()
    await page.getByLabel('Project name').fill('Apollo')
    await page.getByRole('button', { name: 'Create project' }).click()
    await page.getByTestId('project-row').filter({ hasText: 'Apollo' }).click()
    await page.getByRole('link', { name: 'Settings' }).click()
    await page.getByRole('region', { name: 'Danger zone' }).getByRole('button', { name: 'Delete' }).click()

    const dialog = page.getByRole('dialog', { name: 'Delete project' })
    const field = dialog.getByLabel('Type "Apollo" to confirm')
    const confirm = dialog.getByRole('button', { name: 'Delete project' })
    await field.fill('apollo')
    assert.equal(await confirm.isDisabled(), true)
    await field.fill('  Apollo ')
    assert.equal(await confirm.isEnabled(), true)
    await shot(page, 'project-delete')
    await field.press('Enter')
    await page.waitForURL((url) => url.pathname === '/projects')
    await page.getByText('No projects yet').waitFor()
  })

  it('cuts a 200-character name with an ellipsis in the delete dialogs, the client overview and the Client select, whole on hover', async () => {
    const page = await signedIn()
    const long = `${'Longname'.repeat(25)}`
    const clientRes = await page.request.post('/api/clients', { data: { name: long, color: '#f59e0b', description: null, currency: 'CZK' } })
    const client = (await clientRes.json()) as { id: string }
    const projectRes = await page.request.post('/api/projects', { data: { name: long, color: '#10b981', currency: 'EUR', clientId: client.id } })
    const project = (await projectRes.json()) as { id: string }

    await page.goto('/projects')
    const row = page.getByTestId('project-row').first()
    await row.hover()
    await row.getByRole('button', { name: `Delete ${long}` }).click()
    const listDialog = page.getByRole('dialog', { name: 'Delete project' })
    assert.equal(await listDialog.locator('strong').getAttribute('title'), long)
    assert.equal(await spills(listDialog), false)
    await listDialog.getByRole('button', { name: 'Cancel' }).click()

    await page.goto(`/projects/${encodeURIComponent(project.id)}/settings`)
    const select = page.getByRole('combobox', { name: 'Client' })
    await select.filter({ hasText: 'Longname' }).waitFor()
    assert.equal(await select.getAttribute('title'), long)
    assert.equal(await spills(select), false)
    await page.getByRole('region', { name: 'Danger zone' }).getByRole('button', { name: 'Delete' }).click()
    const typeDialog = page.getByRole('dialog', { name: 'Delete project' })
    assert.equal(await typeDialog.locator('label').getAttribute('title'), `Type "${long}" to confirm`)
    assert.equal(await spills(typeDialog), false)
    await typeDialog.getByRole('button', { name: 'Cancel' }).click()

    await page.goto(`/clients/${encodeURIComponent(client.id)}`)
    const projects = page.getByRole('region', { name: 'Projects' })
    const link = projects.getByRole('link').first()
    await link.waitFor()
    assert.equal(await link.locator('span[title]').first().getAttribute('title'), long)
    assert.equal(await spills(projects), false)
    await shot(page, 'client-overview-long-name')
  })
})

describe('a settings tab and another device', () => {
  /** Waits until the input holds exactly `value` (not an older value that starts the same). */
  async function waitForValue(page: Page, selector: string, value: string): Promise<void> {
    await page.waitForFunction(([s, v]) => document.querySelector<HTMLInputElement>(s!)?.value === v, [selector, value] as const)
  }

  it('a rename saved while another device changed the colour stores the new name and keeps that colour; a failed save keeps the typed name, marked not saved until a save stores it', async () => {
    const email = uniqueEmail('catalogue')
    const seeded = await suite.seed<SeedResult>({ users: [{ email, password, name: 'Cat Tester' }] })
    const headers = { 'X-Workspace-Id': seeded.users[0]!.workspaceId }
    const { page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL((url) => url.pathname === '/')
    const created = await page.request.post('/api/projects', { headers, data: { name: 'Orbit', color: '#10b981' } })
    assert.equal(created.status(), 201, await created.text())
    const { id } = (await created.json()) as { id: string }

    await page.goto(`/projects/${id}/settings`)
    const nameInput = 'form[aria-label="General"] input[placeholder="Project name"]'
    await waitForValue(page, nameInput, 'Orbit')
    await page.locator(nameInput).fill('Orbit renamed')

    // The save fails once: the typed name stays on screen, marked with the service's reason.
    await suite.service().control('fail', { status: 503, method: 'PUT', path: `/api/projects/${id}`, message: 'Service unavailable' })
    const refused = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Save changes' }).click()
    await refused.shown('Failed to update project')
    await page.getByTestId('form-unsaved').getByText('Not saved: Service unavailable').waitFor()
    await waitForValue(page, nameInput, 'Orbit renamed')
    await shot(page, 'project-settings-after-failed-save')

    // Another device changes the colour meanwhile.
    const elsewhere = await page.request.put(`/api/projects/${id}`, { headers, data: { color: '#ef4444' } })
    assert.equal(elsewhere.status(), 200, await elsewhere.text())

    const saved = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Save changes' }).click()
    await saved.shown('Project updated')
    await page.getByTestId('form-unsaved').waitFor({ state: 'detached' })
    const stored = (await (await page.request.get(`/api/projects/${id}`, { headers })).json()) as { name: string; color: string }
    assert.deepEqual({ name: stored.name, color: stored.color }, { name: 'Orbit renamed', color: '#ef4444' })
    await shot(page, 'project-settings-after-save')
  })
})
