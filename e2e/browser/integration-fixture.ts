// A user with a tag and a project, connected to an outside tracker through the service, and the steps the
// integrations' browser tests take on the connection's screens.
import assert from 'node:assert/strict'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import type { Suite } from '../support/suite.ts'

const password = 'password-123'
export const SECRET = 'key-that-stays-on-the-service'

interface Seeded {
  users: Array<{ email: string; token: string }>
  tags: Array<{ id: string; name: string }>
}

interface Account {
  email: string
  tagId: string
  api<T = any>(method: string, path: string, body?: unknown): Promise<T>
}

/** The steps that seed a user into the suite's service and sign them in. */
export function integrationSteps(suite: Suite) {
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

  async function openSignedIn(account: Account, path: string, { clock = false } = {}): Promise<Page> {
    const { page } = await suite.open()
    if (clock) await page.clock.install()
    await signIn(page, account.email, password)
    await page.waitForURL(`${suite.service().origin}/`)
    await page.goto(path)
    return page
  }

  return { seedAccount, openSignedIn }
}

export async function connectByApi(account: Account): Promise<string> {
  const { instanceId } = await account.api('POST', '/api/integrations', {
    integrationId: 'redmine',
    name: '',
    enabled: true,
    settings: { url: 'https://redmine.example.test', apiKey: SECRET },
  })
  return instanceId
}

export const storedConnection = async (account: Account) => (await account.api('GET', '/api/integrations'))[0].instances[0]

export async function choose(page: Page, select: string, option: string): Promise<void> {
  await page.getByRole('combobox', { name: select }).click()
  await page.getByRole('option', { name: option, exact: true }).click()
}

export async function waitFor(condition: () => Promise<boolean>, what: string): Promise<void> {
  for (let tries = 0; tries < 100; tries += 1) {
    if (await condition()) return
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
  assert.fail(`timed out waiting for ${what}`)
}
