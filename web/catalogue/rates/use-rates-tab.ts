// The two histories of a project's or client's "Rates" tab, bound to the record the frame provides and
// to the workspace that record belongs to (where the tab's requests go).
import { computed, shallowRef, watch, type Ref } from 'vue'
import { rateChanges, type RateOwner } from '../../core/lines/rates'
import type { Rate } from '../../core/workspace-types'
import { useTags } from '../../core/requests/tags'
import type { TagRate } from '../../core/workspace-types'
import type { RateHistorySource } from './rate-source'

type ReadWorkspace = string | null | undefined

/** The reads of the record's histories; their changes go through the record's line of rates. */
export interface ScopeRateReads {
  fetchOwn(id: string, workspaceId?: ReadWorkspace): Promise<Rate[]>
  fetchTags(id: string, workspaceId?: ReadWorkspace): Promise<TagRate[]>
}

export function useRatesTab(record: Readonly<Ref<{ id: string } | null>>, workspaceId: Readonly<Ref<string | null>>, owner: RateOwner, requests: ScopeRateReads) {
  const { tags, fetch: fetchTags } = useTags()
  const loaded = shallowRef<{ id: string; workspaceId: string | null } | null>(null)

  // Every new or replaced record loads both histories again, once the tag list is there. A record replaced
  // meanwhile wins: binding the older one late would show its rates, and add to it, on the newer one's page.
  watch(
    record,
    async (current) => {
      loaded.value = null
      if (!current) return
      await fetchTags()
      if (record.value === current) loaded.value = { id: current.id, workspaceId: workspaceId.value }
    },
    { immediate: true },
  )

  const ownSource = computed<RateHistorySource | null>(() => {
    const bound = loaded.value
    if (!bound) return null
    const { id, workspaceId: ws } = bound
    return { list: () => requests.fetchOwn(id, ws), ...rateChanges(owner, id, ws, 'own') }
  })
  const tagSource = computed<RateHistorySource<TagRate> | null>(() => {
    const bound = loaded.value
    if (!bound) return null
    const { id, workspaceId: ws } = bound
    return { list: () => requests.fetchTags(id, ws), ...rateChanges(owner, id, ws, 'tags') }
  })

  return { tags, ownSource, tagSource }
}
