// An edit whose save failed outlives a reload of the page: the bar shows the typed text, "Not saved", and
// "Save again" stores it; the next reload shows the stored text with no mark.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { password, todayAt } from './timer-fixture.ts'

const suite = browserSuite()

interface Seeded {
  users: Array<{ token: string; workspaceId: string }>
}

/** Waits until the bar's description is exactly `text` (a stale value never satisfies it). */
async function barShows(page: Page, text: string): Promise<void> {
  await page.waitForFunction((expected) => document.querySelector<HTMLInputElement>('[data-testid="timer-description"]')?.value === expected, text)
}

describe('an unsaved edit of the running timer', () => {
  it('comes back after a reload, marked "Not saved", and "Save again" stores it', async () => {
    const email = uniqueEmail('unsaved')
    const seeded = await suite.seed<Seeded>({
      users: [{ email, name: 'Unsaved', password }],
      entries: [{ email, description: 'Landing page', startTime: todayAt(0, 5), endTime: null }],
    })
    const user = seeded.users[0]!
    const current = async () => {
      const response = await fetch(`${suite.service().origin}/api/time-entries/current`, { headers: { authorization: `Bearer ${user.token}` } })
      return (await response.json()) as { id: string; description: string }
    }
    const running = await current()
    const { context, page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL(`${suite.service().origin}/`)
    await barShows(page, 'Landing page')

    await suite.service().control('fail', { method: 'PUT', path: `/api/time-entries/${running.id}`, status: 503, message: 'Service unavailable' })
    const field = page.getByTestId('timer-description')
    await field.fill('Landing page copy')
    await field.press('Tab')
    await page.getByTestId('timer-unsaved').waitFor()

    await page.reload()
    await barShows(page, 'Landing page copy')
    assert.equal(await page.getByTestId('timer-unsaved').getAttribute('title'), 'Not saved: Service unavailable')
    assert.equal((await current()).description, 'Landing page')

    await page.getByTestId('timer-save-again').click()
    await page.getByTestId('timer-unsaved').waitFor({ state: 'detached' })
    assert.equal((await current()).description, 'Landing page copy')

    await page.reload()
    await barShows(page, 'Landing page copy')
    await page.getByTestId('entry-list').waitFor()
    assert.equal(await page.getByTestId('timer-unsaved').count(), 0)
    await context.close()
  })
})
