// Where a rate history lives: its list, add and delete requests, bound to one record.
import type { Rate, RateRequest } from '../../core/workspace-types'

export interface RateHistorySource<T extends Rate = Rate> {
  list(): Promise<T[]>
  add(body: RateRequest): Promise<unknown>
  remove(rateId: string): Promise<unknown>
}
