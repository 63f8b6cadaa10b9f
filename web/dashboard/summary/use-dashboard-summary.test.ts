import { describe, expect, it } from 'vitest'
import { deferred, fakeService } from '@/core/testing/fake-service'
import { useDashboardSummary } from './use-dashboard-summary'

describe('useDashboardSummary', () => {
  it('applies only the newest answer when the member changes quickly, and asks for a member only when one is chosen', async () => {
    const slow = deferred<{ status: number; body: unknown }>()
    const service = fakeService({
      'GET /api/reports/summary': ({ path }) => (path.includes('memberId') ? { status: 200, body: { hoursToday: 60 } } : slow.promise),
    })
    const { summary, loading, load } = useDashboardSummary()
    const first = load(null)
    await load('u2')
    slow.resolve({ status: 200, body: { hoursToday: 999 } })
    await first
    expect(summary.value.hoursToday).toBe(60)
    expect(loading.value).toBe(false)
    expect(service.calls()).toEqual(['GET /api/reports/summary', 'GET /api/reports/summary?memberId=u2'])
  })

  it('keeps the figures shown after a failure and ends the skeleton', async () => {
    let fail = false
    fakeService({ 'GET /api/reports/summary': () => (fail ? { status: 500, body: {} } : { status: 200, body: { hoursWeek: 120 } }) })
    const { summary, loading, load } = useDashboardSummary()
    await load(null)
    fail = true
    await load(null)
    expect(summary.value.hoursWeek).toBe(120)
    expect(summary.value.goals).toEqual([])
    expect(loading.value).toBe(false)
  })
})
