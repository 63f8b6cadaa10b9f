// The time and the money the rates give on the project list, the project and client overviews; a long
// history counted whole; a project's rates while they load and after a failed load.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts'
import { holdRequests } from '../support/held-requests'
import { browserSuite } from '../support/suite'
import { catalogueSteps, password, shot } from './catalogue-fixture'

const suite = browserSuite()
const { signedIn } = catalogueSteps(suite)

// €350.50 as the money format writes euros (German grouping, no trailing zero, a no-break space).
const EARNED_TEXT = '350,5\u00a0€'
const EARNED = /350,5\s€/

/** Tracks a finished entry through the service, as the signed-in user; hours from the start of this month. */
async function track(page: Page, entry: { from: number; hours: number; projectId: string; tagIds: string[]; billable: boolean; description: string }) {
  const now = new Date()
  const start = new Date(now.getFullYear(), now.getMonth(), 1, entry.from)
  const end = new Date(start.getTime() + entry.hours * 3600_000)
  const res = await page.request.post('/api/time-entries', {
    data: { description: entry.description, projectId: entry.projectId, tagIds: entry.tagIds, billable: entry.billable, startTime: start.toISOString(), endTime: end.toISOString() },
  })
  assert.equal(res.status(), 201, await res.text())
}

async function idFromPath(page: Page, prefix: string): Promise<string> {
  await page.waitForURL((url) => url.pathname.startsWith(prefix))
  return decodeURIComponent(new URL(page.url()).pathname.slice(prefix.length).split('/')[0]!)
}

/** Adds a step that holds from the first day of this month, so that it prices the entries tracked below. */
async function addRate(page: Page, scope: ReturnType<Page['locator']>, amount: string, button: string) {
  await scope.getByLabel('Hourly rate').fill(amount)
  await scope.getByRole('button', { name: /\d{4}$/ }).click()
  await page.getByRole('textbox', { name: 'Day' }).fill('01')
  await page.keyboard.press('Enter')
  await scope.getByRole('button', { name: button, exact: true }).click()
}

describe('projects, clients, tags and rates', () => {
  it('shows the time and the money the rates give on the project list, the project overview and the client overview', async () => {
    const page = await signedIn()

    await page.goto('/clients')
    await page.getByRole('button', { name: 'New client' }).click()
    await page.getByLabel('Client name').fill('Globex')
    await page.getByRole('button', { name: 'Create client' }).click()
    await page.getByTestId('client-row').filter({ hasText: 'Globex' }).click()
    const clientId = await idFromPath(page, '/clients/')
    // The client's own rate (in CZK) is overridden by the project's rate below.
    await page.getByRole('link', { name: 'Rates' }).click()
    await addRate(page, page.getByRole('region', { name: 'Client rate' }), '999', 'Add')
    await page.getByText('Kč999.00/hr').waitFor()

    await page.goto('/tags')
    await page.getByRole('button', { name: 'New tag' }).click()
    await page.getByLabel('Tag name').fill('rush')
    await page.getByRole('button', { name: 'Create tag' }).click()
    await page.getByTestId('tag-row').filter({ hasText: 'rush' }).waitFor()

    await page.goto('/projects')
    await page.getByRole('button', { name: 'New project' }).click()
    await page.getByLabel('Project name').fill('Orbital')
    await page.getByRole('combobox', { name: 'Client' }).click()
    await page.getByRole('option', { name: 'Globex' }).click()
    await page.getByRole('combobox', { name: 'Currency' }).click()
    await page.getByRole('option', { name: 'EUR (€)' }).click()
    await page.getByRole('button', { name: 'Create project' }).click()
    await page.getByTestId('project-row').filter({ hasText: 'Orbital' }).click()
    const projectId = await idFromPath(page, '/projects/')

    await page.getByRole('link', { name: 'Rates' }).click()
    await addRate(page, page.getByRole('region', { name: 'Project rate' }), '100', 'Add')
    await page.getByText('€100.00/hr').waitFor()
    const tagRow = page.getByTestId('tag-rate-row').filter({ hasText: 'rush' })
    await tagRow.getByRole('button', { name: /rush/ }).click()
    await tagRow.getByText('No rates set for this tag.').waitFor()
    await addRate(page, tagRow, '150.5', 'Add')
    await tagRow.getByRole('button', { name: /rush.*€150\.50\/hr/ }).waitFor()
    await shot(page, 'project-rates')

    const tags = (await (await page.request.get('/api/tags')).json()) as { id: string; name: string }[]
    const rush = tags.find((t) => t.name === 'rush')!.id
    // 2 h at the project rate (€200), 1 h at the tag rate (€150.50), 1 h unbillable: €350.50 over 4 h.
    await track(page, { from: 1, hours: 2, projectId, tagIds: [], billable: true, description: 'Plain work' })
    await track(page, { from: 4, hours: 1, projectId, tagIds: [rush], billable: true, description: 'Rush work' })
    await track(page, { from: 6, hours: 1, projectId, tagIds: [rush], billable: false, description: 'Rush, not billed' })

    await page.goto('/projects')
    const row = page.getByTestId('project-row').filter({ hasText: 'Orbital' })
    await row.getByTestId('stat-earned').getByText(EARNED).waitFor()
    assert.match(await row.getByTestId('stat-total').innerText(), /^4h 0m\s+total$/)
    await shot(page, 'project-list')

    await page.goto(`/projects/${encodeURIComponent(projectId)}`)
    const cards = page.getByTestId('stat-value')
    await page.getByText(EARNED).waitFor()
    assert.deepEqual(await cards.allInnerTexts(), ['4h 0m', '4h 0m', '3', EARNED_TEXT])
    await page.getByText('3h 0m billable', { exact: true }).first().waitFor()
    assert.deepEqual(await page.getByTestId('recent-entry').locator('p:first-child').allInnerTexts(), ['Rush, not billed', 'Rush work', 'Plain work'])
    await shot(page, 'project-overview')

    await page.goto(`/clients/${encodeURIComponent(clientId)}`)
    await page.getByText(EARNED).waitFor()
    assert.deepEqual(await page.getByTestId('stat-value').allInnerTexts(), ['4h 0m', '4h 0m', '3', EARNED_TEXT])
    await page.getByRole('region', { name: 'Projects' }).getByRole('link', { name: /Orbital/ }).waitFor()
    await shot(page, 'client-overview')
    await page.goto('/clients')
    await page.getByTestId('client-row').filter({ hasText: 'Globex' }).getByText(EARNED).waitFor()
    await shot(page, 'client-list')

    // A deleted tag leaves the entry; the entry keeps its project.
    await page.goto('/tags')
    const tagListRow = page.getByTestId('tag-row').filter({ hasText: 'rush' })
    await tagListRow.hover()
    await tagListRow.getByRole('button', { name: 'Delete rush' }).click()
    await page.getByRole('dialog', { name: 'Delete tag' }).getByRole('button', { name: 'Delete', exact: true }).click()
    await page.getByText('No tags yet').waitFor()
    const entries = (await (await page.request.get(`/api/time-entries?projectId=${encodeURIComponent(projectId)}`)).json()) as {
      entries: { description: string; timeEntryTags: unknown[] }[]
    }
    assert.deepEqual(
      entries.entries.map((e) => [e.description, e.timeEntryTags.length]),
      [['Rush, not billed', 0], ['Rush work', 0], ['Plain work', 0]],
    )
  })

  it('counts every entry of a long history on the project and tag overviews, beyond one answer of 10,000', async () => {
    const email = uniqueEmail('history')
    // 10,500 entries of 10 minutes this month (overlapping, so that any day of the month holds them) and 200
    // last month, seeded at once, on one project with one tag.
    const monthStart = new Date(Date.UTC(new Date().getUTCFullYear(), new Date().getUTCMonth(), 1))
    const span = Math.max(0, Date.now() - monthStart.getTime() - 3_600_000)
    const entry = (start: number) => ({ email, startTime: new Date(start).toISOString(), endTime: new Date(start + 600_000).toISOString(), projectName: 'Long history', tagNames: ['deep'] })
    const thisMonth = Array.from({ length: 10_500 }, (_, i) => entry(monthStart.getTime() + Math.floor((i * span) / 10_500)))
    const lastMonth = Array.from({ length: 200 }, (_, i) => entry(monthStart.getTime() - 86_400_000 - i * 600_000))
    const seeded = await suite.seed<{ projects: { id: string }[]; tags: { id: string }[] }>({
      users: [{ email, password }],
      projects: [{ email, name: 'Long history' }],
      tags: [{ email, name: 'deep' }],
      entries: [...thisMonth, ...lastMonth],
    })
    const { page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL((url) => url.pathname === '/')

    // 10,700 × 10 min in all, 10,500 this month; one answer alone would give 1666h 40m for both.
    for (const path of [`/projects/${encodeURIComponent(seeded.projects[0]!.id)}`, `/tags/${encodeURIComponent(seeded.tags[0]!.id)}`]) {
      await page.goto(path)
      await page.getByText('1783h 20m billable', { exact: true }).waitFor({ timeout: 30_000 })
      await page.getByText('1750h 0m billable', { exact: true }).waitFor()
      assert.deepEqual((await page.getByTestId('stat-value').allInnerTexts()).slice(0, 3), ['1783h 20m', '1750h 0m', '10700'])
    }
    await shot(page, 'tag-overview-long-history')
  })

  it('shows placeholders while a project\'s rates load and the service\'s reason after a failed load', async () => {
    const page = await signedIn()
    const res = await page.request.post('/api/projects', { data: { name: 'Rated', color: '#10b981', currency: 'EUR' } })
    const { id } = (await res.json()) as { id: string }
    const ratePath = `/api/projects/${encodeURIComponent(id)}/rate`
    const card = page.getByRole('region', { name: 'Project rate' })

    const rateRead = await holdRequests(page, 'GET', ratePath)
    await page.goto(`/projects/${encodeURIComponent(id)}/rates`)
    await rateRead.arrived
    await card.getByTestId('rate-placeholders').waitFor()
    assert.equal(await card.getByText('No project rate set').count(), 0)
    await rateRead.release()
    await card.getByText('No project rate set. Workspace rate applies.').waitFor()

    // The path also begins the tag rates' path, and a GET is tried twice on a 5xx: all four fail.
    await suite.service().control('fail', { method: 'GET', path: ratePath, status: 503, message: 'Rates are being recalculated', count: 4 })
    await page.reload()
    await card.getByRole('alert').getByText('Rates are being recalculated').waitFor()
    assert.equal(await card.getByText('No project rate set').count(), 0)
  })
})
