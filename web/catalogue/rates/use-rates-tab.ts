// The two histories of a project's or client's "Rates" tab, bound to the record the frame provides.
import { computed, shallowRef, watch, type Ref } from 'vue'
import { useTags } from '../../core/tags'
import type { Rate, RateRequest, TagRate } from '../../core/workspace-types'
import type { RateHistorySource } from './rate-source'

export interface ScopeRateRequests {
  fetchOwn(id: string): Promise<Rate[]>
  addOwn(id: string, body: RateRequest): Promise<unknown>
  deleteOwn(id: string, rateId: string): Promise<unknown>
  fetchTags(id: string): Promise<TagRate[]>
  addTag(id: string, body: RateRequest): Promise<unknown>
  deleteTag(id: string, rateId: string): Promise<unknown>
}

export function useRatesTab(record: Readonly<Ref<{ id: string } | null>>, requests: ScopeRateRequests) {
  const { tags, fetch: fetchTags } = useTags()
  const loaded = shallowRef<{ id: string } | null>(null)

  // Every new or replaced record loads both histories again, once the tag list is there. A record replaced
  // meanwhile wins: binding the older one late would show its rates, and add to it, on the newer one's page.
  watch(
    record,
    async (current) => {
      await fetchTags()
      if (record.value === current) loaded.value = current
    },
    { immediate: true },
  )

  const ownSource = computed<RateHistorySource | null>(() => {
    const id = loaded.value?.id
    return id ? { list: () => requests.fetchOwn(id), add: (body) => requests.addOwn(id, body), remove: (rateId) => requests.deleteOwn(id, rateId) } : null
  })
  const tagSource = computed<RateHistorySource<TagRate> | null>(() => {
    const id = loaded.value?.id
    return id ? { list: () => requests.fetchTags(id), add: (body) => requests.addTag(id, body), remove: (rateId) => requests.deleteTag(id, rateId) } : null
  })

  return { tags, ownSource, tagSource }
}
