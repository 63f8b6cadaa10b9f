// Kept edits in a real browser: text typed and never sent comes back after a reload marked "Not saved" (or
// stored), never as if stored; two tabs typing into one field hear one storage event per keystroke of the
// other, never an echo; and two tabs' saves of one entry land in the order made.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { BrowserContext, Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { password, todayAt } from './timer-fixture.ts'

const suite = browserSuite()

interface Seeded {
  users: Array<{ token: string }>
}

async function barShows(page: Page, text: string): Promise<void> {
  await page.waitForFunction((expected) => document.querySelector<HTMLInputElement>('[data-testid="timer-description"]')?.value === expected, text)
}

/** A signed-in user on the home page, their timer running as "base". */
async function runningBase(name: string) {
  const email = uniqueEmail(name)
  const seeded = await suite.seed<Seeded>({
    users: [{ email, name: 'Kept', password }],
    entries: [{ email, description: 'base', startTime: todayAt(0, 5), endTime: null }],
  })
  const token = seeded.users[0]!.token
  const current = async () =>
    (await (await fetch(`${suite.service().origin}/api/time-entries/current`, { headers: { authorization: `Bearer ${token}` } })).json()) as { id: string; description: string }
  const running = await current()
  const { context, page } = await suite.open()
  await signIn(page, email, password)
  await page.waitForURL(`${suite.service().origin}/`)
  await barShows(page, 'base')
  return { current, running, context, page }
}

/** Another tab of the same browser profile, on the home page. */
async function secondTab(context: BrowserContext, text: string): Promise<Page> {
  const page = await context.newPage()
  await page.goto(`${suite.service().origin}/`)
  await barShows(page, text)
  return page
}

describe('a kept edit', () => {
  it('typed and never sent, back after a reload: marked "Not saved" until "Save again" stores it, or stored', async () => {
    const { current, context, page } = await runningBase('never-sent')
    await page.getByTestId('timer-description').fill('typed, never left')
    await page.reload()
    await barShows(page, 'typed, never left')
    await page.getByTestId('entry-list').waitFor()
    if ((await current()).description !== 'typed, never left') {
      assert.equal(await page.getByTestId('timer-unsaved').getAttribute('title'), 'Not saved')
      await page.getByTestId('timer-save-again').click()
      await page.getByTestId('timer-unsaved').waitFor({ state: 'detached' })
    }
    assert.equal((await current()).description, 'typed, never left')
    assert.equal(await page.getByTestId('timer-unsaved').count(), 0)
    await context.close()
  })
})

describe('two tabs of one profile', () => {
  it('typing into one field: each hears one storage event per keystroke of the other, never an echo', async () => {
    const { context, page: first } = await runningBase('two-tabs')
    const second = await secondTab(context, 'base')
    const count = (page: Page) => page.evaluate(() => (window as unknown as { heard: number }).heard)
    for (const page of [first, second]) await page.evaluate(() => window.addEventListener('storage', (event) => event.key?.startsWith('larkwheel-draft:') && ((window as unknown as { heard: number }).heard += 1)))
    for (const page of [first, second]) await page.evaluate(() => ((window as unknown as { heard: number }).heard = 0))
    const keystrokes = 12
    for (let i = 0; i < keystrokes; i += 1) {
      await first.getByTestId('timer-description').press('a')
      await second.getByTestId('timer-description').press('b')
    }
    // A last write from each tab, heard by the other: every event sent before it has been delivered by then.
    for (const [from, to] of [[first, second], [second, first]] as const) {
      const before = await count(to)
      await from.getByTestId('timer-description').press('c')
      await to.waitForFunction((n) => (window as unknown as { heard: number }).heard > n, before)
    }
    const heard = [await count(first), await count(second)]
    assert.ok(heard.every((n) => n <= keystrokes + 1), `events heard: ${heard.join(', ')} for ${keystrokes + 1} keystrokes a tab`)
    await context.close()
  })

  it('saving one entry: the later save lands last, though the earlier one is slow', async () => {
    const { current, running, context, page: first } = await runningBase('two-saves')
    const second = await secondTab(context, 'base')
    const slow = await holdRequests(first, 'PUT', `/api/time-entries/${running.id}`)
    await first.getByTestId('timer-description').fill('from the first tab')
    await first.getByTestId('timer-description').press('Tab')
    await slow.arrived
    await second.getByTestId('timer-description').fill('from the second tab, later')
    // The second tab's save has been asked for: it waits for its turn, or (without one) it is sent.
    const lineKey = `entry:${running.id}`
    await Promise.race([
      second.waitForRequest((request) => request.method() === 'PUT' && request.url().endsWith(`/api/time-entries/${running.id}`)),
      second.getByTestId('timer-description').press('Tab').then(() =>
        second.waitForFunction(async (key) => (await navigator.locks.query()).pending?.some((lock) => lock.name?.endsWith(key)), lineKey),
      ),
    ])
    const answered = second.waitForResponse((response) => response.request().method() === 'PUT' && response.url().endsWith(`/api/time-entries/${running.id}`))
    await slow.release()
    await answered
    assert.equal((await current()).description, 'from the second tab, later')
    await context.close()
  })
})
