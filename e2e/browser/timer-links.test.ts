import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { password } from './timer-fixture.ts'

const suite = browserSuite()

interface Seeded {
  users: Array<{ email: string; token: string }>
  tags: Array<{ id: string; name: string }>
}

/** A user with a tag, one tracker connection, and the tag mapped to the tracker's "Design" activity (10). */
async function seedLinkUser(): Promise<string> {
  const email = uniqueEmail('links')
  const seeded = await suite.seed<Seeded>({
    users: [{ email, name: 'Link Tester', password }],
    tags: [{ email, name: 'design', color: '#ec4899' }],
  })
  const { token } = seeded.users[0]!
  const api = async (method: string, path: string, body: unknown) => {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method,
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify(body),
    })
    assert.ok(response.ok, `${method} ${path}: ${response.status}`)
    return (await response.json()) as { instanceId: string }
  }
  const { instanceId } = await api('POST', '/api/integrations', {
    integrationId: 'redmine',
    name: 'Redmine',
    settings: { url: 'https://redmine.example.com', apiKey: 'secret' },
  })
  await api('PATCH', `/api/integrations/${instanceId}/tag-mappings`, { [seeded.tags[0]!.id]: '10' })
  return email
}

async function openHome(page: Page, email: string): Promise<void> {
  await signIn(page, email, password)
  await page.waitForURL(`${suite.service().origin}/`)
  await page.getByTestId('timer-links').waitFor()
}

/** Opens the bar's row of the connection (unless open), searches `query` and picks the issue `key`. */
async function linkIssueInBar(page: Page, query: string, key: string, title: string): Promise<void> {
  const header = page.getByRole('button', { name: 'Redmine link options' })
  if ((await header.getAttribute('aria-expanded')) !== 'true') await header.click()
  const bar = page.getByTestId('timer-links')
  await bar.getByTestId('link-search').fill(query)
  await page.getByRole('listbox', { name: 'Issue and project results' }).getByRole('option', { name: new RegExp(`^${key} `) }).click()
  await bar.getByTestId('linked-item').filter({ hasText: title }).waitFor()
}

async function chooseActivity(page: Page, name: string): Promise<void> {
  await page.getByTestId('timer-links').getByRole('button', { name: 'Activity', exact: true }).click()
  await page.getByRole('menuitem', { name }).click()
}

describe('issue links on time entries', () => {
  it('links an issue picked before the start to the new entry', async () => {
    const email = await seedLinkUser()
    const { page } = await suite.open()
    await openHome(page, email)

    await linkIssueInBar(page, '#102', '#102', 'Add CSV export')
    assert.equal(await page.getByTestId('timer-link-label').innerText(), '#102')
    await page.getByRole('button', { name: 'Clear entry' }).waitFor()

    await page.getByTestId('timer-description').fill('Export work')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    // The running entry now holds the link: it survives a reload of the page.
    await page.reload()
    await page.getByTestId('timer-links').getByTestId('linked-item').filter({ hasText: 'Add CSV export' }).waitFor()

    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Stop timer' }).click()
    await toasts.shown('Timer stopped')
    const pill = page.getByTestId('entry-link-pill').filter({ hasText: '#102' })
    await pill.waitFor()
    await pill.getByTestId('link-status-synced').waitFor()
    assert.equal(await pill.getByRole('link').getAttribute('href'), 'https://redmine.example.com/issues/102')
  })

  it('links an issue to the running entry, and the chosen activity brings its tag', async () => {
    const email = await seedLinkUser()
    const { page } = await suite.open()
    await openHome(page, email)

    await page.getByTestId('timer-description').fill('Invoice fixes')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await linkIssueInBar(page, 'Invoice totals', '#103', 'Invoice totals round wrongly')

    await chooseActivity(page, 'Design')
    await page.waitForFunction(() => document.querySelector('[data-testid="timer-bar"] [data-testid="tag-menu"]')?.textContent?.includes('design'))

    // An activity without a mapped tag asks for one; "Create" makes it, and it replaces the previous automatic tag.
    await chooseActivity(page, 'Development')
    await page.getByText('"Development" has no tag mapping.').waitFor()
    // The tag goes with the save of the new choice: wait for it rather than read at once.
    await page.waitForFunction(() => !document.querySelector('[data-testid="timer-bar"] [data-testid="tag-menu"]')?.textContent?.includes('design'))
    await page.getByRole('button', { name: 'Create "Development"' }).click()
    await page.getByText('"Development" has no tag mapping.').waitFor({ state: 'detached' })
    await page.waitForFunction(() => document.querySelector('[data-testid="timer-bar"] [data-testid="tag-menu"]')?.textContent?.includes('Development'))

    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Stop timer' }).click()
    await toasts.shown('Timer stopped')
    const row = page.getByTestId('entry-row').filter({ has: page.getByTestId('entry-link-pill').filter({ hasText: '#103' }) })
    await row.waitFor()
    assert.match(await row.getByTestId('tag-menu').innerText(), /Development/)
  })

  it('shows a failed push with a retry, and the retry syncs it', async () => {
    const email = await seedLinkUser()
    const { page } = await suite.open()
    await openHome(page, email)
    await suite.service().control('push-failure', { fail: true, error: 'Redmine answered 422: Activity cannot be blank' })

    await page.getByTestId('timer-description').fill('Login bug')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await linkIssueInBar(page, '#101', '#101', 'Fix login redirect loop')
    const stopped = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Stop timer' }).click()
    await stopped.shown('Saved locally — redmine sync failed')

    const pill = page.getByTestId('entry-link-pill').filter({ hasText: '#101' })
    await pill.getByTestId('link-status-error').waitFor()
    assert.equal(
      await pill.getByTestId('link-status-error').getAttribute('title'),
      'Not synced to the integration: Redmine answered 422: Activity cannot be blank',
    )
    await suite.service().control('push-failure', { fail: false })
    const retried = await toastsFromNow(page)
    await pill.getByRole('button', { name: 'Retry sync' }).click()
    await retried.shown('Synced')
    await pill.getByTestId('link-status-synced').waitFor()
    assert.equal(await pill.getByRole('button', { name: 'Retry sync' }).count(), 0)
  })
})
