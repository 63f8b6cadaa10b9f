// An edit whose save failed outlives a reload of the page: the bar shows the typed text, "Not saved", and
// "Save again" stores it; the next reload shows the stored text with no mark. Saves of the running entry
// go one at a time, in the order made, and Stop waits for them; a save that fails never keeps the clock running.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { holdRequests } from '../support/held-requests.ts'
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

interface Entry {
  id: string
  description: string
  endTime: string | null
}

/** The user's running entry and their entries, as the service holds them. */
function serviceOf(token: string) {
  const get = async <T>(path: string) => (await (await fetch(`${suite.service().origin}${path}`, { headers: { authorization: `Bearer ${token}` } })).json()) as T
  return {
    current: () => get<Entry | null>('/api/time-entries/current'),
    entry: async (id: string) => (await get<{ entries: Entry[] }>('/api/time-entries?limit=50')).entries.find((entry) => entry.id === id),
  }
}

/** A signed-in user on the home page, their timer running as "base". */
async function runningBase(name: string) {
  const email = uniqueEmail(name)
  const seeded = await suite.seed<Seeded>({
    users: [{ email, name: 'Lines', password }],
    entries: [{ email, description: 'base', startTime: todayAt(0, 5), endTime: null }],
  })
  const service = serviceOf(seeded.users[0]!.token)
  const running = (await service.current())!
  const { context, page } = await suite.open()
  await signIn(page, email, password)
  await page.waitForURL(`${suite.service().origin}/`)
  await barShows(page, 'base')
  return { service, running, context, page }
}

describe('the running entry\'s saves and Stop', () => {
  it('a slow save, then a second edit and Stop: the service ends with the last text, the timer stopped', async () => {
    const { service, running, context, page } = await runningBase('slow')
    // The first save is held until the second edit and Stop are made.
    const saves = await holdRequests(page, 'PUT', `/api/time-entries/${running.id}`)
    // Both saves answered, the slow one too, before the service is asked what it holds.
    const bothSavesAnswered = new Promise<void>((resolve) => {
      let answered = 0
      page.on('response', (response) => {
        if (response.request().method() === 'PUT' && response.url().endsWith(`/api/time-entries/${running.id}`) && ++answered === 2) resolve()
      })
    })
    const field = page.getByTestId('timer-description')
    await field.fill('base A')
    await field.press('Tab')
    await saves.arrived
    await field.fill('base A B')
    await page.getByTestId('timer-toggle').click()
    await saves.release()
    await page.locator('[data-testid="timer-toggle"][aria-label="Start timer"]').waitFor()
    await bothSavesAnswered
    assert.equal(await service.current(), null)
    assert.equal((await service.entry(running.id))!.description, 'base A B')
    assert.notEqual((await service.entry(running.id))!.endTime, null)
    await context.close()
  })

  it('a save that fails at Stop: the clock stops all the same, and the text is not lost', async () => {
    const { service, running, context, page } = await runningBase('failing')
    // Leaving the field saves, and so does the Stop: both fail.
    await suite.service().control('fail', { method: 'PUT', path: `/api/time-entries/${running.id}`, status: 503, message: 'Service unavailable', count: 5 })
    await page.getByTestId('timer-description').fill('base typed')
    await page.getByTestId('timer-toggle').click()
    await page.locator('[data-testid="timer-toggle"][aria-label="Start timer"]').waitFor()
    assert.equal(await service.current(), null)
    assert.equal((await service.entry(running.id))!.description, 'base')
    // Kept in the stopped entry's draft in this browser's storage, for its row.
    const kept = await page.evaluate((id) => Object.keys(localStorage).filter((key) => key.startsWith('larkwheel-draft:') && key.endsWith(`:entry:${id}`)).map((key) => localStorage.getItem(key)), running.id)
    assert.equal(kept.length, 1)
    assert.match(kept[0]!, /"value":"base typed"/)
    await context.close()
  })
})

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
