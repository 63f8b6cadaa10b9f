import { describe, expect, it } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { deferred, fakeService } from '@/core/testing/fake-service'
import { useDashboardSummary } from './use-dashboard-summary'

const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

function mounted(memberId = ref<string | null>(null)) {
  const scope = effectScope()
  const dashboard = scope.run(() => useDashboardSummary(() => memberId.value))!
  return { dashboard, memberId, stop: () => scope.stop() }
}

describe('useDashboardSummary', () => {
  it('shows no figures while another member loads, applies only the newest answer, and asks for a member only when one is chosen', async () => {
    useActiveWorkspaceId().value = 'w1'
    const slow = deferred<{ status: number; body: unknown }>()
    const service = fakeService({
      'GET /api/reports/summary': ({ path }) => (path.includes('memberId') ? slow.promise : { status: 200, body: { hoursToday: 60 } }),
    })
    const { dashboard, memberId, stop } = mounted()
    await flush()
    expect(dashboard.summary.value.hoursToday).toBe(60)

    memberId.value = 'u2'
    await nextTick()
    expect(dashboard.loaded.value).toBe(false)
    expect(dashboard.summary.value.hoursToday).toBe(0)
    memberId.value = null
    await flush()
    slow.resolve({ status: 200, body: { hoursToday: 999 } })
    await flush()
    expect(dashboard.summary.value.hoursToday).toBe(60)
    expect(service.calls()).toEqual(['GET /api/reports/summary', 'GET /api/reports/summary?memberId=u2', 'GET /api/reports/summary'])
    stop()
  })

  it("after a refusal shows the service's message and none of the previous figures", async () => {
    useActiveWorkspaceId().value = 'w1'
    fakeService({
      'GET /api/reports/summary': ({ path }) =>
        path.includes('memberId') ? { status: 403, body: { statusMessage: "Only owners and admins may read other members' entries" } } : { status: 200, body: { hoursWeek: 120 } },
    })
    const { dashboard, memberId, stop } = mounted()
    await flush()
    memberId.value = 'u2'
    await flush()
    expect(dashboard.loaded.value).toBe(false)
    expect(dashboard.summary.value.hoursWeek).toBe(0)
    expect(dashboard.error.value).toBe("Only owners and admins may read other members' entries")
    stop()
  })
})
