import { describe, expect, it } from 'vitest'
import { effectScope, nextTick, reactive } from 'vue'
import { useActiveWorkspaceId } from './active-workspace'
import { apiFetch } from './api'
import { deferred, fakeService } from './testing/fake-service'
import type { ScriptedAnswer } from './testing/fake-fetch'
import { useScopedLoad, writeForWorkspace } from './workspace-scope'

const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

function goalsOf(request: { headers: Headers }) {
  return { status: 200, body: [`goal of ${request.headers.get('x-workspace-id')}`] } as const
}

describe('useScopedLoad', () => {
  it('drops the previous workspace data at a switch and never shows a late answer of it', async () => {
    const slowA = deferred<ScriptedAnswer>()
    fakeService({ 'GET /api/goals': (r) => (r.headers.get('x-workspace-id') === 'A' ? slowA.promise : goalsOf(r)) })
    const active = useActiveWorkspaceId()
    active.value = 'A'
    const scope = effectScope()
    const goals = scope.run(() => useScopedLoad({ kind: 'goals-test', key: () => 'all', load: () => apiFetch<string[]>('/api/goals') }))!
    expect(goals.loading.value).toBe(true)
    active.value = 'B'
    await nextTick()
    await flush()
    expect(goals.data.value).toEqual(['goal of B'])
    slowA.resolve({ status: 200, body: ['goal of A'] })
    await flush()
    expect(goals.data.value).toEqual(['goal of B'])
    expect(goals.workspaceId.value).toBe('B')
    scope.stop()
  })

  it('after a failure shows the service message and no data of the previous choice', async () => {
    fakeService({
      'GET /api/report?range=1': { status: 200, body: 'figures of range 1' },
      'GET /api/report?range=2': { status: 400, body: { statusMessage: 'To is before From' } },
    })
    useActiveWorkspaceId().value = 'A'
    const range = { value: 1 }
    const scope = effectScope()
    const report = scope.run(() =>
      useScopedLoad({ kind: 'report-test', key: () => range.value, load: (r) => apiFetch<string>('/api/report', { query: { range: r } }) }),
    )!
    await flush()
    expect(report.data.value).toBe('figures of range 1')
    range.value = 2
    await report.reload()
    expect(report.data.value).toBeNull()
    expect(report.error.value).toBe('To is before From')
    scope.stop()
  })
})

describe('refreshing what a scoped load shows', () => {
  type Load = ReturnType<typeof useScopedLoad<string, number>>
  // Each case moves on while a refresh of range 1 is under way; its late answer must not land.
  it.each([
    ['the choice changes', (_: Load, range: { value: number }) => void (range.value = 2), 'figures of range 2'],
    ['a write changes what is shown', (load: Load) => load.update(() => 'written here'), 'written here'],
  ])('keeps the data on screen meanwhile, and drops the answer when %s first', async (_, moveOn, shown) => {
    const late = deferred<ScriptedAnswer>()
    let refreshing = false
    fakeService({
      'GET /api/report': (r) =>
        refreshing && r.path.endsWith('range=1') ? late.promise : { status: 200, body: `figures of ${r.path.endsWith('range=1') ? 'range 1' : 'range 2'}` },
    })
    useActiveWorkspaceId().value = 'A'
    const range = reactive({ value: 1 })
    const scope = effectScope()
    const report = scope.run(() =>
      useScopedLoad({ kind: 'refresh-test', key: () => range.value, load: (r) => apiFetch<string>('/api/report', { query: { range: r } }) }),
    )!
    await flush()
    refreshing = true
    const refresh = report.refresh()
    expect(report.data.value).toBe('figures of range 1')
    moveOn(report, range)
    await nextTick()
    await flush()
    late.resolve({ status: 200, body: 'stale figures of range 1' })
    await refresh
    expect(report.data.value).toBe(shown)
    scope.stop()
  })
})

describe('writeForWorkspace', () => {
  it('a write started under A that finishes after a switch to B goes to A and changes nothing shown in B', async () => {
    const answer = deferred<ScriptedAnswer>()
    const service = fakeService({ 'POST /api/goals': () => answer.promise })
    const active = useActiveWorkspaceId()
    active.value = 'A'
    const shown: string[] = []
    const write = writeForWorkspace(
      'A',
      (workspaceId) => apiFetch<string>('/api/goals', { method: 'POST', body: {}, workspaceId }),
      (goal) => shown.push(goal),
    )
    active.value = 'B'
    answer.resolve({ status: 201, body: 'new goal' })
    const { applied } = await write
    expect(applied).toBe(false)
    expect(shown).toEqual([])
    expect(service.requests[0].headers.get('x-workspace-id')).toBe('A')
  })
})
