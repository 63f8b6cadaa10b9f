import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { browserSuite } from '../support/suite.ts'
import { openHome, seedTimerUser, waitForStreams } from './timer-fixture.ts'

// Two windows of one user follow each other through the event stream: while it is open nothing else
// makes a window read the timer again (the poll runs only while the stream is down), so a window that
// follows at all follows through the stream.

describe('two windows of one user stay in step', () => {
  const suite = browserSuite()

  /** Two windows of one timer user on the home page, both streams open before anything happens. */
  async function twoWindowsOfOneUser() {
    const email = await seedTimerUser(suite.service())
    const windows = [await suite.open(), await suite.open()] as const
    for (const { page } of windows) await openHome(page, suite.service().origin, email)
    await waitForStreams(suite.service(), 2)
    return windows
  }

  it('shows a start in the other window and reloads its list after a stop', async () => {
    const [first, second] = await twoWindowsOfOneUser()

    await first.page.getByTestId('timer-description').fill('Pairing session')
    await first.page.getByRole('button', { name: 'Start timer' }).click()
    await second.page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await second.page.waitForFunction(
      () => (document.querySelector('[data-testid="timer-description"]') as HTMLInputElement).value === 'Pairing session',
    )

    await first.page.getByRole('button', { name: 'Stop timer' }).click()
    await second.page.getByRole('button', { name: 'Start timer' }).waitFor()
    await second.page.waitForFunction(
      () => [...document.querySelectorAll<HTMLInputElement>('[data-testid="entry-description"]')].some((i) => i.value === 'Pairing session'),
    )
    assert.equal(await second.page.getByTestId('timer-description').inputValue(), '')
    await first.context.close()
    await second.context.close()
  })

  it('shows a stop made in one window while the other saves the running entry slowly', async () => {
    const [first, second] = await twoWindowsOfOneUser()
    await first.page.getByRole('button', { name: 'Start timer' }).click()
    await second.page.getByRole('button', { name: 'Stop timer' }).waitFor()

    // The first window's save of the description is held by the service while the second stops the timer.
    await suite.service().control('delay', { ms: 4000, path: '/api/time-entries/', method: 'PUT' })
    await first.page.getByTestId('timer-description').fill('Slow notes')
    await first.page.getByTestId('timer-description').press('Tab')
    await second.page.getByRole('button', { name: 'Stop timer' }).click()
    await second.page.getByRole('button', { name: 'Start timer' }).waitFor()
    await first.page.getByRole('button', { name: 'Start timer' }).waitFor()
    // The edit is stored in the stopped entry, which both lists show.
    for (const { page } of [first, second]) {
      await page.waitForFunction(() => [...document.querySelectorAll<HTMLInputElement>('[data-testid="entry-description"]')].some((i) => i.value === 'Slow notes'))
    }
    await first.context.close()
    await second.context.close()
  })
})
