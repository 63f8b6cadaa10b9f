import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'

const suite = browserSuite()
const password = 'password-123'
const SECRET = 'key-that-stays-on-the-service'

interface Seeded {
  users: Array<{ email: string; token: string }>
  tags: Array<{ id: string; name: string }>
}

interface Account {
  email: string
  tagId: string
  api<T = any>(method: string, path: string, body?: unknown): Promise<T>
}

async function seedAccount(): Promise<Account> {
  const email = uniqueEmail('integrations')
  const seeded = await suite.seed<Seeded>({
    users: [{ email, name: 'Integration Tester', password }],
    tags: [{ email, name: 'design', color: '#ec4899' }],
    projects: [{ email, name: 'Acme Website', color: '#3b82f6' }],
  })
  const { token } = seeded.users[0]!
  const api = async (method: string, path: string, body?: unknown) => {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method,
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    assert.ok(response.ok, `${method} ${path}: ${response.status}`)
    return response.json()
  }
  return { email, tagId: seeded.tags[0]!.id, api }
}

async function connectByApi(account: Account): Promise<string> {
  const { instanceId } = await account.api('POST', '/api/integrations', {
    integrationId: 'redmine',
    name: '',
    enabled: true,
    settings: { url: 'https://redmine.example.test', apiKey: SECRET },
  })
  return instanceId
}

const storedConnection = async (account: Account) => (await account.api('GET', '/api/integrations'))[0].instances[0]

async function openSignedIn(account: Account, path: string, { clock = false } = {}): Promise<Page> {
  const { page } = await suite.open()
  if (clock) await page.clock.install()
  await signIn(page, account.email, password)
  await page.waitForURL(`${suite.service().origin}/`)
  await page.goto(path)
  return page
}

async function choose(page: Page, select: string, option: string): Promise<void> {
  await page.getByRole('combobox', { name: select }).click()
  await page.getByRole('option', { name: option, exact: true }).click()
}

/** Records the bodies of the page's PATCH requests to one mapping path. */
function recordPatches(page: Page, path: string): unknown[] {
  const bodies: unknown[] = []
  page.on('request', (request) => {
    if (request.method() === 'PATCH' && new URL(request.url()).pathname.endsWith(path)) bodies.push(request.postDataJSON())
  })
  return bodies
}

async function waitFor(condition: () => Promise<boolean>, what: string): Promise<void> {
  for (let tries = 0; tries < 100; tries += 1) {
    if (await condition()) return
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
  assert.fail(`timed out waiting for ${what}`)
}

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
    await page.getByRole('button', { name: 'Connect', exact: true }).click()
    await page.getByText('Redmine connected').waitFor()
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
    await page.getByRole('button', { name: 'Save', exact: true }).click()
    await page.getByText('Client A saved').waitFor()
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
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/custom-field-mappings`)
    await choose(page, 'Field for Billable', 'Overtime')
    await page.getByText('Set a value for at least one state').waitFor()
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

  it('offers to read a connection again when it cannot be read, instead of "not found"', async () => {
    const account = await seedAccount()
    const instanceId = await connectByApi(account)
    await suite.service().control('fail', { status: 503, path: '/api/integrations', method: 'GET', count: 2 })
    const page = await openSignedIn(account, `/settings/integrations/${instanceId}/default-activities`)
    await page.getByText('Could not load the integration').waitFor()
    assert.equal(await page.getByText('Integration not found').count(), 0)
    await page.getByRole('button', { name: 'Retry' }).click()
    await page.getByRole('heading', { name: 'Default Activities' }).waitFor()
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
      await choose(page, 'Default activity for the workspace', 'Design')
      await page.getByTestId('workspace-switcher').click()
      await page.getByRole('menuitem', { name: teamName }).click()
      return { account, page, instanceId, personal, team: { id: seeded.workspaces[0]!.id, name: teamName } }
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
      const { account, page, team } = await withTeam()
      await page.getByText('Default Activities not saved').waitFor()
      await page.getByText('Your last change was lost: Mappings are locked').waitFor()
      await page.getByText(`Workspace: ${team.name}`).waitFor()
      await page.clock.resume()
      assert.equal(await page.getByText('Saved', { exact: true }).count(), 0)
      assert.equal(await page.getByText('Not saved', { exact: true }).count(), 0)
      assert.deepEqual((await storedConnection(account)).activityMappings, {})
    })
  })
})
