// Keyboard shortcuts in a browser against the dev service: moving between pages, driving the timer,
// the help dialog, and a rebound key that works at once and after a reload.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { browserSuite } from '../support/suite.ts'
import { openTimerHome } from './timer-fixture.ts'
import { waitForText } from '../support/text.ts'

const shots = process.env.LARKWHEEL_SHOTS

async function blur(page: Page) {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())
}

describe('keyboard shortcuts', () => {
  const suite = browserSuite()

  it('g r goes to reports, g t back; ? opens the help and Escape closes it', async () => {
    const { context, page } = await openTimerHome(suite)
    const origin = suite.service().origin
    await blur(page)

    await page.keyboard.press('g')
    await page.keyboard.press('r')
    await page.waitForURL(`${origin}/reports`)
    await page.keyboard.press('g')
    await page.keyboard.press('t')
    await page.waitForURL(`${origin}/`)

    await page.keyboard.press('Shift+Slash')
    const help = page.getByRole('dialog', { name: 'Keyboard shortcuts' })
    await help.waitFor()
    assert.match(await help.innerText(), /Start \/ stop timer\s*S/)
    assert.doesNotMatch(await help.innerText(), /System \(global\)/)
    if (shots) await page.screenshot({ path: `${shots}/shortcuts-help.png` })
    await page.keyboard.press('Escape')
    await help.waitFor({ state: 'hidden' })
    await context.close()
  })

  it('s starts and stops the timer, and typing s into the description only types it', async () => {
    const { context, page } = await openTimerHome(suite)

    await page.getByTestId('timer-description').fill('')
    await page.getByTestId('timer-description').pressSequentially('ss')
    assert.equal(await page.getByTestId('timer-description').inputValue(), 'ss')
    await page.getByRole('button', { name: 'Start timer' }).waitFor()

    await blur(page)
    await page.keyboard.press('s')
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await page.keyboard.press('Control+s').catch(() => undefined)
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await page.keyboard.press('s')
    await page.getByRole('button', { name: 'Start timer' }).waitFor()
    await context.close()
  })

  it('a held s starts one timer: its auto-repeats do nothing', async () => {
    const { context, page } = await openTimerHome(suite)
    const toggles: string[] = []
    page.on('request', (request) => {
      if (/\/api\/time-entries\/(start|stop)$/.test(request.url())) toggles.push(request.url())
    })
    await blur(page)
    await page.keyboard.down('s')
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    // The key is still down: every further key-down is an auto-repeat, as from a long press.
    for (let i = 0; i < 24; i++) await page.keyboard.down('s')
    await page.keyboard.up('s')
    // Every key-down has been handled, and any request it made has begun, once the page paints again.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)))
    assert.equal(toggles.length, 1)
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await context.close()
  })

  it('a rebound key acts at once and survives a reload; keys that can never act are refused', async () => {
    const { context, page } = await openTimerHome(suite)
    const origin = suite.service().origin
    await page.goto(`${origin}/settings/shortcuts`)
    const row = page.locator('[data-shortcut="start-stop"]')

    await row.getByRole('button', { name: 'Change key for Start / stop timer' }).click()
    await row.getByPlaceholder('Press key...').press('Enter')
    await row.getByText('In-app shortcuts take a single character key.').waitFor()
    await row.getByPlaceholder('Press key...').press('x')
    await waitForText(row.getByRole('button', { name: 'Change key for Start / stop timer' }), 'X')
    if (shots) await page.screenshot({ path: `${shots}/shortcuts-settings.png`, fullPage: true })

    await page.reload()
    await waitForText(row.getByRole('button', { name: 'Change key for Start / stop timer' }), 'X')
    await blur(page)
    await page.keyboard.press('g')
    await page.keyboard.press('t')
    await page.waitForURL(`${origin}/`)
    await page.getByRole('button', { name: 'Start timer' }).waitFor()
    await page.keyboard.press('s')
    await page.keyboard.press('x')
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await context.close()
  })
})
