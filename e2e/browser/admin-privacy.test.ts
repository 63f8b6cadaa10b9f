import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts'
import { browserSuite } from '../support/suite'
import { toastsFromNow } from '../support/toasts'

const suite = browserSuite()
const password = 'password-123'
const tagScripts = (page: Page) => page.locator('script[data-analytics-tag]').count()

async function seedUsers() {
  const [admin, ada, bob] = [uniqueEmail('admin'), uniqueEmail('ada'), uniqueEmail('bob')]
  const seeded = await suite.seed({
    users: [
      { email: admin, password, name: 'Admin', isAdmin: true },
      { email: ada, password, name: 'Ada' },
      { email: bob, password, name: 'Bob' },
    ],
  })
  return { admin, ada, bob, adaId: seeded.users[1]!.id }
}

/** A signed-in page whose user has already accepted all cookies, with the flags loaded. */
async function signedInWithConsent(email: string): Promise<Page> {
  const { page, context } = await suite.open()
  const url = suite.service().origin
  await context.addCookies(
    ['isConsentGiven', 'analytics', 'ads'].map((suffix) => ({ name: `larkwheel-app-${suffix}`, value: 'true', url })),
  )
  const flagsLoaded = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/feature-flags')
  await signIn(page, email, password)
  await page.waitForURL((u) => u.pathname === '/')
  await flagsLoaded
  return page
}

describe('privacy and administration', () => {
  it('first visit asks for consent and loads no analytics tag; the answer lasts over a reload', async () => {
    const { page } = await suite.open({ askConsent: true })
    await page.goto('/login')
    const banner = page.getByRole('region', { name: 'We use cookies' })
    await banner.waitFor()
    assert.equal(await tagScripts(page), 0)
    await banner.getByRole('button', { name: 'Accept all' }).click()
    await banner.waitFor({ state: 'detached' })
    await page.reload()
    await page.getByLabel('Email').waitFor()
    // No tag host is configured in this build, so even with consent nothing is loaded.
    assert.deepEqual([await banner.count(), await tagScripts(page)], [0, 0])
  })

  it('an override turns the bug report on for one user only; a report is listed as text, blanks and 2001 characters are refused', async () => {
    const { admin, ada, bob, adaId } = await seedUsers()
    const adminPage = await signedInWithConsent(admin)
    await adminPage.goto('/admin')
    const actions = adminPage.getByRole('button', { name: 'Actions for bug-report' })
    await actions.click()
    await adminPage.getByRole('menuitem', { name: 'Disable' }).click()
    await adminPage.getByText('Off', { exact: true }).waitFor()
    await actions.click()
    await adminPage.getByRole('menuitem', { name: 'Configure' }).click()
    await adminPage.getByRole('button', { name: 'Add', exact: true }).click()
    const addForm = adminPage.locator('form[aria-label="Add override"]')
    await addForm.getByPlaceholder('UUID').fill(adaId)
    await addForm.getByRole('button', { name: 'Add' }).click()
    await adminPage.getByText(adaId).waitFor()

    const bobPage = await signedInWithConsent(bob)
    assert.equal(await bobPage.getByRole('button', { name: 'Report Bug' }).count(), 0)

    const adaPage = await signedInWithConsent(ada)
    await adaPage.getByRole('button', { name: 'Report Bug' }).first().click()
    const description = adaPage.getByPlaceholder('Describe the bug you encountered...')
    const sent = () => adaPage.evaluate(() => performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/api/bug-reports')).length)
    await description.fill('  \n  ')
    await adaPage.getByRole('button', { name: 'Submit' }).click()
    await adaPage.getByText('Description is required').waitFor()
    assert.equal(await sent(), 0)
    await description.fill('x'.repeat(2001))
    await adaPage.getByRole('button', { name: 'Submit' }).click()
    await adaPage.getByText('Description may have at most 2000 characters', { exact: true }).waitFor()
    const text = `<b>bold</b> ${'y'.repeat(1988)}`
    assert.equal(text.length, 2000)
    await description.fill(text)
    const toasts = await toastsFromNow(adaPage)
    await adaPage.getByRole('button', { name: 'Submit' }).click()
    await toasts.shown('Bug report submitted')

    // A reporter can send any address as the session link; only the configured player is linked.
    const phishing = 'https://phish.test/player/login'
    const status = await adaPage.evaluate(
      (url) =>
        fetch('/api/bug-reports', {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify({ description: 'See my recording', pageUrl: '/', claritySessionUrl: url }),
        }).then((r) => r.status),
      phishing,
    )
    assert.equal(status, 201)

    await adminPage.goto('/admin/bug-reports')
    const listed = adminPage.locator('[data-report-description]', { hasText: text })
    await listed.waitFor()
    assert.equal(await listed.textContent(), text)
    assert.equal(await adminPage.locator('[aria-label="Bug reports"] b').count(), 0)
    await adminPage.getByText(phishing).waitFor()
    assert.equal(await adminPage.locator(`a[href="${phishing}"]`).count(), 0)
  })

  it('a non-administrator sees neither the console nor its data', async () => {
    const { ada } = await seedUsers()
    const page = await signedInWithConsent(ada)
    await page.goto('/admin/bug-reports')
    await page.waitForURL((u) => u.pathname === '/')
    const statuses = await page.evaluate(() =>
      Promise.all(['/api/admin/feature-flags', '/api/admin/bug-reports'].map(async (p) => (await fetch(p)).status)),
    )
    assert.deepEqual(statuses, [403, 403])
  })
})
