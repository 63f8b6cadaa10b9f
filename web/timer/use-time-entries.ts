// One page of the user's entries in the active workspace with the service's day totals, loaded for the
// caller's choice (page and size). A switch or a new choice drops what is shown at once, so the page shows
// its placeholder, never another workspace's rows or figures; a write's answer changes the list only while
// its workspace is still the active one. A shown entry follows every save of it in this window (a row's, the
// timer bar's), so its copy is never older than what this window stored. Each caller has its own store.
import { computed, onScopeDispose } from 'vue'
import { useAuth } from '../core/auth'
import { instanceKind } from '../core/latest-request'
import { createTimeEntry, fetchDailyTotals, fetchTimeEntries } from '../core/requests/time-entries'
import type { Id, TimeEntry, TimeEntryCreateRequest } from '../core/time-entry-types'
import { useScopedLoad, writeForWorkspace } from '../core/workspace-scope'
import { deleteEntryInLine, onEntryStored } from '../core/lines/time-entries'

export interface EntryQuery {
  from?: string
  to?: string
  limit?: number
  offset?: number
  projectId?: Id | null
}

interface EntryListKey extends EntryQuery {
  memberId?: Id
}

/** One page of entries and the day totals of the same workspace. */
interface EntryListPage {
  entries: TimeEntry[]
  total: number
  dailyTotals: Record<string, number>
}

type Query = Record<string, string | number>

function setParams(options: EntryListKey, keys: readonly (keyof EntryListKey)[]): Query {
  const query: Query = {}
  for (const key of keys) {
    const value = options[key]
    if (value !== undefined && value !== null && value !== '' && value !== 0) query[key] = value
  }
  return query
}

async function loadPage(key: EntryListKey, workspaceId: string | null): Promise<EntryListPage> {
  const [page, totals] = await Promise.all([
    fetchTimeEntries(setParams(key, ['from', 'to', 'limit', 'offset', 'projectId', 'memberId']), workspaceId),
    // The list is worth showing without its day totals.
    fetchDailyTotals(setParams(key, ['from', 'to', 'memberId']), workspaceId).catch(() => ({ dailyTotals: [] })),
  ])
  const dailyTotals: Record<string, number> = {}
  for (const row of totals.dailyTotals ?? []) dailyTotals[row.date] = row.totalDuration
  return { entries: page.entries ?? [], total: page.total ?? 0, dailyTotals }
}

/** `query` is the caller's choice; null loads nothing. Call from a component's setup. */
export function useTimeEntries(query: () => EntryQuery | null) {
  const { user } = useAuth()
  const scoped = useScopedLoad<EntryListPage, EntryListKey>({
    kind: instanceKind('time-entries'),
    key: () => {
      const chosen = query()
      return chosen && { ...chosen, memberId: user.value?.id }
    },
    load: (key, ticket) => loadPage(key, ticket.workspaceId),
    failure: 'Failed to load entries',
  })
  const shownWorkspace = () => scoped.workspaceId.value

  /** Applies a write's answer to the shown page and brings order and totals in line, unless the user moved on. */
  function showChange(change: (page: EntryListPage) => EntryListPage): void {
    scoped.update(change)
    void scoped.refresh()
  }

  async function create(workspaceId: string | null, request: TimeEntryCreateRequest): Promise<TimeEntry> {
    const { answer } = await writeForWorkspace(workspaceId, (id) => createTimeEntry(id, request), () => void scoped.refresh())
    return answer
  }

  // The stored values show at once, on the page of the entry's workspace only.
  onScopeDispose(
    onEntryStored((stored) => {
      const page = scoped.data.value
      if (stored.workspaceId !== shownWorkspace() || !page?.entries.some((entry) => entry.id === stored.id)) return
      scoped.update((shown) => ({ ...shown, entries: shown.entries.map((entry) => (entry.id === stored.id ? { ...entry, ...stored } : entry)) }))
    }),
  )

  /** The shown copy of an entry, as fresh as this window knows it. */
  const latest = (id: Id) => scoped.data.value?.entries.find((entry) => entry.id === id)

  async function remove(id: Id): Promise<void> {
    await writeForWorkspace(
      shownWorkspace(),
      (workspaceId) => deleteEntryInLine(workspaceId, id),
      () =>
        showChange((page) => ({
          ...page,
          entries: page.entries.filter((entry) => entry.id !== id),
          total: Math.max(0, page.total - 1),
        })),
    )
  }

  return {
    entries: computed(() => scoped.data.value?.entries ?? []),
    total: computed(() => scoped.data.value?.total ?? 0),
    /** Null while the page loads or after a failure: no figures of another choice stand in. */
    dailyTotals: computed(() => scoped.data.value?.dailyTotals ?? null),
    /** Whether a page of entries is shown; nothing of the list can be acted on before. */
    loaded: computed(() => scoped.data.value !== null),
    error: scoped.error,
    workspaceId: scoped.workspaceId,
    refresh: scoped.refresh,
    latest,
    create,
    remove,
  }
}
