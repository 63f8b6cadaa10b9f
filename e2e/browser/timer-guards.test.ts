// What must not go wrong while tracking: partial dates saved, double starts, ghost timers after a
// revoked session, a project lost in a workspace switch, a page left empty, typing lost in a reload,
// another workspace's rows acted on during a switch, a stop that ends a timer started elsewhere.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import type { AppPage } from '../support/browser.ts'
import { browserSuite } from '../support/suite.ts'
import { password, rowByDescription, rowDescriptions } from './timer-fixture.ts'
import { waitForActiveWorkspace } from '../support/text.ts'

const suite = browserSuite()

interface Seeded {
  users: Array<{ email: string; token: string; workspaceId: string }>
  workspaces: Array<{ id: string; name: string }>
}

function todayAt(hours: number, minutes = 0): string {
  const date = new Date()
  date.setUTCHours(hours, minutes, 0, 0)
  return date.toISOString()
}

/**
 * A user with the given entries (and a project "Acme Website" and a team "Night Shift"), signed in on the
 * home page; `prepare` runs on the page before the sign-in.
 */
async function openWith(
  entries: Array<{ description: string; startTime: string; endTime: string | null; workspace?: string }>,
  prepare?: (app: AppPage) => Promise<void>,
) {
  const email = uniqueEmail('guards')
  const seeded = await suite.seed<Seeded>({
    users: [{ email, name: 'Guard Tester', password }],
    workspaces: [{ name: 'Night Shift', owner: email }],
    projects: [{ email, name: 'Acme Website', color: '#3b82f6' }],
    entries: entries.map((entry) => ({ email, ...entry })),
  })
  const app = await suite.open()
  await prepare?.(app)
  await signIn(app.page, email, password)
  await app.page.waitForURL(`${suite.service().origin}/`)
  await app.page.getByTestId(entries.length ? 'entry-list' : 'entry-list-empty').waitFor()
  const user = seeded.users[0]!
  const api = async <T>(method: string, path: string, body?: unknown, workspace = user.workspaceId): Promise<T> => {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method,
      headers: { authorization: `Bearer ${user.token}`, 'content-type': 'application/json', 'x-workspace-id': workspace },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    assert.ok(response.ok, `${method} ${path}: ${response.status}`)
    return (await response.json()) as T
  }
  return { ...app, email, api, teamId: seeded.workspaces[0]!.id }
}

type Listed = { entries: Array<{ id: string; description: string }> }

/** Records the writes the page sends to entries. */
function entryWrites(page: Page): Array<{ method: string; body: Record<string, unknown> }> {
  const writes: Array<{ method: string; body: Record<string, unknown> }> = []
  page.on('request', (request) => {
    if (request.method() === 'GET' || !new URL(request.url()).pathname.startsWith('/api/time-entries')) return
    writes.push({ method: request.method(), body: (request.postDataJSON() as Record<string, unknown>) ?? {} })
  })
  return writes
}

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
    await page.keyboard.press('Enter')
    await page.getByText('Entry updated').waitFor()
    assert.equal(writes.length, 1)
    assert.match(String(writes[0]!.body.startTime), /^2025-/)
    await context.close()
  })

  it('a double click on Duplicate makes one copy with one toast', async () => {
    const { context, page, api } = await openWith([{ description: 'Copied', startTime: todayAt(0, 0), endTime: todayAt(0, 30) }])
    const writes = entryWrites(page)
    // A slow answer keeps the first copy in flight while the second click lands.
    await suite.service().control('delay', { ms: 600, method: 'POST', path: '/api/time-entries' })
    const row = await rowByDescription(page, 'Copied')
    await row.getByTestId('entry-duplicate').dblclick()
    await page.getByText('Entry duplicated').waitFor()
    assert.deepEqual(
      writes.map((write) => write.method),
      ['POST'],
    )
    assert.equal(await page.getByText('Entry duplicated').count(), 1)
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
    await suite.service().control('delay', { method: 'POST', path: '/api/time-entries/start', ms: 600 })
    await page.getByTestId('timer-description').fill('Only once')
    await page.getByTestId('timer-description').press('Control+Enter')
    await page.getByTestId('timer-description').press('Control+Enter')
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    assert.equal(writes.filter((w) => w.method === 'POST').length, 1)
    assert.equal(await page.getByText('A timer is already running').count(), 0)
    assert.equal(await page.getByText('Something went wrong').count(), 0)
    await context.close()
  })

  it('a revoked session sends the window to the sign-in page and stops the ticking', async () => {
    const { context, page, email } = await openWith([])
    await page.getByTestId('timer-description').fill('Revoked')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    await page.waitForFunction(() => /\d\d:\d\d:\d\d/.test(document.title))

    await suite.service().control('revoke', { email })
    // The user comes back to the window: its next request learns that the session is gone.
    await page.evaluate(() => window.dispatchEvent(new Event('focus')))
    await page.waitForURL((url) => url.pathname === '/login')
    await page.waitForFunction(() => !/\d\d:\d\d:\d\d/.test(document.title))
    await page.reload()
    await page.waitForURL((url) => url.pathname === '/login')
    await context.close()
  })

  it('a workspace switch while a timer runs keeps the running entry its project', async () => {
    const { context, page, api } = await openWith([])
    await page.getByTestId('timer-bar').getByTestId('project-menu').click()
    await page.getByRole('menuitem', { name: 'Acme Website' }).click()
    await page.getByTestId('timer-description').fill('Project work')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()
    const running = await api<{ id: string; projectId: string }>('GET', '/api/time-entries/current')
    assert.ok(running.projectId)

    const teamProjects = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/projects')
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: /Night Shift/ }).click()
    await teamProjects
    // Stopping saves the form into the entry first: a project dropped by the switch would go with it.
    await page.getByRole('button', { name: 'Stop timer' }).click()
    await page.getByText('Timer stopped').waitFor()
    const { entries } = await api<{ entries: Array<{ id: string; projectId: string | null }> }>('GET', '/api/time-entries')
    assert.equal(entries.find((e) => e.id === running.id)?.projectId, running.projectId)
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
    await page.getByTestId('confirm-delete').click()
    await page.getByText('Entry deleted').waitFor()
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

  it("a switch while the list loads shows none of the previous workspace's rows, and nothing lands in the new one", async () => {
    const { context, page, api, teamId } = await openWith([
      { description: 'Personal row', startTime: todayAt(0, 10), endTime: todayAt(0, 20) },
      { description: 'Team row', startTime: todayAt(0, 30), endTime: todayAt(0, 40), workspace: 'Night Shift' },
    ])
    await rowByDescription(page, 'Personal row')
    await suite.service().control('delay', { method: 'GET', path: '/api/time-entries', ms: 1500, count: 4 })
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: /Night Shift/ }).click()
    await waitForActiveWorkspace(page, 'Night Shift')
    // The previous workspace's list is gone with the switch: nothing of it can be edited, continued or duplicated.
    assert.equal(await page.getByTestId('entry-row').count(), 0)
    assert.equal(await page.getByTestId('entry-placeholders').isVisible(), true)
    await rowByDescription(page, 'Team row')
    assert.deepEqual(await rowDescriptions(page), ['Team row'])

    const team = await api<Listed>('GET', '/api/time-entries', undefined, teamId)
    assert.deepEqual(team.entries.map((e) => e.description), ['Team row'])
    await context.close()
  })

  it('a stop of a timer replaced elsewhere keeps the other timer running and shows it', async () => {
    // The page's event stream never opens: it learns nothing of what another device does.
    const holdStream = ({ page }: AppPage) => page.route('**/api/time-entries/stream**', () => undefined)
    const { context, page, api } = await openWith([], holdStream)
    await page.getByTestId('timer-description').fill('Timer A')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()

    // Another device stops A and starts B.
    const a = await api<{ id: string }>('GET', '/api/time-entries/current')
    await api('POST', `/api/time-entries/stop?id=${a.id}`)
    const b = await api<{ id: string }>('POST', '/api/time-entries/start', { description: 'Timer B' })

    // Every toast is recorded as it appears: on a busy machine one may be gone before a poll would see it.
    await page.evaluate(() => {
      const seen: string[] = ((window as unknown as { toastsSeen: string[] }).toastsSeen = [])
      new MutationObserver(() => {
        for (const toast of document.querySelectorAll('[data-sonner-toast]')) {
          const text = toast.textContent ?? ''
          if (!seen.includes(text)) seen.push(text)
        }
      }).observe(document.body, { childList: true, subtree: true, characterData: true })
    })
    const toastsSeen = () => page.evaluate(() => (window as unknown as { toastsSeen: string[] }).toastsSeen)
    await page.getByRole('button', { name: 'Stop timer' }).click()
    // The refused stop, the re-read and the toast come in their own time on a busy machine: the waits end
    // when they come, and the test's own limit ends a re-read that never does.
    const untilShown = { timeout: 0 }
    await page.waitForFunction(
      () => (document.querySelector('[data-testid="timer-description"]') as HTMLInputElement).value === 'Timer B',
      undefined,
      untilShown,
    )
    await page.waitForFunction(
      () => (window as unknown as { toastsSeen: string[] }).toastsSeen.some((text) => text.includes('Another timer is running')),
      undefined,
      untilShown,
    )
    assert.equal(await page.getByRole('button', { name: 'Stop timer' }).isVisible(), true)
    assert.equal((await toastsSeen()).some((text) => text.includes('Timer stopped')), false)
    const running = await api<{ id: string; endTime: string | null } | null>('GET', '/api/time-entries/current')
    assert.deepEqual([running?.id, running?.endTime], [b.id, null])
    await context.close()
  })
})
