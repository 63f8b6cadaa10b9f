// Hourly-rate histories: steps are only added and deleted, listed newest effective day first.
import { isDateKey } from './days.js'
import { badRequest, int, nonEmpty, notFound } from './http.js'
import type { Rate, Store } from './store.js'

export function readRate(store: Store, body: Record<string, unknown>): Rate {
  const rate = int(body, 'rate', { min: 0, max: 100_000_000 })
  if (rate === undefined) throw badRequest('rate is required')
  const effectiveFrom = nonEmpty(body, 'effectiveFrom', 10)
  if (!isDateKey(effectiveFrom)) throw badRequest('effectiveFrom must be a day written YYYY-MM-DD')
  return { id: store.nextId('rate'), rate, effectiveFrom }
}

export function sortRates<T extends Rate>(rates: T[]): T[] {
  return [...rates].sort((a, b) => (a.effectiveFrom === b.effectiveFrom ? (a.id < b.id ? 1 : -1) : a.effectiveFrom < b.effectiveFrom ? 1 : -1))
}

/** Removes a step by id, or answers 404. */
export function removeRate<T extends Rate>(rates: T[], id: string): T[] {
  if (!rates.some((r) => r.id === id)) throw notFound('Rate not found')
  return rates.filter((r) => r.id !== id)
}
