// An overview tab's figures for one or more entry filters (a project, a tag, or a client's projects),
// loaded one stage after another for the signed-in user; a newer load makes an older one's answers stale,
// and a failure leaves no figures but the reason.
import { ref, shallowRef } from 'vue'
import { errorMessage } from '../../core/api'
import { useAuth } from '../../core/auth'
import { beginRequest } from '../../core/latest-request'
import { monthRange } from '../../core/local-days'
import { fetchProjectStats } from '../../core/requests/statistics'
import { fetchTimeEntries, fetchTimeEntriesThrough, readEveryPage } from '../../core/requests/time-entries'
import { toCalendarDate } from '../../core/time-format'
import type { Earning } from '../../core/money'
import type { TimeEntry, TimeEntryPage } from '../../core/time-entry-types'
import type { ProjectStats } from '@/core/workspace-types'
import { addSeconds, latestEntries, noSeconds, plusSeconds, type Seconds } from './entry-figures'
import { sendForFigurePage } from './figure-pages'

export type EntryFilter = { projectId: string } | { tagId: string }

export interface EntryFigures {
  recent: TimeEntry[]
  /** The entries of "Total hours": counted by the read that sums them. */
  count: number
  totalSeconds: number
  billableSeconds: number
  monthSeconds: number
  monthBillableSeconds: number
  earnings: Earning[]
}

/** Entries per page of a sum: each is read and parsed in a worker, so a larger page only needs fewer requests. */
const SUM_PAGE = '5000'

/** A page of a sum, read and parsed off the page's thread into the fields the sum takes. */
const sumPage = (query: Parameters<typeof fetchTimeEntries>[0], workspaceId: string | null | undefined) =>
  fetchTimeEntriesThrough(query, workspaceId, sendForFigurePage)

const empty = (): EntryFigures => ({ recent: [], count: 0, totalSeconds: 0, billableSeconds: 0, monthSeconds: 0, monthBillableSeconds: 0, earnings: [] })

export function useEntryFigures(kind: string) {
  const figures = shallowRef<EntryFigures>(empty())
  const loading = ref(false)
  /** Why the figures could not be loaded (the service's message where it gave one), or null. */
  const error = ref<string | null>(null)
  const { user } = useAuth()

  /**
   * Loads the figures of the record's workspace (`workspaceId`); `earningsOf` picks the earnings out of the
   * project statistics, without it none are asked for.
   */
  async function load(workspaceId: string | null, filters: readonly EntryFilter[], earningsOf?: (stats: ProjectStats) => Earning[]): Promise<void> {
    const query = (filter: EntryFilter, limit: string, range?: { from: string; to: string }) => {
      const memberId = user.value?.id
      return { ...filter, ...range, limit, ...(memberId ? { memberId } : {}) }
    }
    const page = (filter: EntryFilter, limit: string): Promise<TimeEntryPage> => fetchTimeEntries(query(filter, limit), workspaceId)
    // The sums read every page, so a long history counts whole, and a history changed meanwhile is read again.
    const secondsOf = async (range?: { from: string; to: string }): Promise<Seconds> => {
      const sums = await Promise.all(filters.map((f) => readEveryPage(query(f, SUM_PAGE, range), workspaceId, sumPage, noSeconds, addSeconds)))
      return sums.reduce(plusSeconds, noSeconds())
    }
    const isNewest = beginRequest(`${kind}-figures`)
    const next = empty()
    figures.value = next
    error.value = null
    loading.value = filters.length > 0
    if (filters.length === 0) return
    const show = (change: Partial<EntryFigures>) => {
      Object.assign(next, change)
      if (isNewest()) figures.value = { ...next }
    }
    try {
      show({ recent: latestEntries(await Promise.all(filters.map((f) => page(f, '10'))), 10) })
      const all = await secondsOf()
      show({ count: all.count, totalSeconds: all.total, billableSeconds: all.billable })
      const month = await secondsOf(monthRange(toCalendarDate(new Date())))
      show({ monthSeconds: month.total, monthBillableSeconds: month.billable })
      if (earningsOf) show({ earnings: earningsOf(await fetchProjectStats(workspaceId)) })
    } catch (failure) {
      if (!isNewest()) return
      figures.value = empty()
      error.value = errorMessage(failure) ?? 'Failed to load figures'
    } finally {
      if (isNewest()) loading.value = false
    }
  }

  return { figures, loading, error, load }
}
