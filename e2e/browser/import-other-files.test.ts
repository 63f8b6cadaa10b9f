// Files of other trackers and of any tool read by the import: the columns mapped to projects and tags,
// times without a zone, the spellings of one name, rows out of range, and a file that is no text.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import { drop, importFromMapping, importSteps, next, openImport, type Seeded, summary, upload } from './import-fixture.ts'
import { trackerOneCsv, trackerTwoCsv } from './import-files.ts'
import { password } from './timer-fixture.ts'

const suite = browserSuite()
const { api, entriesOf, newImporter } = importSteps(suite)

describe('import of time entries', () => {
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
