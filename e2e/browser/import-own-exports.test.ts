// The own exports read back by the import: the CSV the reports write, and the CSV and JSON files the
// export page downloads, into another workspace with the same entries and names.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { downloadedBytes } from '../support/browser.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForActiveWorkspace, waitForText } from '../support/text.ts'
import { importFromMapping, importSteps, next, type Seeded, summary, upload } from './import-fixture.ts'
import { ownExportCsv } from './import-files.ts'
import { password, rowDescriptions } from './timer-fixture.ts'

const suite = browserSuite()
const { api, entriesOf } = importSteps(suite)

describe('import of time entries', () => {
  it('reads the own CSV export back into a second workspace with the same entries', async () => {
    const email = uniqueEmail('import')
    const seeded = await suite.seed<Seeded>({
      users: [{ email, password, name: 'Import Tester' }],
      workspaces: [{ name: 'Second', owner: email }],
      projects: [{ email, name: 'Acme, Inc. "Web"' }],
      tags: [{ email, name: 'design' }, { email, name: 'client' }],
      entries: [
        { email, description: 'Review, "final"\nround', projectName: 'Acme, Inc. "Web"', tagNames: ['design', 'client'], startTime: '2026-12-01T09:00:00.000Z', endTime: '2026-12-01T10:30:15.000Z' },
        { email, description: 'Standup', billable: false, startTime: '2026-12-02T08:00:00.000Z', endTime: '2026-12-02T08:15:00.000Z' },
        { email, description: 'Café visit', projectName: 'Acme, Inc. "Web"', tagNames: ['client'], startTime: '2026-12-03T12:00:00.000Z', endTime: '2026-12-03T12:40:00.000Z' },
      ],
    })
    const { token, workspaceId: personal } = seeded.users[0]!
    const second = seeded.workspaces[0]!.id
    const original = await entriesOf(token, personal)

    const { page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL((url) => url.pathname === '/')
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: /Second/ }).click()
    await waitForActiveWorkspace(page, 'Second')
    await page.goto('/reports/import')
    await upload(page, 'time-entries.csv', ownExportCsv(original))
    await next(page)
    assert.deepEqual(await page.getByTestId('mapping-name').allInnerTexts(), ['Acme, Inc. "Web"', 'client', 'design'])
    assert.equal(await page.getByTestId('preview-row').count(), 3)

    const result = await importFromMapping(page, 3)
    assert.equal(result['Entries created'], '3')
    assert.equal(result['New projects'], 'Acme, Inc. "Web"')
    assert.equal(result['New tags'], 'client, design')

    assert.deepEqual(summary(await entriesOf(token, second)), summary(original))
    await page.getByTestId('import-done').getByRole('link', { name: 'Back to reports' }).waitFor()
    await page.goto('/')
    await page.getByTestId('entry-list').waitFor()
    // The list's description fields are single-line inputs, which drop the line feed.
    assert.deepEqual((await rowDescriptions(page)).sort(), ['Café visit', 'Review, "final"round', 'Standup'])
  })

  for (const format of ['CSV', 'JSON'] as const) {
    it(`reads a ${format} file downloaded from the export page into a workspace with the same names, changing and creating nothing`, async () => {
      const email = uniqueEmail(`round-trip-${format.toLowerCase()}`)
      // Names a spreadsheet would run as formulas, which the export guards with a leading quote.
      const names = { project: '-Internal', tags: ['@home', '=cmd', '+1'] }
      const day = new Date(Date.now() - 2 * 86_400_000).toISOString().slice(0, 10)
      const seeded = await suite.seed<Seeded>({
        users: [{ email, password, name: 'Round Tripper' }],
        workspaces: [{ name: 'Second', owner: email }],
        projects: ['Second', undefined].map((workspace) => ({ email, workspace, name: names.project })),
        tags: ['Second', undefined].flatMap((workspace) => names.tags.map((name) => ({ email, workspace, name }))),
        entries: [
          { email, description: '=1+1', projectName: names.project, tagNames: names.tags, startTime: `${day}T09:00:00.000Z`, endTime: `${day}T10:00:00.000Z` },
          { email, description: "'quoted already", projectName: names.project, tagNames: ['@home'], startTime: `${day}T11:00:00.000Z`, endTime: `${day}T11:20:00.500Z` },
          { email, description: '-2 days', billable: false, startTime: `${day}T12:00:00.000Z`, endTime: `${day}T12:30:00.000Z` },
          // An entry of 0 s, as a tracker's row without an end is stored.
          { email, description: 'Started and stopped at once', startTime: `${day}T13:00:00.000Z`, endTime: `${day}T13:00:00.000Z` },
        ],
      })
      const { token, workspaceId: personal } = seeded.users[0]!
      const second = seeded.workspaces[0]!.id
      const original = await entriesOf(token, personal)
      const projectsBefore = await api<Array<{ id: string }>>(token, second, '/api/projects')
      const tagsBefore = await api<Array<{ id: string }>>(token, second, '/api/tags')

      const { page } = await suite.open()
      await signIn(page, email, password)
      await page.waitForURL((url) => url.pathname === '/')
      await page.goto('/reports/export')
      await waitForText(page.getByTestId('selection-count'), '4 of 4 selected')
      const [file] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: format, exact: true }).click()])
      const exported = await downloadedBytes(file)

      await page.getByTestId('workspace-switcher').click()
      await page.getByRole('menuitem', { name: /Second/ }).click()
      await waitForActiveWorkspace(page, 'Second')
      await page.goto('/reports/import')
      await upload(page, file.suggestedFilename(), exported)
      await next(page)
      const result = await importFromMapping(page, 4)
      assert.deepEqual(result, { 'Entries created': '4' })
      assert.deepEqual(summary(await entriesOf(token, second)), summary(original))
      assert.equal((await api<unknown[]>(token, second, '/api/projects')).length, projectsBefore.length)
      assert.equal((await api<unknown[]>(token, second, '/api/tags')).length, tagsBefore.length)
    })
  }
})
