// Connections to an outside tracker: tested, connected and saved with a key that never comes back, a leave
// held while settings are not saved, and a connection that cannot be read offered to be read again.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { browserSuite } from '../support/suite.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { connectByApi, integrationSteps, SECRET, storedConnection, waitFor } from './integration-fixture.ts'

const suite = browserSuite()
const { seedAccount, openSignedIn } = integrationSteps(suite)

describe('integration connections', () => {
  it('connects after a failed and a passing test; the stored key shows as set but never comes back', async () => {
    const account = await seedAccount()
    const page = await openSignedIn(account, '/settings/integrations')
    await page.getByTestId('integration-card').filter({ hasText: 'Not connected' }).click()
    await page.getByRole('heading', { name: 'Connect Redmine' }).waitFor()
    await page.getByLabel('Redmine URL *').fill('https://redmine.example.test')
    await page.getByLabel('API key *').fill('invalid')
    await page.getByLabel('User ID').fill('7')
    await page.getByRole('button', { name: 'Test connection' }).click()
    await page.getByText('The tracker refused the API key (401)').waitFor()
    await page.getByLabel('API key *').fill(SECRET)
    await page.getByRole('button', { name: 'Test connection' }).click()
    await page.getByText('Connection successful').waitFor()
    const connected = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Connect', exact: true }).click()
    await connected.shown('Redmine connected')
    await page.waitForURL((url) => /^\/settings\/integrations\/[^/]+$/.test(url.pathname) && !url.pathname.endsWith('/new'))

    const answers: string[] = []
    page.on('response', async (response) => {
      if (!response.url().endsWith('/api/integrations') || response.request().method() !== 'GET') return
      // An answer to a request the reload cut off has no body left to read.
      answers.push(await response.text().catch(() => ''))
    })
    await page.reload()
    const key = page.getByLabel('API key *')
    await page.getByText('A value is stored. Leave empty to keep it.').waitFor()
    await waitFor(async () => answers.some((answer) => answer.includes('"storedSecrets"')), 'the list answer')
    assert.ok(answers.every((answer) => !answer.includes(SECRET)), 'no list answer holds the secret')
    assert.equal(await key.inputValue(), '')
    assert.equal(await page.getByLabel('User ID').inputValue(), '7')
    assert.equal(await page.getByText('Unsaved changes').count(), 0)

    // A test and a save with the key left empty use and keep the stored key.
    await page.getByRole('button', { name: 'Test connection' }).click()
    await page.getByText('Connection successful').waitFor()
    await page.getByLabel('Name').fill('Client A')
    await page.getByText('Unsaved changes').waitFor()
    const saved = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Save', exact: true }).click()
    await saved.shown('Client A saved')
    await page.getByText('Unsaved changes').waitFor({ state: 'detached' })
    assert.deepEqual((await storedConnection(account)).storedSecrets, ['apiKey'])
  })

  it('holds a leave with unsaved settings until they are discarded', async () => {
    const account = await seedAccount()
    const instanceId = await connectByApi(account)
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}`)
    await page.getByLabel('Name').fill('Not yet saved')
    await page.getByRole('link', { name: 'Tag Mappings' }).click()
    const dialog = page.getByRole('dialog', { name: 'Discard changes?' })
    await dialog.getByRole('button', { name: 'Keep editing' }).click()
    await dialog.waitFor({ state: 'detached' })
    assert.equal(await page.getByLabel('Name').inputValue(), 'Not yet saved')
    assert.match(page.url(), new RegExp(`/settings/integrations/${instanceId}$`))

    await page.getByRole('link', { name: 'Tag Mappings' }).click()
    await dialog.getByRole('button', { name: 'Discard' }).click()
    await page.getByRole('heading', { name: 'Tag Mappings' }).waitFor()
    assert.equal((await storedConnection(account)).name, '')
  })
})

describe('mapping screens', () => {
  it('offers to read a connection again when it cannot be read, instead of "not found"', async () => {
    const account = await seedAccount()
    const instanceId = await connectByApi(account)
    // Every read fails until the retry: however many reads the page makes on a busy machine, none of them
    // can be the one that shows the connection before the failure does.
    await suite.service().control('fail', { status: 503, path: '/api/integrations', method: 'GET', count: 1000 })
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/default-activities`)
    await page.getByText('Could not load the integration').waitFor()
    assert.equal(await page.getByText('Integration not found').count(), 0)
    await suite.service().control('faults/clear', {})
    await page.getByRole('button', { name: 'Retry' }).click()
    await page.getByRole('heading', { name: 'Default Activities' }).waitFor()
  })
})
