import { afterEach, describe, expect, it, vi } from 'vitest'
import { answerLost, ApiError, LONG_OPERATION_TIME_LIMIT_MS, REQUEST_TIME_LIMIT_MS } from '../api'
import { exportReportPdf } from './reports'
import { createTimeEntry, importTimeEntries } from './time-entries'

/** A service that never answers: each request waits until its signal gives up on it. */
function stubHangingFetch(): void {
  vi.stubGlobal('fetch', vi.fn((_input: RequestInfo | URL, init: RequestInit = {}) => new Promise((_resolve, reject) => {
    const signal = init.signal!
    if (signal.aborted) reject(signal.reason)
    signal.addEventListener('abort', () => reject(signal.reason))
  })))
}

describe('the time limit of a request', () => {
  afterEach(() => {
    vi.useRealTimers()
  })

  it.each([
    ['a PDF export', () => exportReportPdf('ws1', { entryIds: ['e1'], from: '2030-01-01T00:00:00Z', to: '2030-01-02T00:00:00Z' }), LONG_OPERATION_TIME_LIMIT_MS],
    ['an import of entries', () => importTimeEntries('ws1', { entries: [] }), LONG_OPERATION_TIME_LIMIT_MS],
    ['an entry created', () => createTimeEntry('ws1', { description: 'x' } as never), REQUEST_TIME_LIMIT_MS],
  ] as const)('lets %s wait for its answer for its own limit, then ends it as a lost answer', async (_, send, limitMs) => {
    vi.useFakeTimers()
    stubHangingFetch()
    let outcome: unknown = 'pending'
    void send().catch((error: unknown) => (outcome = error))
    await vi.advanceTimersByTimeAsync(limitMs - 1)
    expect(outcome).toBe('pending')
    await vi.advanceTimersByTimeAsync(1)
    expect(outcome).toBeInstanceOf(ApiError)
    expect(answerLost(outcome)).toBe(true)
  })
})
