// What must not go wrong while editing what is tracked: partial dates saved, double copies and starts, a
// page left empty, typing lost in a reload, a row's save that sends the timer bar's fields again.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { AppPage } from '../support/browser.ts'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { entryWrites, guardSteps } from './timer-guards-fixture.ts'
import { rowByDescription, todayAt } from './timer-fixture.ts'

const suite = browserSuite()
const { openWith } = guardSteps(suite)

describe('tracking stays sound', () => {
  it('typing a date digit by digit saves once, the final date', async () => {
    const { context, page } = await openWith([{ description: 'Dated', startTime: todayAt(0, 0), endTime: todayAt(0, 30) }])
    const writes = entryWrites(page)
    const row = await rowByDescription(page, 'Dated')
    await row.getByRole('button', { name: 'Edit date' }).click()
    const startDate = page.getByLabel('Start date')
    await startDate.focus()
    // The year is the last part of the field: type it over, one digit at a time.
    await page.keyboard.press('ArrowRight')
    await page.keyboard.press('ArrowRight')
    for (const digit of '2025') await page.keyboard.press(digit)
    assert.deepEqual(writes, [])
    const toasts = await toastsFromNow(page)
    await page.keyboard.press('Enter')
    await toasts.shown('Entry updated')
    assert.equal(writes.length, 1)
    assert.match(String(writes[0]!.body.startTime), /^2025-/)
    await context.close()
  })

  it('a double click on Duplicate makes one copy with one toast', async () => {
    const { context, page, api } = await openWith([{ description: 'Copied', startTime: todayAt(0, 0), endTime: todayAt(0, 30) }])
    const writes = entryWrites(page)
    // The first copy is held in flight until the second click has landed.
    const copies = await holdRequests(page, 'POST', '/api/time-entries')
    const row = await rowByDescription(page, 'Copied')
    const toasts = await toastsFromNow(page)
    await row.getByTestId('entry-duplicate').dblclick()
    await copies.arrived
    await copies.release()
    await toasts.shown('Entry duplicated')
    assert.deepEqual(
      writes.map((write) => write.method),
      ['POST'],
    )
    assert.equal((await toasts.seen()).filter((toast) => toast.title === 'Entry duplicated').length, 1)
    const stored = await api<{ entries: Array<{ description: string }> }>('GET', '/api/time-entries')
    assert.deepEqual(
      stored.entries.map((entry) => entry.description),
      ['Copied', 'Copied'],
    )
    await context.close()
  })

  it('a double Ctrl+Enter starts one timer and shows no error', async () => {
    const { context, page } = await openWith([])
    const writes = entryWrites(page)
    // The start is answered only once both presses are made: a second press after the answer would rightly
    // stop the timer, and on a busy machine a press can take longer than any fixed delay.
    const starts = await holdRequests(page, 'POST', '/api/time-entries/start')
    await page.getByTestId('timer-description').fill('Only once')
    const toasts = await toastsFromNow(page)
    await page.getByTestId('timer-description').press('Control+Enter')
    await page.getByTestId('timer-description').press('Control+Enter')
    await starts.release()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    assert.equal(writes.filter((w) => w.method === 'POST').length, 1)
    const titles = (await toasts.seen()).map((toast) => toast.title)
    for (const error of ['A timer is already running', 'Something went wrong']) assert.equal(titles.includes(error), false, error)
    await context.close()
  })

  it('deleting the only entry of the last page shows the page before it', async () => {
    const entries = Array.from({ length: 51 }, (_, i) => ({
      description: i === 50 ? 'Oldest' : `Entry ${i}`,
      startTime: todayAt(0, 50 - i),
      endTime: todayAt(0, 51 - i),
    }))
    const { context, page } = await openWith(entries)
    await page.getByTestId('page-switcher').getByRole('button', { name: '2', exact: true }).click()
    const row = await rowByDescription(page, 'Oldest')
    await row.getByRole('button', { name: 'Delete this entry' }).click()
    const toasts = await toastsFromNow(page)
    await page.getByTestId('confirm-delete').click()
    await toasts.shown('Entry deleted')
    await rowByDescription(page, 'Entry 0')
    assert.equal(await page.getByTestId('entry-row').count(), 50)
    await context.close()
  })

  it('text typed in a row survives a reload from the stream that merges it into a group', async () => {
    const { context, page, api } = await openWith([
      { description: 'Review', startTime: todayAt(0, 30), endTime: todayAt(0, 40) },
      { description: 'Plan', startTime: todayAt(0, 10), endTime: todayAt(0, 20) },
    ])
    const plan = (await api<{ entries: Array<{ id: string; description: string }> }>('GET', '/api/time-entries')).entries.find(
      (e) => e.description === 'Plan',
    )!
    const row = await rowByDescription(page, 'Review')
    await row.getByTestId('entry-description').fill('Review of the draft')

    // Another device renames the other entry: the stream reloads the list, which merges the two.
    await api('PUT', `/api/time-entries/${plan.id}`, { description: 'Review' })
    await page.getByTestId('entry-group-row').waitFor()
    const merged = page.getByTestId('entry-group-row').getByTestId('entry-description')
    assert.equal(await merged.inputValue(), 'Review of the draft')
    assert.equal(await merged.evaluate((input) => input === document.activeElement), true)
    await context.close()
  })

  it("a row edit after a save from the timer bar sends only the row's field: the bar's description stays", async () => {
    // The running entry began 20 minutes ago; its row moves the start 5 minutes later, on the same day.
    const started = new Date(Math.floor((Date.now() - 20 * 60_000) / 60_000) * 60_000)
    const typed = new Date(started.getTime() + 5 * 60_000)
    const hhmm = typed.toISOString().slice(11, 16)
    const expectedStart = `${started.toISOString().slice(0, 11)}${hhmm}:00.000Z`
    // The page's event stream never opens: nothing reloads the list after the bar's save.
    const holdStream = ({ page }: AppPage) => page.route('**/api/time-entries/stream**', () => undefined)
    const { context, page, api } = await openWith([{ description: 'Draft notes', startTime: started.toISOString(), endTime: null }], holdStream)
    const row = await rowByDescription(page, 'Draft notes')

    const bar = page.getByTestId('timer-description')
    await page.waitForFunction(() => (document.querySelector('[data-testid="timer-description"]') as HTMLInputElement | null)?.value === 'Draft notes')
    const barSave = page.waitForResponse((answer) => answer.request().method() === 'PUT' && answer.ok())
    await bar.fill('Release notes')
    await bar.press('Tab')
    await barSave

    const rowSave = page.waitForResponse((answer) => answer.request().method() === 'PUT' && answer.ok())
    await row.getByTestId('entry-start-time').fill(hhmm.replace(':', ''))
    await row.getByTestId('entry-start-time').press('Enter')
    const sent = (await rowSave).request().postDataJSON() as Record<string, unknown>
    assert.deepEqual(Object.keys(sent), ['startTime'])

    const running = await api<{ description: string; startTime: string }>('GET', '/api/time-entries/current')
    assert.deepEqual([running.description, running.startTime], ['Release notes', expectedStart])
    await context.close()
  })
})
