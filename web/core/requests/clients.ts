// The active workspace's clients, with their own and their per-tag rate histories.
import { useNamedList } from './named-list'
import { rateRequests } from './rates'
import type { Client, ClientRequest } from '../workspace-types'

export function useClients() {
  const { items, itemPath, ...operations } = useNamedList<Client, ClientRequest>('clients', '/api/clients')
  const rates = rateRequests(itemPath)

  return {
    clients: items,
    ...operations,
    fetchRate: rates.fetchOwn,
    setRate: rates.addOwn,
    deleteRate: rates.deleteOwn,
    fetchTagRates: rates.fetchTags,
    setTagRate: rates.addTag,
    deleteTagRate: rates.deleteTag,
  }
}
