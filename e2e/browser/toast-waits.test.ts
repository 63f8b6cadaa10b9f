// The toast record, over toasts laid out as sonner lays them out: a toast gone at once still counts, one
// from before the mark never does, and a reload does not lose the count.
import assert from 'node:assert/strict'
import { after, before, beforeEach, it } from 'node:test'
import type { Browser, BrowserContext, Page } from 'playwright-core'
import { launchBrowser, openApp } from '../support/browser.ts'
import { toastsFromNow } from '../support/toasts.ts'

const origin = 'http://toasts.test'
let browser: Browser
let context: BrowserContext
let page: Page
before(async () => {
  browser = await launchBrowser()
})
beforeEach(async () => {
  await context?.close()
  ;({ context, page } = await openApp(browser, origin))
  await page.route(`${origin}/**`, (route) => route.fulfill({ contentType: 'text/html', body: '<ol data-sonner-toaster></ol>' }))
  await page.goto('/')
})
after(async () => {
  await context?.close()
  await browser?.close()
})

/** Shows a toast; `briefly` takes it away again in the same task, before anything could poll for it. */
const show = (title: string, { description = '', briefly = false } = {}) =>
  page.evaluate(
    ({ title, description, briefly }) => {
      const toast = document.createElement('li')
      toast.setAttribute('data-sonner-toast', '')
      toast.innerHTML = '<div data-content><div data-title></div><div data-description></div></div>'
      toast.querySelector('[data-title]')!.textContent = title
      toast.querySelector('[data-description]')!.textContent = description
      document.querySelector('ol')!.prepend(toast)
      if (briefly) toast.remove()
    },
    { title, description, briefly },
  )

it('counts a toast that was gone before any poll', async () => {
  const toasts = await toastsFromNow(page)
  await show('Timer stopped', { description: 'Gone  at\n once', briefly: true })
  const toast = await toasts.shown('Timer stopped', 'Gone at once')
  assert.equal(toast.description, 'Gone at once')
  assert.equal(await page.locator('[data-sonner-toast]').count(), 0)
})

it('waits past a toast of the same title shown before the mark', async () => {
  await show('Entry updated')
  const toasts = await toastsFromNow(page)
  let done = false
  const waiting = toasts.shown('Entry updated').then(() => (done = true))
  // Another toast after the mark: once the record has it, the wait has looked at the older one too.
  await show('Something else')
  await toasts.shown('Something else')
  assert.equal(done, false)
  await show('Entry updated')
  await waiting
  assert.deepEqual((await toasts.seen()).map((toast) => toast.title), ['Something else', 'Entry updated'])
})

it('keeps its count across a reload', async () => {
  await show('Before the reload')
  const toasts = await toastsFromNow(page)
  await page.reload()
  await show('After the reload')
  await toasts.shown('After the reload')
  assert.deepEqual((await toasts.seen()).map((toast) => toast.title), ['After the reload'])
})

it('a wait for a toast that never comes names it and what came instead', async () => {
  page.setDefaultTimeout(1000)
  const toasts = await toastsFromNow(page)
  await show('Invalid credential', { description: 'Please check your email and password.' })
  await assert.rejects(toasts.shown('Invalid credentials'), /no toast "Invalid credentials" was shown; the toasts shown since the mark: \[\{"title":"Invalid credential",/)
})
