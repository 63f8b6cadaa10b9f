import { flushPromises } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { deferred, fakeService } from '../../core/testing/fake-service'
import type { ScriptedAnswer } from '../../core/testing/fake-fetch'
import { useRatesTab } from './use-rates-tab'

describe('rates tab', () => {
  it('stays bound to the newest record when the tag list for an older one answers late', async () => {
    const slowTags = deferred<ScriptedAnswer>()
    let tagLoads = 0
    const service = fakeService({
      'GET /api/tags': () => (++tagLoads === 1 ? slowTags.promise : { status: 200, body: [] }),
      'POST /api/projects/B/rate': { status: 201, body: {} },
      'POST /api/projects/B/rates': { status: 201, body: {} },
    })
    const record = shallowRef<{ id: string } | null>({ id: 'A' })
    const tab = useRatesTab(record, shallowRef('w1'), 'project', { fetchOwn: vi.fn(async () => []), fetchTags: vi.fn(async () => []) })
    record.value = { id: 'B' }
    await flushPromises()
    slowTags.resolve({ status: 200, body: [] })
    await flushPromises()

    await tab.ownSource.value?.add({ rate: 1000, effectiveFrom: '2026-01-05' })
    await tab.tagSource.value?.add({ tagId: 't', rate: 1000, effectiveFrom: '2026-01-05' })
    const adds = service.requests.filter((request) => request.method === 'POST')
    expect(adds.map((request) => [request.path, request.headers.get('X-Workspace-Id')])).toEqual([
      ['/api/projects/B/rate', 'w1'],
      ['/api/projects/B/rates', 'w1'],
    ])
  })
})
