// The frame, the home page and the settings by keyboard and at the widths the layout must hold: the
// navigation drawer is a dialog, descriptions and names keep the room their text needs, toasts use the
// app's font, and every settings tab lines up with its heading.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { password, seedCrowdedUser } from './layout-fixture.ts'

/** The room a text is sure to get, however short its row: its own width up to this many px. */
const TEXT_ROOM_CAP = 160

async function openCrowdedHome(suite: ReturnType<typeof browserSuite>, width: number) {
  const email = await seedCrowdedUser(suite.service())
  const app = await suite.open()
  await app.page.setViewportSize({ width, height: 900 })
  await signIn(app.page, email, password)
  await app.page.getByTestId('entry-list').waitFor()
  return app
}

function focusInside(page: Page, selector: string): Promise<boolean> {
  return page.evaluate((s) => document.querySelector(s)?.contains(document.activeElement) ?? false, selector)
}

/** Each text field or name whose rendered width is below its text's own width (up to the cap). */
function crampedTexts(page: Page, selector: string): Promise<string[]> {
  return page.locator(selector).evaluateAll((elements, cap) => {
    const context = document.createElement('canvas').getContext('2d')!
    return elements.flatMap((element) => {
      const style = getComputedStyle(element)
      const text = element instanceof HTMLInputElement ? element.value : element.textContent ?? ''
      context.font = style.font
      const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight)
      const needed = Math.min(Math.ceil(context.measureText(text).width + padding), cap)
      const width = element.getBoundingClientRect().width
      return width + 1 < needed ? [`"${text}" ${Math.round(width)}px < ${needed}px`] : []
    })
  }, TEXT_ROOM_CAP)
}

describe('keyboard and layout', () => {
  const suite = browserSuite()

  it('below the sidebar breakpoint the drawer holds the focus, and Escape closes it and gives the focus back', async () => {
    const { context, page } = await openCrowdedHome(suite, 800)
    const menuButton = page.getByRole('button', { name: 'Open menu' })
    await menuButton.focus()
    await page.keyboard.press('Enter')
    const drawer = '[data-testid="navigation-drawer"]'
    await page.locator(drawer).waitFor()
    await page.waitForFunction((s) => document.querySelector(s)?.contains(document.activeElement), drawer)

    const stops = await page.locator(`${drawer} a, ${drawer} button`).count()
    for (let i = 0; i <= stops; i += 1) {
      await page.keyboard.press('Tab')
      assert.ok(await focusInside(page, drawer), `Tab ${i + 1} left the drawer`)
    }
    await page.keyboard.press('Shift+Tab')
    assert.ok(await focusInside(page, drawer), 'Shift+Tab left the drawer')

    await page.keyboard.press('Escape')
    await page.locator(drawer).waitFor({ state: 'detached' })
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Open menu')
    await context.close()
  })

  it('at 1100 px descriptions and names keep their room beside many tags, and toasts use the app font', async () => {
    const { context, page } = await openCrowdedHome(suite, 1100)
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    assert.deepEqual(await crampedTexts(page, '[data-testid="entry-description"], [data-testid="timer-description"]'), [])

    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Stop timer' }).click()
    assert.match((await toasts.shown('Timer stopped')).font, /^Outfit\b/)

    await page.goto('/reports')
    await page.getByTestId('entry-table').waitFor()
    assert.deepEqual(await crampedTexts(page, '[data-testid="breakdown-name"]'), [])
    await context.close()
  })

  it('the colour-mode button in the top bar moves the mode on, to dark', async () => {
    const { context, page } = await openCrowdedHome(suite, 1280)
    const modeButton = page.getByRole('button', { name: /^(Light|Dark|System)$/ })
    // The cycle is light, dark, system: dark is at most two presses away.
    for (let press = 0; press < 2 && (await modeButton.getAttribute('aria-label')) !== 'Dark'; press += 1) {
      const before = await modeButton.getAttribute('aria-label')
      await modeButton.click()
      await page.waitForFunction((label) => document.querySelector('button[aria-label="Light"], button[aria-label="Dark"], button[aria-label="System"]')?.getAttribute('aria-label') !== label, before)
    }
    assert.equal(await modeButton.getAttribute('aria-label'), 'Dark')
    assert.ok(await page.evaluate(() => document.documentElement.classList.contains('dark')))
    await context.close()
  })

  for (const width of [800, 1366]) {
    it(`at ${width} px the goals cards line up with the tab's heading, as the profile's do`, async () => {
      const { context, page } = await openCrowdedHome(suite, width)
      for (const [path, firstCard] of [['/settings', 'Personal information'], ['/settings/goals', 'Hour targets']]) {
        await page.goto(path)
        const heading = page.getByRole('heading', { level: 2 })
        const card = page.locator(`[aria-label="${firstCard}"]`)
        await card.waitFor()
        const [headingBox, cardBox] = [(await heading.boundingBox())!, (await card.boundingBox())!]
        assert.ok(Math.abs(cardBox.x - headingBox.x) < 1, `${path}: card at ${cardBox.x}, heading at ${headingBox.x}`)
        assert.ok(Math.abs(cardBox.width - headingBox.width) < 1, `${path}: card ${cardBox.width} wide, heading ${headingBox.width}`)
      }
      await context.close()
    })
  }
})
