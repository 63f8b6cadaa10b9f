// A request's failure carried out of a worker as plain data, and made the page's ApiError again: a read
// sent from a worker (see apiFetchThrough) fails as apiFetch's reads do.
import { FetchError } from 'ofetch'

/** A failed request as plain data: what the page needs to rebuild it as an ApiError. */
export interface PlainFailure {
  message: string
  status?: number
  statusText?: string
  data?: unknown
}

export function plainFailure(error: unknown): PlainFailure {
  if (!(error instanceof FetchError)) return { message: error instanceof Error ? error.message : String(error) }
  return { message: error.message, status: error.statusCode ?? error.status, statusText: error.statusText, data: error.data }
}

/** The failure as the page's requests fail: an ApiError with the service's status and message. */
export function apiError(failure: PlainFailure): FetchError {
  const error = new FetchError(failure.message)
  return Object.assign(error, {
    status: failure.status,
    statusCode: failure.status,
    statusText: failure.statusText,
    statusMessage: failure.statusText,
    data: failure.data,
  })
}
