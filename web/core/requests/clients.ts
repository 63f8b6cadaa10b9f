// The active workspace's clients, with their own and their per-tag rate histories.
import { namedItemPath, namedListWrites, useNamedList } from './named-list'
import { rateRequests, rateWrites } from './rates'
import type { Client, ClientRequest } from '../workspace-types'

const SLOT = 'clients'
const BASE = '/api/clients'

export function useClients() {
  const { items, itemPath, ...operations } = useNamedList<Client, ClientRequest>(SLOT, BASE)
  const rates = rateRequests(itemPath)

  return {
    clients: items,
    ...operations,
    fetchRate: rates.fetchOwn,
    fetchTagRates: rates.fetchTags,
  }
}

/** Changes of a stored client and of its rates: for its line only (web/core/lines). */
export function clientWrites() {
  return { ...namedListWrites<Client, ClientRequest>(SLOT, BASE), rates: rateWrites(namedItemPath(BASE)) }
}
