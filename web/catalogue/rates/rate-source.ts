// Where a rate history lives: its list, add and delete requests, bound to one record.
import type { Rate, RateRequest } from '../../core/workspace-types'

export interface RateHistorySource<T extends Rate = Rate> {
  list(): Promise<T[]>
  add(body: RateRequest): Promise<unknown>
  remove(rateId: string): Promise<unknown>
}

const sourceKeys = new WeakMap<RateHistorySource<Rate>, number>()
let lastKey = 0

/** A number of its own for each source object: a new source (another record) is a new choice to load. */
export function sourceKey<T extends Rate>(source: RateHistorySource<T>): number {
  let key = sourceKeys.get(source as RateHistorySource<Rate>)
  if (key === undefined) {
    key = ++lastKey
    sourceKeys.set(source as RateHistorySource<Rate>, key)
  }
  return key
}
