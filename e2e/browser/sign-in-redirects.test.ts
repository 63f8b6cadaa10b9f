// Where signing in lands: the redirect asked for when it stays on this origin, and the administration only
// for an administrator.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { signIn } from '../support/accounts'
import { browserSuite } from '../support/suite'
import { password, pathOf, signInSteps } from './sign-in-fixture'

const suite = browserSuite()
const { seededUser } = signInSteps(suite)

describe('sign-in pages', () => {
  for (const [redirect, expected] of [
    ['/invite/abc', '/invite/abc'],
    ['//evil.example', '/'],
    ['https://x', '/'],
    ['/\\x', '/'],
  ] as const) {
    it(`signing in with redirect ${JSON.stringify(redirect)} lands on ${expected}`, async () => {
      const email = await seededUser()
      const { page } = await suite.open()
      await signIn(page, email, password, `/login?redirect=${encodeURIComponent(redirect)}`)
      await page.waitForURL((url) => url.pathname !== '/login')
      assert.equal(new URL(page.url()).origin, suite.service().origin)
      assert.equal(pathOf(page.url()), expected)
    })
  }

  it('"/admin" sends a user who is not an administrator home, and an administrator stays', async () => {
    const memberEmail = await seededUser()
    const adminEmail = await seededUser({ isAdmin: true })
    const { page } = await suite.open()
    await signIn(page, memberEmail, password)
    await page.waitForURL((url) => url.pathname === '/')
    await page.goto('/admin')
    await page.getByTestId('user-menu').waitFor()
    assert.equal(pathOf(page.url()), '/')

    const admin = await suite.open()
    await signIn(admin.page, adminEmail, password)
    await admin.page.waitForURL((url) => url.pathname === '/')
    await admin.page.goto('/admin')
    await admin.page.getByTestId('user-menu').waitFor()
    assert.equal(pathOf(admin.page.url()), '/admin')
  })
})
