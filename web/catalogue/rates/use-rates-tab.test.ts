import { flushPromises } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { deferred, fakeService } from '../../core/testing/fake-service'
import type { ScriptedAnswer } from '../../core/testing/fake-fetch'
import { useRatesTab, type ScopeRateRequests } from './use-rates-tab'

function requests(): ScopeRateRequests {
  return { fetchOwn: vi.fn(async () => []), addOwn: vi.fn(), deleteOwn: vi.fn(), fetchTags: vi.fn(async () => []), addTag: vi.fn(), deleteTag: vi.fn() } as unknown as ScopeRateRequests
}

describe('rates tab', () => {
  it('stays bound to the newest record when the tag list for an older one answers late', async () => {
    const slowTags = deferred<ScriptedAnswer>()
    let tagLoads = 0
    fakeService({ 'GET /api/tags': () => (++tagLoads === 1 ? slowTags.promise : { status: 200, body: [] }) })
    const record = shallowRef<{ id: string } | null>({ id: 'A' })
    const scope = requests()
    const tab = useRatesTab(record, shallowRef('w1'), scope)
    record.value = { id: 'B' }
    await flushPromises()
    slowTags.resolve({ status: 200, body: [] })
    await flushPromises()

    await tab.ownSource.value?.add({ rate: 1000, effectiveFrom: '2026-01-05' })
    await tab.tagSource.value?.add({ tagId: 't', rate: 1000, effectiveFrom: '2026-01-05' })
    expect(scope.addOwn).toHaveBeenCalledWith('B', expect.anything(), 'w1')
    expect(scope.addTag).toHaveBeenCalledWith('B', expect.anything(), 'w1')
  })
})
