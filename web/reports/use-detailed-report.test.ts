import { describe, expect, it } from 'vitest'
import { effectScope, nextTick, reactive } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { deferred, fakeService } from '../core/testing/fake-service'
import type { ScriptedAnswer } from '../core/testing/fake-fetch'
import { useDetailedReport, type ReportQuery } from './use-detailed-report'

const answer = (totalDuration: number): ScriptedAnswer => ({ status: 200, body: { summary: { totalDuration, entryCount: 1, avgPerDay: 0, earnings: [] } } })
const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

function setUp(initial: ReportQuery, workspaceId = 'w1') {
  useActiveWorkspaceId().value = workspaceId
  const query = reactive<ReportQuery>({ ...initial })
  const scope = effectScope()
  const report = scope.run(() => useDetailedReport(() => ({ ...query })))!
  const total = () => report.loaded.value?.report.summary.totalDuration
  return { query, report, total, stop: () => scope.stop() }
}

const MARCH = { dateFrom: '2026-03-02', dateTo: '2026-03-03' }

describe('useDetailedReport', () => {
  it('applies only the newest answer and sends the member only when chosen', async () => {
    const slow = deferred<ScriptedAnswer>()
    const answers = [slow.promise, answer(200)]
    const service = fakeService({ 'GET /api/reports/detailed': () => answers.shift()! })
    const { query, total, stop } = setUp(MARCH)
    query.memberId = 'u2'
    await nextTick()
    await flush()
    expect(total()).toBe(200)
    slow.resolve(answer(100))
    await flush()
    expect(total()).toBe(200)
    expect(service.calls()).toEqual([
      'GET /api/reports/detailed?from=2026-03-02T00:00:00.000Z&to=2026-03-03T23:59:59.999Z',
      'GET /api/reports/detailed?from=2026-03-02T00:00:00.000Z&to=2026-03-03T23:59:59.999Z&memberId=u2',
    ])
    stop()
  })

  it.each([
    ['a failed load', { dateFrom: '2026-04-01', dateTo: '2026-04-02' }, 'Database down', false, true],
    ['a range that ends before it starts', { dateFrom: '2026-04-02', dateTo: '2026-04-01' }, null, true, false],
  ])('after %s shows no figures of the previous range', async (_, next, error, refused, sent) => {
    const service = fakeService({
      'GET /api/reports/detailed': (r) => (r.path.includes('2026-03-02') ? answer(300) : { status: 500, body: { statusMessage: 'Database down' } }),
    })
    const { query, report, total, stop } = setUp(MARCH)
    await flush()
    expect(total()).toBe(300)
    Object.assign(query, next)
    await nextTick()
    await flush()
    expect(report.loaded.value).toBeNull()
    expect([report.error.value, report.refused.value, report.loading.value]).toEqual([error, refused, false])
    expect(service.calls().some((call) => call.includes('2026-04'))).toBe(sent)
    stop()
  })

  it('keeps the figures on screen while a write refreshes them, and writes to the workspace on screen', async () => {
    const refreshed = deferred<ScriptedAnswer>()
    const answers: (ScriptedAnswer | Promise<ScriptedAnswer>)[] = [answer(100), refreshed.promise]
    const service = fakeService({
      'GET /api/reports/detailed': () => answers.shift()!,
      'DELETE /api/time-entries/e1': { status: 204 },
    })
    const { report, total, stop } = setUp(MARCH)
    await flush()
    await report.writes.remove('e1')
    expect([total(), report.loading.value]).toEqual([100, false])
    refreshed.resolve(answer(40))
    await flush()
    expect(total()).toBe(40)
    expect(service.requests.map((r) => r.headers.get('x-workspace-id'))).toEqual(['w1', 'w1', 'w1'])
    stop()
  })

  it("drops a refresh that answers after a switch to another workspace", async () => {
    const refreshed = deferred<ScriptedAnswer>()
    const answers: (ScriptedAnswer | Promise<ScriptedAnswer>)[] = [answer(100), refreshed.promise, answer(7)]
    fakeService({ 'GET /api/reports/detailed': () => answers.shift()! })
    const { report, total, stop } = setUp(MARCH)
    await flush()
    const refresh = report.refresh()
    useActiveWorkspaceId().value = 'w2'
    await nextTick()
    await flush()
    refreshed.resolve(answer(100_000))
    await refresh
    expect([total(), report.workspaceId.value]).toEqual([7, 'w2'])
    stop()
  })
})
