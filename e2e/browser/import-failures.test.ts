// An import the service refuses or answers late: its reason shown, a refused or lost part sent again without
// storing any entry twice, the way back to the mappings, and one import for a double click.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { uniqueEmail } from '../support/accounts.ts'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { importFromMapping, importSteps, type ListedEntry, next, openImport, type Seeded, upload } from './import-fixture.ts'
import { numberedCsv } from './import-files.ts'
import { password } from './timer-fixture.ts'

const suite = browserSuite()
const { entriesOf, newImporter } = importSteps(suite)

describe('import of time entries', () => {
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
    const imports = await holdRequests(page, 'POST', '/api/time-entries/import')
    await page.getByRole('button', { name: 'Import 2 entries' }).dblclick()
    await imports.arrived
    await page.getByText('Importing entries… 0 of 2').waitFor()
    await imports.release()
    await page.getByText('Import complete').waitFor()
    assert.deepEqual((await stored()).map((e) => e.description).sort(), ['One', 'Two'])
  })
})
