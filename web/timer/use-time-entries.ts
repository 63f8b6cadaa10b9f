// One page of the user's entries with the service's day totals. Each caller has its own store.
// Only the answer to the newest load is applied, so a slow old load never replaces a fresh list.
import { computed, ref, shallowRef } from 'vue'
import { useAuth } from '../core/auth'
import { applyLatest, beginRequest, instanceKind } from '../core/latest-request'
import { createTimeEntry, deleteTimeEntry, fetchDailyTotals, fetchTimeEntries, updateTimeEntry } from '../core/requests/time-entries'
import type { Id, TimeEntry, TimeEntryCreateRequest, TimeEntryUpdateRequest } from '../core/time-entry-types'

export interface EntryQuery {
  from?: string
  to?: string
  limit?: number
  offset?: number
  projectId?: Id | null
}

type Query = Record<string, string | number>

function setParams(options: EntryQuery, keys: readonly (keyof EntryQuery)[], memberId: Id | undefined): Query {
  const query: Query = {}
  for (const key of keys) {
    const value = options[key]
    if (value !== undefined && value !== null && value !== '' && value !== 0) query[key] = value
  }
  if (memberId !== undefined) query.memberId = memberId
  return query
}

// Each store is its own kind of request: the reports page's loads never overtake the home page's.
export function useTimeEntries() {
  const { user } = useAuth()
  const kind = instanceKind('time-entries')
  const entries = shallowRef<TimeEntry[]>([])
  const total = ref(0)
  const dailyTotals = shallowRef<Record<string, number>>({})
  const loading = ref(false)
  let lastOptions: EntryQuery = {}

  async function loadDailyTotals(options: EntryQuery): Promise<void> {
    await applyLatest(
      `${kind}:daily-totals`,
      async () => {
        const answer = await fetchDailyTotals(setParams(options, ['from', 'to'], user.value?.id))
        const map: Record<string, number> = {}
        for (const row of answer.dailyTotals ?? []) map[row.date] = row.totalDuration
        return map
      },
      (map) => (dailyTotals.value = map),
      () => ({}),
    )
  }

  async function loadEntries(options: EntryQuery): Promise<void> {
    await applyLatest(
      `${kind}:list`,
      () =>
        fetchTimeEntries(setParams(options, ['from', 'to', 'limit', 'offset', 'projectId'], user.value?.id)),
      (page) => {
        entries.value = page.entries ?? []
        total.value = page.total ?? 0
        loading.value = false
      },
      () => ({ entries: [], total: 0 }),
    )
  }

  async function fetch(options: EntryQuery = {}): Promise<void> {
    lastOptions = { ...options }
    // A reload keeps the shown rows instead of flashing placeholders.
    if (!entries.value.length) loading.value = true
    await Promise.all([loadEntries(lastOptions), loadDailyTotals(lastOptions)])
  }

  /** The workspace of a listed entry: where a change of it goes. None for an entry no longer listed. */
  const workspaceOf = (id: Id) => entries.value.find((entry) => entry.id === id)?.workspaceId ?? null

  async function create(workspaceId: string | null, request: TimeEntryCreateRequest): Promise<TimeEntry> {
    const created = await createTimeEntry(workspaceId, request)
    await fetch(lastOptions)
    return created
  }

  async function update(id: Id, request: TimeEntryUpdateRequest): Promise<TimeEntry> {
    const updated = await updateTimeEntry(workspaceOf(id), id, request)
    // Show the saved values at once; the reload then brings order and totals in line.
    entries.value = entries.value.map((entry) => (entry.id === id ? { ...entry, ...updated } : entry))
    await fetch(lastOptions)
    return updated
  }

  async function remove(id: Id): Promise<void> {
    await deleteTimeEntry(workspaceOf(id), id)
    // A load sent before the delete would bring the entry back.
    beginRequest(`${kind}:list`)
    loading.value = false
    entries.value = entries.value.filter((entry) => entry.id !== id)
    total.value = Math.max(0, total.value - 1)
    await loadDailyTotals(lastOptions)
  }

  return {
    entries: computed(() => entries.value),
    total: computed(() => total.value),
    dailyTotals: computed(() => dailyTotals.value),
    loading: computed(() => loading.value),
    fetch,
    create,
    update,
    remove,
  }
}
