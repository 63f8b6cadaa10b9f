import assert from 'node:assert/strict'
import { before, describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'

// A Wednesday afternoon; service and page share this clock.
const now = new Date('2026-03-11T15:00:00.000Z')
const password = 'password-123'

interface Seeded {
  users: { token: string }[]
  entries: { id: string }[]
}

describe('the calendar plans and resizes blocks', () => {
  const suite = browserSuite()
  before(() => suite.service().control('clock', { now: now.toISOString() }))

  async function seedUser(entries: Record<string, unknown>[] = []) {
    const email = uniqueEmail('calendar')
    const answer = await suite.seed<Seeded>({
      users: [{ email, name: 'Cal Endar', password }],
      projects: [{ email, name: 'Acme Website', color: '#3b82f6' }],
      entries: entries.map((entry) => ({ email, ...entry })),
    })
    return { email, token: answer.users[0]!.token, entryIds: answer.entries.map((e) => e.id) }
  }

  async function api<T>(token: string, path: string, init: { method?: string; body?: unknown } = {}): Promise<T> {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method: init.method ?? 'GET',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: init.body === undefined ? undefined : JSON.stringify(init.body),
    })
    assert.ok(response.ok, `${path}: ${response.status}`)
    return (await response.json()) as T
  }

  async function openCalendar(email: string): Promise<Page> {
    const { context, page } = await suite.open()
    await context.clock.setFixedTime(now)
    await signIn(page, email, password)
    await page.waitForURL(`${suite.service().origin}/`)
    await page.goto('/calendar')
    await page.getByTestId('month-grid').waitFor()
    return page
  }

  async function showWeek(page: Page) {
    await page.getByRole('button', { name: /^week$/i }).click()
    await page.getByTestId('grid-column').first().waitFor()
  }

  /** Drags a block's edge strip by `dy` pixels with the mouse. */
  async function dragEdge(page: Page, block: string, edge: 'top' | 'bottom', dy: number) {
    const strip = page.locator(`[data-block="${block}"] [data-edge="${edge}"]`)
    const box = (await strip.boundingBox())!
    const x = box.x + box.width / 2
    const y = box.y + box.height / 2
    await page.mouse.move(x, y)
    await page.mouse.down()
    await page.mouse.move(x, y + dy / 2)
    await page.mouse.move(x, y + dy)
    await page.mouse.up()
  }

  /** Reads the service until the answer shows the change (the save follows the release asynchronously). */
  async function waitFor<T>(read: () => Promise<T>, done: (value: T) => boolean): Promise<T> {
    const deadline = performance.now() + 15_000
    for (;;) {
      const value = await read()
      if (done(value) || performance.now() > deadline) return value
      await new Promise((resolve) => setTimeout(resolve, 100))
    }
  }

  it('plans a block in the month view, shows it dashed in the week and moves only its end when its bottom edge is dragged', async () => {
    const { email, token } = await seedUser()
    const page = await openCalendar(email)

    await page.getByRole('button', { name: 'Plan' }).click()
    await page.getByPlaceholder('What are you planning to work on?').fill('Design review')
    await page.getByRole('button', { name: 'Create' }).click()
    await page.locator('[data-date="2026-03-11"] [data-planned]').waitFor()

    await showWeek(page)
    const planned = await api<{ entries: { id: string; startTime: string; endTime: string }[] }>(token, '/api/scheduled-entries')
    assert.deepEqual(planned.entries.map((e) => [e.startTime, e.endTime]), [['2026-03-11T09:00:00.000Z', '2026-03-11T10:00:00.000Z']])
    const block = `scheduled:${planned.entries[0]!.id}`
    assert.equal(await page.locator(`[data-block="${block}"]`).evaluate((el) => getComputedStyle(el).borderTopStyle), 'dashed')

    // Let go a little below the snapped edge, over free time: the click that ends the drag opens nothing.
    await dragEdge(page, block, 'bottom', 36)
    const after = await waitFor(
      () => api<{ entries: { startTime: string; endTime: string }[] }>(token, '/api/scheduled-entries'),
      (answer) => answer.entries[0]!.endTime !== '2026-03-11T10:00:00.000Z',
    )
    assert.deepEqual(after.entries.map((e) => [e.startTime, e.endTime]), [['2026-03-11T09:00:00.000Z', '2026-03-11T10:30:00.000Z']])
    assert.equal(await page.getByRole('dialog', { name: 'Planned block' }).count(), 0)
  })

  it("drags a tracked 10-minute entry's top edge without touching its end or its seconds", async () => {
    const { email, token, entryIds } = await seedUser([
      { description: 'Standup', projectName: 'Acme Website', startTime: '2026-03-11T09:00:07.000Z', endTime: '2026-03-11T09:10:07.000Z' },
    ])
    const page = await openCalendar(email)
    await showWeek(page)

    await dragEdge(page, `actual:${entryIds[0]}`, 'top', -16)
    type Entries = { entries: { startTime: string; endTime: string; duration: number }[] }
    const after = await waitFor(
      () => api<Entries>(token, '/api/time-entries'),
      (answer) => answer.entries[0]!.startTime !== '2026-03-11T09:00:07.000Z',
    )
    assert.deepEqual(after.entries.map((e) => [e.startTime, e.endTime, e.duration]), [['2026-03-11T08:45:00.000Z', '2026-03-11T09:10:07.000Z', 1507]])
  })

  it('starts a timer from a planned block and goes home', async () => {
    const { email, token } = await seedUser()
    await api(token, '/api/scheduled-entries', {
      method: 'POST',
      body: { description: 'Planned writing', projectId: null, startTime: '2026-03-11T11:00:00.000Z', endTime: '2026-03-11T12:00:00.000Z' },
    })
    const page = await openCalendar(email)
    await showWeek(page)

    await page.locator('[data-block^="scheduled:"]').click()
    await page.getByRole('dialog', { name: 'Planned block' }).getByRole('button', { name: 'Start timer' }).click()
    await page.waitForURL(`${suite.service().origin}/`)
    const current = await api<{ description: string; endTime: string | null }>(token, '/api/time-entries/current')
    assert.deepEqual([current.description, current.endTime], ['Planned writing', null])
    assert.equal(await page.getByTestId('timer-description').inputValue(), 'Planned writing')
  })

  it('a slow "Next" in the day view shows the placeholder, never the previous day to drag; the new day resizes on its own date', async () => {
    const { email, token, entryIds } = await seedUser([
      { description: 'Wednesday', startTime: '2026-03-11T09:00:00.000Z', endTime: '2026-03-11T10:00:00.000Z' },
      { description: 'Thursday', startTime: '2026-03-12T09:00:00.000Z', endTime: '2026-03-12T10:00:00.000Z' },
    ])
    const page = await openCalendar(email)
    await page.getByRole('button', { name: /^day$/i }).click()
    await page.locator(`[data-block="actual:${entryIds[0]}"]`).waitFor()

    const entryReads = await holdRequests(page, 'GET', '/api/time-entries')
    await page.getByRole('button', { name: 'Next' }).click()
    await entryReads.arrived
    await waitForText(page.getByTestId('period-label'), 'Thu, Mar 12, 2026')
    assert.equal(await page.locator('[data-block]').count(), 0)
    assert.equal(await page.getByTestId('grid-column').count(), 0)
    await entryReads.release()

    await page.locator(`[data-block="actual:${entryIds[1]}"]`).waitFor()
    assert.equal(await page.locator(`[data-block="actual:${entryIds[0]}"]`).count(), 0)
    await dragEdge(page, `actual:${entryIds[1]}`, 'bottom', 32)
    type Entries = { entries: { description: string; startTime: string; endTime: string }[] }
    const after = await waitFor(
      () => api<Entries>(token, '/api/time-entries'),
      (answer) => answer.entries.some((e) => e.endTime === '2026-03-12T10:30:00.000Z'),
    )
    assert.deepEqual(after.entries.map((e) => [e.description, e.startTime, e.endTime]).sort(), [
      ['Thursday', '2026-03-12T09:00:00.000Z', '2026-03-12T10:30:00.000Z'],
      ['Wednesday', '2026-03-11T09:00:00.000Z', '2026-03-11T10:00:00.000Z'],
    ])
  })
})
