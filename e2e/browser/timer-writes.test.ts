// What a stop and a continue write in a real browser: a stop off the home page keeps the running entry as
// it is, also after a refused start from a plan; text typed while a stop is under way goes into the stopped
// entry; and a continue answered after a workspace switch starts in the workspace of the entry it copies.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { password, rowByDescription, todayAt } from './timer-fixture.ts'

const suite = browserSuite()

interface Seeded {
  users: Array<{ token: string; workspaceId: string }>
  workspaces: Array<{ id: string }>
  projects: Array<{ id: string }>
  tags: Array<{ id: string }>
}

interface Entry {
  id: string
  description: string
  projectId: string | null
  workspaceId: string
  endTime: string | null
  timeEntryTags: Array<{ tag: { id: string } }>
}

/** A user with a team "Night Shift", the projects "Acme Website" and "Beta" and the given entries, signed in on the home page. */
async function openWith(entries: Array<{ description: string; startTime: string; endTime: string | null; workspace?: string; projectName?: string; tagNames?: string[] }>) {
  const email = uniqueEmail('writes')
  const seeded = await suite.seed<Seeded>({
    users: [{ email, name: 'Writer', password }],
    workspaces: [{ name: 'Night Shift', owner: email }],
    projects: [
      { email, name: 'Acme Website', color: '#3b82f6' },
      { email, name: 'Beta', color: '#22c55e' },
    ],
    tags: [{ email, name: 'design', color: '#ec4899' }],
    entries: entries.map((entry) => ({ email, ...entry })),
  })
  const app = await suite.open()
  await signIn(app.page, email, password)
  await app.page.waitForURL(`${suite.service().origin}/`)
  await app.page.getByTestId('entry-list').waitFor()
  const user = seeded.users[0]!
  const api = async <T>(path: string, workspace = user.workspaceId, init: { method: string; body: unknown } | null = null): Promise<T> => {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method: init?.method ?? 'GET',
      headers: { authorization: `Bearer ${user.token}`, 'x-workspace-id': workspace, 'content-type': 'application/json' },
      body: init ? JSON.stringify(init.body) : undefined,
    })
    assert.ok(response.ok, `${path}: ${response.status}`)
    return (await response.json()) as T
  }
  return { ...app, api, seeded }
}

/** The writes the page sends to entries, as "METHOD path". */
function entryWrites(page: Page): string[] {
  const writes: string[] = []
  page.on('request', (request) => {
    const url = new URL(request.url())
    if (request.method() !== 'GET' && url.pathname.startsWith('/api/time-entries')) writes.push(`${request.method()} ${url.pathname}`)
  })
  return writes
}

async function switchTo(page: Page, workspace: RegExp): Promise<void> {
  await page.getByTestId('workspace-switcher').click()
  await page.getByRole('menuitem', { name: workspace }).click()
}

describe('timer writes', () => {
  it('s on a freshly loaded page off the home page stops the timer and keeps its description, project and tag', async () => {
    const { context, page, api, seeded } = await openWith([
      { description: 'Landing page', startTime: todayAt(0, 5), endTime: null, projectName: 'Acme Website', tagNames: ['design'] },
      { description: 'Earlier', startTime: todayAt(0, 0), endTime: todayAt(0, 4) },
    ])
    const running = await api<Entry>('/api/time-entries/current')
    await page.goto('/dashboard')
    await page.getByTestId('running-time').waitFor()
    const writes = entryWrites(page)

    await page.keyboard.press('s')
    await page.getByTestId('top-bar-start').waitFor()

    assert.deepEqual(writes, ['POST /api/time-entries/stop'])
    const { entries } = await api<{ entries: Entry[] }>('/api/time-entries')
    const stopped = entries.find((entry) => entry.id === running.id)!
    assert.notEqual(stopped.endTime, null)
    assert.deepEqual(
      [stopped.description, stopped.projectId, stopped.timeEntryTags.map((t) => t.tag.id)],
      ['Landing page', seeded.projects[0]!.id, [seeded.tags[0]!.id]],
    )
    await context.close()
  })

  it('a planned block\'s refused "Start timer", then s on the calendar, stops the running entry as it was', async () => {
    const { context, page, api, seeded } = await openWith([
      { description: 'Running original', startTime: todayAt(0, 5), endTime: null, projectName: 'Acme Website' },
    ])
    const [alpha, beta] = seeded.projects.map((project) => project.id)
    const running = await api<Entry>('/api/time-entries/current')
    await api('/api/scheduled-entries', undefined, {
      method: 'POST',
      body: { description: 'PLAN TEXT', projectId: beta, startTime: todayAt(12, 0), endTime: todayAt(13, 0) },
    })
    await page.goto('/calendar')
    await page.getByRole('button', { name: /^week$/i }).click()
    const writes = entryWrites(page)

    await page.locator('[data-block^="scheduled:"]').click()
    const popover = page.getByRole('dialog', { name: 'Planned block' })
    await popover.getByRole('button', { name: 'Start timer' }).click()
    await popover.getByText('A timer is already running', { exact: true }).waitFor()
    await page.keyboard.press('Escape')
    await popover.waitFor({ state: 'detached' })
    await page.keyboard.press('s')
    await page.getByTestId('top-bar-start').waitFor()

    assert.deepEqual(writes, ['POST /api/time-entries/start', 'POST /api/time-entries/stop'])
    const { entries } = await api<{ entries: Entry[] }>('/api/time-entries')
    const stopped = entries.find((entry) => entry.id === running.id)!
    assert.notEqual(stopped.endTime, null)
    assert.deepEqual([stopped.description, stopped.projectId], ['Running original', alpha])
    assert.notEqual(alpha, beta)
    await context.close()
  })

  it('text typed into the bar while a slow stop is under way goes into the stopped entry, not the next timer', async () => {
    const { context, page, api } = await openWith([{ description: 'Landing page', startTime: todayAt(0, 5), endTime: null }])
    const running = await api<Entry>('/api/time-entries/current')
    const writes = entryWrites(page)
    // The stop is held until the user has typed: its answer then empties the bar for the next timer.
    const stops = await holdRequests(page, 'POST', '/api/time-entries/stop')

    await page.getByRole('button', { name: 'Stop timer' }).click()
    await stops.arrived
    const description = page.getByTestId('timer-description')
    await description.press('End')
    await description.pressSequentially(' LATE')
    await stops.release()
    await page.getByRole('button', { name: 'Start timer' }).waitFor()
    await rowByDescription(page, 'Landing page LATE')

    assert.deepEqual(writes, ['POST /api/time-entries/stop', `PUT /api/time-entries/${running.id}`])
    const { entries } = await api<{ entries: Entry[] }>('/api/time-entries')
    const stopped = entries.find((entry) => entry.id === running.id)!
    assert.deepEqual([stopped.description, stopped.endTime === null], ['Landing page LATE', false])
    assert.equal(await description.inputValue(), '')
    await context.close()
  })

  it('a continue whose stop is answered after a switch starts in the workspace of the entry it copies', async () => {
    const { context, page, api, seeded } = await openWith([
      { description: 'Personal row', startTime: todayAt(0, 0), endTime: todayAt(0, 5) },
      { description: 'Harbour report', startTime: todayAt(0, 10), endTime: todayAt(0, 40), workspace: 'Night Shift' },
      { description: 'Night watch', startTime: todayAt(0, 45), endTime: null, workspace: 'Night Shift' },
    ])
    const teamId = seeded.workspaces[0]!.id
    await switchTo(page, /Night Shift/)
    const row = await rowByDescription(page, 'Harbour report')
    const stops = await holdRequests(page, 'POST', '/api/time-entries/stop')

    const toasts = await toastsFromNow(page)
    await row.getByRole('button', { name: 'Start a timer for this entry' }).click()
    await stops.arrived
    await switchTo(page, /Writer's workspace/)
    await stops.release()
    await toasts.shown('Timer started')

    const started = await api<Entry>('/api/time-entries/current')
    assert.deepEqual([started.description, started.workspaceId], ['Harbour report', teamId])
    await context.close()
  })
})
