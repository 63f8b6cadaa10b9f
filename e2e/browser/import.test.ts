import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { largeCsv, numberedCsv, ownExportCsv, trackerOneCsv, trackerTwoCsv } from './import-files.ts'
import { password, rowDescriptions } from './timer-fixture.ts'
import { waitForActiveWorkspace, waitForText } from '../support/text.ts'

const suite = browserSuite()

interface Seeded {
  users: Array<{ email: string; token: string; workspaceId: string }>
  workspaces: Array<{ id: string }>
}

async function api<T>(token: string, workspaceId: string, path: string): Promise<T> {
  const response = await fetch(`${suite.service().origin}${path}`, { headers: { authorization: `Bearer ${token}`, 'x-workspace-id': workspaceId } })
  assert.ok(response.ok, `${path}: ${response.status}`)
  return (await response.json()) as T
}

interface ListedEntry {
  description: string
  project: { name: string } | null
  timeEntryTags: Array<{ tag: { name: string } }>
  billable: boolean
  startTime: string
  endTime: string | null
  duration: number | null
}

const entriesOf = async (token: string, workspaceId: string) =>
  (await api<{ entries: ListedEntry[] }>(token, workspaceId, '/api/time-entries?to=2027-01-01')).entries

async function openImport(page: Page, email: string): Promise<void> {
  await signIn(page, email, password)
  await page.waitForURL((url) => url.pathname === '/')
  await page.goto('/reports/import')
  await page.getByRole('heading', { name: 'Import time entries' }).waitFor()
}

/** A new user on the import page, with what their own workspace holds; `timezoneId` for the browser. */
async function newImporter(prefix: string, seed: { projects?: string[] } = {}, timezoneId?: string) {
  const email = uniqueEmail(prefix)
  const seeded = await suite.seed<Seeded>({ users: [{ email, password, name: 'Importer' }], projects: (seed.projects ?? []).map((name) => ({ email, name })) })
  const { token, workspaceId } = seeded.users[0]!
  const { page } = await suite.open({ timezoneId })
  await openImport(page, email)
  return { page, stored: () => entriesOf(token, workspaceId), projects: () => api<Array<{ name: string }>>(token, workspaceId, '/api/projects') }
}

/** The drop zone once the user's role is known to import: until then it takes no file. */
const dropZoneOpen = (page: Page) => page.locator('[data-testid="import-drop-zone"]:not([aria-disabled])').waitFor()

async function upload(page: Page, name: string, text: string | Buffer): Promise<void> {
  await dropZoneOpen(page)
  await page.getByTestId('import-file-input').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) })
  await waitForText(page.getByTestId('import-file-name'), name)
}

/** Drops a file onto the drop zone as a desktop file manager would. */
async function drop(page: Page, name: string, text: string): Promise<void> {
  const transfer = await page.evaluateHandle(
    ([fileName, content]) => {
      const data = new DataTransfer()
      data.items.add(new File([content!], fileName!, { type: 'text/csv' }))
      return data
    },
    [name, text],
  )
  await dropZoneOpen(page)
  await page.getByTestId('import-drop-zone').dispatchEvent('drop', { dataTransfer: transfer })
  await waitForText(page.getByTestId('import-file-name'), name)
}

async function next(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByRole('heading', { name: 'Entry preview' }).waitFor()
}

/** From the mapping step: Review import, Import; answers the result rows as "label: value". */
async function importFromMapping(page: Page, validCount: number, timeout?: number): Promise<Record<string, string>> {
  await page.getByRole('button', { name: 'Review import' }).click()
  await page.getByRole('button', { name: `Import ${validCount} entries` }).click()
  await page.getByText('Import complete').waitFor({ timeout })
  const rows = await page.getByTestId('import-result').locator('div').allInnerTexts()
  return Object.fromEntries(rows.map((row) => row.split('\n').map((part) => part.trim())) as Array<[string, string]>)
}

const summary = (entries: ListedEntry[]) =>
  entries
    .map((e) => ({
      description: e.description,
      project: e.project?.name ?? null,
      tags: e.timeEntryTags.map((t) => t.tag.name).sort(),
      billable: e.billable,
      duration: e.duration,
    }))
    .sort((a, b) => a.description.localeCompare(b.description))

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
      const exported = readFileSync((await file.path())!)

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

  it('creates the mapped projects and tags of both trackers’ exports, one picked and one dropped', async () => {
    const email = uniqueEmail('trackers')
    const seeded = await suite.seed<Seeded>({
      users: [{ email, password, name: 'Tracker Switcher' }],
      projects: [{ email, name: 'Website' }],
      tags: [{ email, name: 'design' }],
    })
    const { token, workspaceId } = seeded.users[0]!
    const { page } = await suite.open()
    await openImport(page, email)

    await upload(page, 'toggl-detailed.csv', trackerOneCsv)
    await next(page)
    // Back on the upload step, the recognised kind is marked; "Next" reads the kept file again.
    await page.getByRole('button', { name: 'Back', exact: true }).click()
    await page.getByTestId('format-card-csv-toggl').and(page.locator('[data-detected]')).waitFor()
    await next(page)
    // "website" matches the workspace's "Website"; the new "Mobile App" is left out instead.
    assert.match(await page.getByRole('combobox', { name: 'Project mappings: website' }).innerText(), /^Website/)
    await page.getByRole('combobox', { name: 'Project mappings: Mobile App' }).click()
    await page.getByRole('option', { name: 'Skip (no project)' }).click()
    await waitForText(page.getByTestId('preview-project'), 'No project')
    const first = await importFromMapping(page, 2)
    assert.deepEqual([first['Entries created'], first['New projects'], first['New tags']], ['2', undefined, 'research'])

    await page.goto('/reports/import')
    await drop(page, 'clockify.csv', trackerTwoCsv)
    await next(page)
    await page.getByText('Row 4: Missing or invalid start date/time').waitFor()
    await page.getByRole('button', { name: /^Errors/ }).click()
    assert.deepEqual(await page.getByTestId('preview-description').allInnerTexts(), ['Lost row'])
    const second = await importFromMapping(page, 2)
    assert.deepEqual([second['Entries created'], second['New projects'], second['New tags']], ['2', 'Support', 'meeting'])

    const projects = await api<Array<{ name: string }>>(token, workspaceId, '/api/projects')
    const tags = await api<Array<{ name: string }>>(token, workspaceId, '/api/tags')
    assert.deepEqual(projects.map((p) => p.name).sort(), ['Support', 'Website'])
    assert.deepEqual(tags.map((t) => t.name).sort(), ['design', 'meeting', 'research'])
    const entries = summary(await entriesOf(token, workspaceId))
    assert.deepEqual(entries, [
      { description: 'Call', project: 'Support', tags: ['meeting'], billable: false, duration: 1200 },
      { description: 'Design - Landing page', project: 'Website', tags: ['design', 'research'], billable: true, duration: 5400 },
      { description: 'Push notifications', project: null, tags: [], billable: false, duration: 2700 },
      { description: 'Ticket triage', project: 'Support', tags: ['meeting', 'research'], billable: true, duration: 2700 },
    ])
  })

  it('shows a refused import with the service’s reason and stores nothing', async () => {
    const email = uniqueEmail('refused')
    const seeded = await suite.seed<Seeded>({ users: [{ email, password, name: 'Refused Import' }] })
    const { token, workspaceId } = seeded.users[0]!
    await suite.service().control('fail', { status: 400, path: '/api/time-entries/import', message: 'Entry 1: description is too long' })
    const { page } = await suite.open()
    await openImport(page, email)
    await upload(page, 'entries.csv', 'description,startTime,endTime\nx,2026-12-01T09:00:00Z,2026-12-01T10:00:00Z')
    await next(page)
    await page.getByRole('button', { name: 'Review import' }).click()
    await page.getByRole('button', { name: 'Import 1 entries' }).click()
    await page.getByRole('heading', { name: 'Import failed' }).waitFor()
    await page.getByText('Entry 1: description is too long').waitFor()
    assert.deepEqual(await entriesOf(token, workspaceId), [])
  })

  it('stores a time without a zone as the moment it was in the browser’s zone, not the service’s', async () => {
    const { page, stored } = await newImporter('zone', {}, 'America/New_York')
    await upload(page, 'entries.csv', 'description,startTime,endTime\nMorning,2026-12-01T09:00,2026-12-01T10:30:15\nNoon,2026-07-01T12:00:00,2026-07-01T12:45:00')
    await next(page)
    await importFromMapping(page, 2)
    // New York is 5 hours behind UTC in December and 4 in July.
    assert.deepEqual((await stored()).map((e) => [e.description, e.startTime, e.endTime]).sort(), [
      ['Morning', '2026-12-01T14:00:00.000Z', '2026-12-01T15:30:15.000Z'],
      ['Noon', '2026-07-01T16:00:00.000Z', '2026-07-01T16:45:00.000Z'],
    ])
  })

  it('takes the spellings of a project name that differ in case or blanks as one project', async () => {
    const { page, stored, projects } = await newImporter('spellings', { projects: ['Design'] })
    const rows = ['  Design  ', 'design', 'DESIGN', 'Acme', 'acme', ' ACME'].map((project, i) => ({
      description: `Row ${i + 1}`,
      project,
      startTime: `2026-11-0${i + 1}T09:00:00Z`,
      endTime: `2026-11-0${i + 1}T10:00:00Z`,
    }))
    await upload(page, 'entries.json', JSON.stringify(rows))
    await next(page)
    assert.deepEqual(await page.getByTestId('mapping-name').allInnerTexts(), ['Design', 'Acme'])
    assert.match(await page.getByRole('combobox', { name: 'Project mappings: Design' }).innerText(), /^Design/)
    const result = await importFromMapping(page, 6)
    assert.equal(result['New projects'], 'Acme')

    assert.deepEqual((await projects()).map((p) => p.name).sort(), ['Acme', 'Design'])
    const byRow = summary(await stored()).map((e) => [e.description, e.project])
    assert.deepEqual(byRow, [
      ['Row 1', 'Design'],
      ['Row 2', 'Design'],
      ['Row 3', 'Design'],
      ['Row 4', 'Acme'],
      ['Row 5', 'Acme'],
      ['Row 6', 'Acme'],
    ])
  })

  it('refuses a row of the year 2150 in the preview, by its row number, and imports the others', async () => {
    const { page, stored } = await newImporter('far-future')
    await upload(page, 'entries.csv', 'description,startTime,endTime\nNow,2026-12-01T09:00:00Z,2026-12-01T10:00:00Z\nLater,2150-12-01T09:00:00Z,2150-12-01T10:00:00Z')
    await next(page)
    await page.getByText('Row 3: startTime must lie between 1970 and 2100').waitFor()
    await importFromMapping(page, 1)
    assert.deepEqual((await stored()).map((e) => e.description), ['Now'])
  })

  it('imports a 9 MB file in parts, creating each project once', async () => {
    const { page } = await newImporter('large')
    const { text, rows } = largeCsv(9 * 1024 * 1024)
    await upload(page, 'large.csv', text)
    await page.getByRole('button', { name: 'Next' }).click()
    await page.getByRole('heading', { name: 'Entry preview' }).waitFor({ timeout: 60_000 })
    const result = await importFromMapping(page, rows, 120_000)
    assert.equal(result['Entries created'], String(rows))
    assert.equal(result['New projects']?.split(', ').length, 20)
  })

  describe('of a file sent in three parts', () => {
    // 10,000 rows, every 50th unreadable: 9,800 valid entries, 3,920 in the first part of 4,000 rows.
    const { text, valid } = numberedCsv(10_000, 50)
    const importPath = '/api/time-entries/import'

    /** The stored entries' descriptions, each once: a duplicate fails the test. */
    async function storedOnce(stored: () => Promise<ListedEntry[]>): Promise<number> {
      const descriptions = (await stored()).map((e) => e.description)
      assert.equal(new Set(descriptions).size, descriptions.length, 'an entry is stored twice')
      return descriptions.length
    }

    it('resumes after a refused second part, sending only the parts not stored', async () => {
      const { page, stored } = await newImporter('resume')
      await upload(page, 'entries.csv', text)
      await next(page)
      await page.getByRole('button', { name: 'Review import' }).click()
      await suite.service().control('fail', { status: 500, path: importPath, skip: 1 })
      await page.getByRole('button', { name: `Import ${valid} entries` }).click()
      await page.getByRole('heading', { name: 'Import failed' }).waitFor()
      await page.getByText(`The first 3920 of ${valid} entries were imported.`).waitFor()
      assert.equal(await storedOnce(stored), 3920)
      assert.equal(await page.getByRole('button', { name: 'Back to mapping' }).count(), 0)

      const parts: number[] = []
      page.on('request', (request) => {
        if (request.url().endsWith(importPath)) parts.push((request.postDataJSON() as { part: number }).part)
      })
      await page.getByRole('button', { name: 'Resume import' }).click()
      await page.getByText('Import complete').waitFor()
      assert.deepEqual(parts, [2, 3])
      const rows = await page.getByTestId('import-result').locator('div').allInnerTexts()
      assert.equal(rows[0]?.replace(/\s+/g, ' '), `Entries created ${valid}`)
      assert.equal(await storedOnce(stored), valid)
    })

    it('sends again the last part whose answer was lost, and states what was stored', async () => {
      const { page, stored } = await newImporter('lost-answer')
      await upload(page, 'entries.csv', text)
      await next(page)
      await suite.service().control('lose-answer', { path: importPath, skip: 2 })
      const result = await importFromMapping(page, valid)
      assert.equal(result['Entries created'], String(valid))
      assert.equal(await storedOnce(stored), valid)
    })
  })

  it('after a failed import goes back to the mappings, and a double click imports once', async () => {
    const { page, stored } = await newImporter('retry')
    await upload(page, 'entries.csv', 'description,startTime,endTime\nOne,2026-12-01T09:00:00Z,2026-12-01T10:00:00Z\nTwo,2026-12-02T09:00:00Z,2026-12-02T10:00:00Z')
    await next(page)
    await page.getByRole('button', { name: 'Review import' }).click()
    await suite.service().control('fail', { status: 503, path: '/api/time-entries/import', message: 'Service unavailable' })
    await page.getByRole('button', { name: 'Import 2 entries' }).click()
    await page.getByRole('heading', { name: 'Import failed' }).waitFor()
    await page.getByRole('button', { name: 'Back to mapping' }).click()
    await page.getByRole('heading', { name: 'Entry preview' }).waitFor()

    await page.getByRole('button', { name: 'Review import' }).click()
    await suite.service().control('delay', { ms: 1500, path: '/api/time-entries/import' })
    await page.getByRole('button', { name: 'Import 2 entries' }).dblclick()
    await page.getByText('Importing entries… 0 of 2').waitFor()
    await page.getByText('Import complete').waitFor()
    assert.deepEqual((await stored()).map((e) => e.description).sort(), ['One', 'Two'])
  })

  it('refuses an image renamed .csv when it is chosen, marking no kind', async () => {
    const { page } = await newImporter('image')
    const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52])
    await page.getByTestId('import-file-input').setInputFiles({ name: 'photo.csv', mimeType: 'text/csv', buffer: png })
    await page.getByText('This file is not a CSV or JSON text file').waitFor()
    assert.equal(await page.getByTestId('import-file-name').count(), 0)
    assert.equal(await page.locator('[data-detected]').count(), 0)
    assert.ok(await page.getByRole('button', { name: 'Next' }).isDisabled())
  })
})
