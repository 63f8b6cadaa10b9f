// The calendar at the widths the layout must hold: month chips stay in their day, and the now line
// clears block texts.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { password } from './layout-fixture.ts'

/** A Wednesday afternoon, for the calendar's page clock. */
const calendarNow = new Date('2026-03-11T15:00:00.000Z')

/** The elements of `selector` whose box is not inside the box of their closest `container`. */
function outsideTheirBox(page: Page, selector: string, container: string): Promise<string[]> {
  return page.locator(selector).evaluateAll(
    (elements, closest) =>
      elements.flatMap((element) => {
        const inner = element.getBoundingClientRect()
        const outer = element.parentElement!.closest(closest)!.getBoundingClientRect()
        const inside = inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5 && inner.top >= outer.top - 0.5 && inner.bottom <= outer.bottom + 0.5
        return inside ? [] : [`"${element.textContent?.trim()}" ${Math.round(inner.left)}–${Math.round(inner.right)} x ${Math.round(inner.top)}–${Math.round(inner.bottom)}`]
      }),
    container,
  )
}

describe('keyboard and layout', () => {
  const suite = browserSuite()

  async function openCalendar(width: number) {
    const email = uniqueEmail('calendar-layout')
    const seeded = await suite.seed<{ users: { token: string }[]; projects: { id: string }[] }>({
      users: [{ email, name: 'Cal Layout', password }],
      projects: [{ email, name: 'Website', color: '#3b82f6' }, { email, name: 'Internal', color: '#22c55e' }],
      entries: [
        { email, description: 'Landing page', projectName: 'Website', startTime: '2026-03-10T09:00:00Z', endTime: '2026-03-10T11:16:27Z' },
        // Eight minutes, drawn taller than that: the now line at 15:00 falls on its text.
        { email, description: 'Stand-up', projectName: 'Internal', startTime: '2026-03-11T14:50:00Z', endTime: '2026-03-11T14:58:00Z' },
        // Its text starts right at the now line.
        { email, description: 'Release', projectName: 'Website', startTime: '2026-03-13T14:59:00Z', endTime: '2026-03-13T16:00:00Z' },
      ],
    })
    const response = await fetch(`${suite.service().origin}/api/scheduled-entries`, {
      method: 'POST',
      headers: { authorization: `Bearer ${seeded.users[0]!.token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ description: 'Planned work', projectId: seeded.projects[0]!.id, startTime: '2026-03-11T16:00:00Z', endTime: '2026-03-11T17:00:00Z' }),
    })
    assert.ok(response.ok)
    const app = await suite.open()
    await app.context.clock.setFixedTime(calendarNow)
    await app.page.setViewportSize({ width, height: 900 })
    await signIn(app.page, email, password)
    await app.page.waitForURL(`${suite.service().origin}/`)
    await app.page.goto('/calendar')
    await app.page.getByTestId('month-grid').locator('[data-planned]').first().waitFor()
    return app
  }

  for (const width of [800, 1366]) {
    it(`at ${width} px a month chip stays inside its day, also with the button defaults of older engines`, async () => {
      const { context, page } = await openCalendar(width)
      // Chromium 102 and Safari 16 start a button's flex items at its left edge (align-items: flex-start).
      await page.addStyleTag({ content: ':where(button) { align-items: flex-start }' })
      const chips = '[data-testid="month-grid"] > button > span:not([data-testid])'
      assert.ok((await page.locator(chips).count()) >= 3)
      assert.deepEqual(await outsideTheirBox(page, chips, 'button'), [])
      await context.close()
    })

    it(`at ${width} px the now line of the week and the day view runs through no block's text`, async () => {
      const { context, page } = await openCalendar(width)
      for (const view of ['week', 'day']) {
        await page.getByRole('button', { name: new RegExp(`^${view}$`, 'i') }).click()
        await page.getByTestId('now-line').waitFor()
        await page.locator('[data-block] p').first().waitFor()
        const line = (await page.getByTestId('now-line').boundingBox())!
        const crossed = await page.locator('[data-testid="grid-column"]:has([data-testid="now-line"]) [data-block] p').evaluateAll(
          (texts, { top, bottom }) =>
            texts.flatMap((text) => {
              const box = text.getBoundingClientRect()
              return box.bottom > top && box.top < bottom ? [`"${text.textContent?.trim()}" ${box.top}–${box.bottom}`] : []
            }),
          { top: line.y, bottom: line.y + line.height },
        )
        assert.deepEqual(crossed, [], `${view} view, now line at ${line.y}`)
        // Making way, a text stays inside its block.
        assert.deepEqual(await outsideTheirBox(page, '[data-block] p', '[data-block]'), [], `${view} view`)
      }
      await context.close()
    })
  }
})
