// A file of 9 MB, sent to the service in parts, with each of its projects created once.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { browserSuite } from '../support/suite.ts'
import { importFromMapping, importSteps, upload } from './import-fixture.ts'
import { largeCsv } from './import-files.ts'

const suite = browserSuite()
const { newImporter } = importSteps(suite)

describe('import of time entries', () => {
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
})
