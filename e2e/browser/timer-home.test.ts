import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { browserSuite } from '../support/suite.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { openTimerHome, rowByDescription, rowDescriptions } from './timer-fixture.ts'

describe('the home page tracks time', () => {
  const suite = browserSuite()

  it('starts a timer from the bar, stops it and lists the new entry', async () => {
    const { context, page } = await openTimerHome(suite)

    await page.getByTestId('timer-description').fill('Write release notes')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await page.getByTestId('timer-elapsed').filter({ hasNotText: '00:00:00' }).waitFor()
    // The browser asks for less motion: nothing moves, neither the running timer's pulses (endless otherwise)
    // nor the button's transition; each ends at once.
    const moving = await page.evaluate(() =>
      document.getAnimations().filter((a) => Number(a.effect?.getComputedTiming().endTime) > 1).map((a) => (a as CSSAnimation).animationName ?? 'a transition'),
    )
    assert.deepEqual(moving, [])
    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Stop timer' }).click()

    await toasts.shown('Timer stopped')
    await page.getByRole('button', { name: 'Start timer' }).waitFor()
    assert.equal(await page.getByTestId('timer-description').inputValue(), '')
    await page.waitForFunction(() =>
      [...document.querySelectorAll<HTMLInputElement>('[data-testid="entry-description"]')].some((i) => i.value === 'Write release notes'),
    )
    await context.close()
  })

  it('keeps the typed description when the start fails, and starts on the next try', async () => {
    const { context, page } = await openTimerHome(suite)

    await page.getByTestId('timer-description').fill('Survives a failure')
    await suite.service().control('fail', { method: 'POST', path: '/api/time-entries/start', status: 503 })
    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Start timer' }).click()
    await toasts.shown('Something went wrong')
    assert.equal(await page.getByTestId('timer-description').inputValue(), 'Survives a failure')

    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    assert.equal(await page.getByTestId('timer-description').inputValue(), 'Survives a failure')
    await context.close()
  })

  it('saves an edited description and start time, which a reload shows', async () => {
    const { context, page } = await openTimerHome(suite)

    const row = await rowByDescription(page, 'Wireframes')
    await row.getByTestId('entry-description').fill('Wireframes v2')
    const toasts = await toastsFromNow(page)
    await row.getByTestId('entry-description').press('Enter')
    await toasts.shown('Entry updated')

    const edited = await rowByDescription(page, 'Wireframes v2')
    await edited.getByTestId('entry-start-time').fill('0002')
    await edited.getByTestId('entry-start-time').press('Enter')
    await page.waitForFunction(() => {
      const rows = [...document.querySelectorAll('[data-testid="entry-row"]')]
      const row = rows.find((r) => r.querySelector<HTMLInputElement>('[data-testid="entry-description"]')?.value === 'Wireframes v2')
      return row?.querySelector<HTMLInputElement>('[data-testid="entry-duration"]')?.value === '00:03:00'
    })

    await page.reload()
    await page.getByTestId('entry-list').waitFor()
    assert.ok((await rowDescriptions(page)).includes('Wireframes v2'))
    const reloaded = await rowByDescription(page, 'Wireframes v2')
    assert.equal(await reloaded.getByTestId('entry-start-time').inputValue(), '00:02')
    assert.equal(await reloaded.getByTestId('entry-duration').inputValue(), '00:03:00')
    await context.close()
  })

  it('refuses an end before the start and sends nothing', async () => {
    const { context, page } = await openTimerHome(suite)
    let writes = 0
    page.on('request', (request) => {
      if (request.method() === 'PUT') writes += 1
    })

    const row = await rowByDescription(page, 'Wireframes')
    await row.getByTestId('entry-end-time').fill('0000')
    await row.getByTestId('entry-end-time').press('Enter')
    await page.getByText('End time must be after the start time').waitFor()
    assert.equal(await row.getByTestId('entry-end-time').inputValue(), '00:05')
    assert.equal(writes, 0)
    await context.close()
  })

  it('merges equal entries, and deletes a whole group after confirmation', async () => {
    const { context, page } = await openTimerHome(suite)

    const group = page.getByTestId('entry-group-row')
    assert.equal((await group.getByTestId('entry-group-count').textContent())?.trim(), '2x')
    await group.getByRole('button', { name: 'Delete these entries' }).click()
    await page.getByRole('dialog', { name: 'Delete entries' }).waitFor()
    const toasts = await toastsFromNow(page)
    await page.getByTestId('confirm-delete').click()
    await toasts.shown('2 entries deleted')
    await group.waitFor({ state: 'detached' })

    await page.reload()
    await page.getByTestId('entry-list').waitFor()
    assert.deepEqual(await rowDescriptions(page), ['Wireframes'])
    await context.close()
  })
})
