import { afterEach, describe, expect, it, vi } from 'vitest'
import { errorMessage, errorStatus } from '../../core/api'
import { entryAt } from '../../core/testing/entries'
import { normalizeReport, shownFigures } from '../effective-report'
import { fakeService } from '../../core/testing/fake-service'
import { ENTRIES_PER_MESSAGE, type FromWorker } from './report-messages'
import { REPORTS_HELD, reportHolder } from './report-holder'
import { readReport } from './report-reader'

const entries = (count: number) => Array.from({ length: count }, (_, i) => ({ ...entryAt(new Date(Date.UTC(2026, 2, 2, 9)), 30), id: `e${i}` }))
const summary = { totalDuration: 60, entryCount: 2, avgPerDay: 30, earnings: [] }
const request = { type: 'load' as const, id: 7, path: '/api/reports/detailed', fetchOptions: { method: 'GET' as const, headers: {}, baseURL: 'http://service.test', redirect: 'follow' as const, cache: 'no-store' as const } }

async function messagesFor(count: number): Promise<FromWorker[]> {
  fakeService({ 'GET /api/reports/detailed': { status: 200, body: { summary, byDay: [{ date: '2026-03-02', totalDuration: '60' }], entries: entries(count) } } })
  const messages: FromWorker[] = []
  await readReport(request, (message) => messages.push(message))
  return messages
}

afterEach(() => {
  vi.unstubAllGlobals()
  vi.resetModules()
})

describe('the report reader', () => {
  it.each([
    [0, []],
    [1, [1]],
    [ENTRIES_PER_MESSAGE, [ENTRIES_PER_MESSAGE]],
    [2 * ENTRIES_PER_MESSAGE + 1, [ENTRIES_PER_MESSAGE, ENTRIES_PER_MESSAGE, 1]],
  ])('hands %i entries over in parts of %j, in order, then the figures as numbers', async (count, parts) => {
    const messages = await messagesFor(count)
    const handed = messages.filter((m): m is Extract<FromWorker, { type: 'entries' }> => m.type === 'entries')
    expect(handed.map((m) => m.entries.length)).toEqual(parts)
    expect(handed.flatMap((m) => m.entries.map((e) => e.id))).toEqual(entries(count).map((e) => e.id))
    expect(messages.at(-1)).toEqual({ type: 'loaded', id: 7, report: expect.objectContaining({ summary, byDay: [{ date: '2026-03-02', totalDuration: 60 }] }) })
    expect(messages.every((m) => m.id === 7)).toBe(true)
  })

  it("answers a refusal with the service's status and message", async () => {
    fakeService({ 'GET /api/reports/detailed': { status: 400, body: { statusMessage: 'to must be after from' } } })
    const messages: FromWorker[] = []
    await readReport(request, (message) => messages.push(message))
    expect(messages).toEqual([{ type: 'failed', id: 7, failure: expect.objectContaining({ status: 400, data: { statusMessage: 'to must be after from' } }) }])
  })
})

describe('the worker holding what it read', () => {
  // Every third entry billable, so that a filter keeps some and leaves others out.
  const mixed = (count: number) => entries(count).map((entry, i) => ({ ...entry, billable: i % 3 === 0 }))
  const choice = { criteria: { billable: true }, clients: [], days: 7 }

  async function holderWith(loads: number) {
    const answers: FromWorker[] = []
    const handle = reportHolder((message) => answers.push(message))
    for (let id = 1; id <= loads; id++) {
      fakeService({ 'GET /api/reports/detailed': { status: 200, body: { summary, entries: mixed(10) } } })
      await handle({ ...request, id })
    }
    return { handle, answers }
  }

  it('counts the figures of a report it read under a choice, as the page would', async () => {
    const { handle, answers } = await holderWith(1)
    await handle({ type: 'figures', id: 9, reportId: 1, choice })
    const answer = answers.at(-1)
    expect(answer).toMatchObject({ type: 'figures', id: 9 })
    const here = shownFigures({ ...normalizeReport({ summary }), entries: mixed(10) }, choice)
    expect(answer).toEqual({ type: 'figures', id: 9, answer: here })
    expect(Array.from(here.shownAt ?? [])).toEqual([0, 3, 6, 9])
  })

  it(`keeps only the last ${REPORTS_HELD} reports, and answers null for one it no longer holds`, async () => {
    const { handle, answers } = await holderWith(REPORTS_HELD + 1)
    await handle({ type: 'figures', id: 20, reportId: 1, choice })
    await handle({ type: 'figures', id: 21, reportId: 2, choice })
    expect(answers.slice(-2).map((m) => m.type === 'figures' && m.answer !== null)).toEqual([false, true])
  })
})

describe('the page side', () => {
  it('reads on the page what a worker that fails was asked, and fails as a request does', async () => {
    const started: string[] = []
    class FailingWorker extends EventTarget {
      constructor(url: URL) {
        super()
        started.push(url.pathname)
      }
      postMessage() {
        queueMicrotask(() => this.dispatchEvent(new Event('error')))
      }
      terminate() {}
    }
    vi.stubGlobal('Worker', FailingWorker)
    const { fetchReportOffThread } = await import('./report-worker-client')
    fakeService({ 'GET /api/reports/detailed': { status: 200, body: { summary, entries: entries(3) } } })
    const report = await fetchReportOffThread('/api/reports/detailed', { workspaceId: 'w1' })
    expect(report.entries.map((e) => e.id)).toEqual(['e0', 'e1', 'e2'])
    expect(started).toHaveLength(1)

    fakeService({ 'GET /api/reports/detailed': { status: 500, body: { statusMessage: 'Database down' } } })
    const failure = await fetchReportOffThread('/api/reports/detailed', { workspaceId: 'w1' }).catch((e: unknown) => e)
    expect([errorStatus(failure), errorMessage(failure)]).toEqual([500, 'Database down'])
    // Given up once: not started again.
    expect(started).toHaveLength(1)
  })
})
