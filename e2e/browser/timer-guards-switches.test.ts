// What must not go wrong while the ground moves under the timer: ghost timers after a revoked session, a
// project lost in a workspace switch, another workspace's rows acted on during a switch, a stop that ends a
// timer started elsewhere.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import type { AppPage } from '../support/browser.ts'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForActiveWorkspace } from '../support/text.ts'
import { toastsFromNow } from '../support/toasts.ts'
import { gateRunningReads, guardSteps, type RunningReads } from './timer-guards-fixture.ts'
import { rowByDescription, rowDescriptions, todayAt } from './timer-fixture.ts'

const suite = browserSuite()
const { openWith } = guardSteps(suite)

type Listed = { entries: Array<{ id: string; description: string }> }

describe('tracking stays sound', () => {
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
    const toasts = await toastsFromNow(page)
    await page.getByRole('button', { name: 'Stop timer' }).click()
    await toasts.shown('Timer stopped')
    const { entries } = await api<{ entries: Array<{ id: string; projectId: string | null }> }>('GET', '/api/time-entries')
    assert.equal(entries.find((e) => e.id === running.id)?.projectId, running.projectId)
    await context.close()
  })

  it("a switch while the list loads shows none of the previous workspace's rows, and nothing lands in the new one", async () => {
    const { context, page, api, teamId } = await openWith([
      { description: 'Personal row', startTime: todayAt(0, 10), endTime: todayAt(0, 20) },
      { description: 'Team row', startTime: todayAt(0, 30), endTime: todayAt(0, 40), workspace: 'Night Shift' },
    ])
    await rowByDescription(page, 'Personal row')
    const lists = await holdRequests(page, 'GET', '/api/time-entries')
    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: /Night Shift/ }).click()
    await waitForActiveWorkspace(page, 'Night Shift')
    await lists.arrived
    // The previous workspace's list is gone with the switch: nothing of it can be edited, continued or duplicated.
    assert.equal(await page.getByTestId('entry-row').count(), 0)
    assert.equal(await page.getByTestId('entry-placeholders').isVisible(), true)
    await lists.release()
    await rowByDescription(page, 'Team row')
    assert.deepEqual(await rowDescriptions(page), ['Team row'])

    const team = await api<Listed>('GET', '/api/time-entries', undefined, teamId)
    assert.deepEqual(team.entries.map((e) => e.description), ['Team row'])
    await context.close()
  })

  it('a stop of a timer replaced elsewhere keeps the other timer running and shows it', async () => {
    // The page's event stream never opens, and its reads of the running timer can be held: it learns
    // nothing of what another device does until it is let.
    let reads!: RunningReads
    const gateReads = async ({ page }: AppPage) => {
      await page.route('**/api/time-entries/stream**', () => undefined)
      reads = await gateRunningReads(page)
    }
    const { context, page, api } = await openWith([], gateReads)
    await page.getByTestId('timer-description').fill('Timer A')
    await page.getByRole('button', { name: 'Start timer' }).click()
    await page.getByRole('button', { name: 'Stop timer' }).waitFor()

    // Another device stops A and starts B, unseen by the page (a read of its own, such as the timer bar's
    // when it is drawn, would show B, and the click would rightly stop B).
    await reads.hold()
    const a = await api<{ id: string }>('GET', '/api/time-entries/current')
    await api('POST', `/api/time-entries/stop?id=${a.id}`)
    const b = await api<{ id: string }>('POST', '/api/time-entries/start', { description: 'Timer B' })

    const toasts = await toastsFromNow(page)
    const stopSent = page.waitForRequest((request) => new URL(request.url()).pathname === '/api/time-entries/stop')
    const stopAnswered = page.waitForResponse((answer) => new URL(answer.url()).pathname === '/api/time-entries/stop')
    await page.getByRole('button', { name: 'Stop timer' }).click()
    assert.equal(new URL((await stopSent).url()).searchParams.get('id'), a.id, 'the page stops the timer it shows')
    // Refused: from now on the page may read what runs.
    await stopAnswered
    await reads.release()
    // The refused stop, the re-read and the toast come in their own time on a busy machine: the waits end
    // when they come, and the test's own limit ends a re-read that never does.
    const untilShown = { timeout: 0 }
    await page.waitForFunction(
      () => (document.querySelector('[data-testid="timer-description"]') as HTMLInputElement).value === 'Timer B',
      undefined,
      untilShown,
    )
    await toasts.shown('Another timer is running')
    assert.equal(await page.getByRole('button', { name: 'Stop timer' }).isVisible(), true)
    assert.equal((await toasts.seen()).some((toast) => toast.title === 'Timer stopped'), false)
    const running = await api<{ id: string; endTime: string | null } | null>('GET', '/api/time-entries/current')
    assert.deepEqual([running?.id, running?.endTime], [b.id, null])
    await context.close()
  })
})
