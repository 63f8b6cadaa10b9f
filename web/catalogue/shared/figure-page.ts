// A page of the entry list read and cut down to what an overview's sums need: what the figures worker
// does, and the page itself where no worker runs.
import { ofetch } from 'ofetch'
import type { PlainFetchOptions } from '../../core/api'
import type { ListPage } from '../../core/requests/whole-list'
import type { TimeEntry, TimeEntryPage } from '../../core/time-entry-types'
import { plainFailure, type PlainFailure } from '../../core/worker-failure'

export type FigureEntry = Pick<TimeEntry, 'id' | 'duration' | 'billable'>

export interface FigurePageRequest {
  id: number
  path: string
  fetchOptions: PlainFetchOptions
}

export type FigurePageAnswer = { id: number; page: ListPage<FigureEntry> } | { id: number; failure: PlainFailure }

export async function readFigurePage({ id, path, fetchOptions }: FigurePageRequest): Promise<FigurePageAnswer> {
  try {
    const page = await ofetch<TimeEntryPage, 'json'>(path, { ...fetchOptions, responseType: 'json' })
    return { id, page: { total: page.total, entries: page.entries.map(({ id, duration, billable }) => ({ id, duration, billable })) } }
  } catch (error) {
    return { id, failure: plainFailure(error) }
  }
}
