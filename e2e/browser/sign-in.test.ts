// Registering, signing in and out, and a forgotten password reset by its link.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { register, signIn, signOut, uniqueEmail } from '../support/accounts'
import { browserSuite } from '../support/suite'
import { toastsFromNow } from '../support/toasts'
import { password, pathOf, signInSteps } from './sign-in-fixture'

const suite = browserSuite()
const { seededUser } = signInSteps(suite)

describe('sign-in pages', () => {
  it('registering lands on the home page signed in, and signing out lands on the sign-in page', async () => {
    const { page } = await suite.open()
    // Icons and fonts ship with the app: nothing is fetched from anywhere else.
    const elsewhere: string[] = []
    page.on('request', (request) => {
      const url = new URL(request.url())
      if (url.protocol.startsWith('http') && url.origin !== suite.service().origin) elsewhere.push(request.url())
    })
    await register(page, 'Ada Lovelace', uniqueEmail('new'), password)
    await page.waitForURL((url) => url.pathname === '/')
    await page.getByTestId('user-menu').getByText('Ada Lovelace').waitFor()
    await page.getByTestId('user-menu').click()
    await page.getByRole('menuitem', { name: 'Settings' }).waitFor()
    await page.keyboard.press('Escape')
    assert.deepEqual(elsewhere, [])
    await signOut(page)
    assert.equal(pathOf(page.url()), '/login')
    await page.goto('/')
    await page.waitForURL((url) => url.pathname === '/login')
  })

  it('a wrong password shows "Invalid credentials" and keeps the fields', async () => {
    const email = await seededUser()
    const { page } = await suite.open()
    const toasts = await toastsFromNow(page)
    await signIn(page, email, 'not-the-password')
    await toasts.shown('Invalid credentials')
    assert.equal(pathOf(page.url()), '/login')
    assert.equal(await page.getByLabel('Email').inputValue(), email)
  })

  it('forgot-password shows "Check your inbox" even when the service fails', async () => {
    await suite.service().control('fail', { path: '/api/auth/forgot-password', status: 500 })
    const { page } = await suite.open()
    await page.goto('/forgot-password')
    await page.getByLabel('Email').fill('nobody@example.test')
    await page.getByRole('button', { name: 'Send reset link' }).click()
    await page.getByText('Check your inbox').waitFor()
    await page.getByText('nobody@example.test').waitFor()
  })

  it('a reset link sets a new password that then signs in', async () => {
    const email = await seededUser()
    const { page } = await suite.open()
    await page.goto('/forgot-password')
    await page.getByLabel('Email').fill(email)
    await page.getByRole('button', { name: 'Send reset link' }).click()
    await page.getByText('Check your inbox').waitFor()
    const { token } = await suite.service().control<{ token: string }>(`reset-token?email=${encodeURIComponent(email)}`)

    await page.goto(`/reset-password?token=${encodeURIComponent(token)}`)
    await page.getByLabel('New password').fill('brand-new-pass')
    await page.getByLabel('Confirm password').fill('brand-new-pass')
    await page.getByRole('button', { name: 'Set new password' }).click()
    await page.getByText('Password updated').waitFor()
    await page.getByRole('link', { name: 'Go to sign in' }).click()

    await signIn(page, email, 'brand-new-pass')
    await page.waitForURL((url) => url.pathname === '/')
  })

  it('a reset link without a token shows no form', async () => {
    const { page } = await suite.open()
    await page.goto('/reset-password')
    await page.getByText('Invalid reset link').waitFor()
    assert.equal(await page.getByRole('button', { name: 'Set new password' }).count(), 0)
  })
})
