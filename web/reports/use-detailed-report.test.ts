import { describe, expect, it } from 'vitest'
import { deferred, fakeService } from '../core/testing/fake-service'
import type { ScriptedAnswer } from '../core/testing/fake-fetch'
import { useDetailedReport } from './use-detailed-report'

const answer = (totalDuration: number): ScriptedAnswer => ({ status: 200, body: { summary: { totalDuration, entryCount: 1, avgPerDay: 0, earnings: [] } } })

describe('useDetailedReport', () => {
  it('applies only the newest answer, keeps the report when a load fails, and sends the member only when chosen', async () => {
    const slow = deferred<ScriptedAnswer>()
    const answers: (ScriptedAnswer | Promise<ScriptedAnswer>)[] = [slow.promise, answer(200), { status: 500, body: { statusMessage: 'down' } }, { status: 500, body: { statusMessage: 'down' } }]
    const service = fakeService({ 'GET /api/reports/detailed': () => answers.shift()! })
    let memberId: string | null = null
    const { report, loading, load } = useDetailedReport(() => ({ dateFrom: '2026-03-02', dateTo: '2026-03-03', memberId }))

    const first = load()
    memberId = 'u2'
    await load()
    expect(report.value.summary.totalDuration).toBe(200)
    slow.resolve(answer(100))
    await first
    expect(report.value.summary.totalDuration).toBe(200)

    await load({ silent: true })
    expect(report.value.summary.totalDuration).toBe(200)
    expect(loading.value).toBe(false)
    expect(service.calls()[0]).toBe('GET /api/reports/detailed?from=2026-03-02T00:00:00.000Z&to=2026-03-03T23:59:59.999Z')
    expect(service.calls()[1]).toContain('&memberId=u2')
  })
})
