// The shared text wait, over texts laid out as the pages lay them out: an older text that contains the
// awaited one never satisfies it.
import assert from 'node:assert/strict'
import { after, before, it } from 'node:test'
import type { Browser, Page } from 'playwright-core'
import { launchBrowser } from '../support/browser.ts'
import { exactly, waitForText } from '../support/text.ts'

let browser: Browser
let page: Page
before(async () => {
  browser = await launchBrowser()
  page = await browser.newPage()
})
after(() => browser?.close())

// [what the element shows, the awaited text, whether it reads exactly that]
const cases: Array<[string, string, boolean]> = [
  ['<span>1h 0m/1h 0m</span>', '0m/1h 0m', false],
  ['<span>0m/1h 0m</span>', '0m/1h 0m', true],
  ['<span><b>1h 30m</b><i> / 2h 0m</i></span>', '30m / 2h 0m', false],
  ['<span>\n  <b>1h 30m</b>\n  <i> / 2h 0m</i>\n</span>', '1h 30m / 2h 0m', true],
  ['<span>50% of 2h 0m goal</span>', '0% of 2h 0m goal', false],
  ['<span>11h 30m</span>', '1h 30m', false],
  ['<span>(3)</span>', '(3)', true],
  ['<span>100&nbsp;Kč</span>', '100\u00a0Kč', true],
]

for (const [html, text, reads] of cases) {
  it(`${JSON.stringify(html)} ${reads ? 'reads' : 'does not read'} ${JSON.stringify(text)}`, async () => {
    await page.setContent(`<main data-testid="shown">${html}</main>`)
    const shown = page.getByTestId('shown').locator('span')
    assert.equal(await shown.filter({ hasText: exactly(text) }).count(), reads ? 1 : 0)
  })
}

it('waits past an older text that contains the awaited one', async () => {
  await page.setContent('<span data-testid="time">1h 0m/1h 0m</span>')
  let done = false
  const waiting = waitForText(page.getByTestId('time'), '0m/1h 0m').then(() => (done = true))
  // A round trip to the page after the wait has looked at the old text: still waiting.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))))
  assert.equal(done, false)
  await page.evaluate(() => (document.querySelector('[data-testid="time"]')!.textContent = '0m/1h 0m'))
  await waiting
  assert.equal(done, true)
})
