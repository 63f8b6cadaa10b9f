// The active workspace's clients, with their own and their per-tag rate histories.
import { apiFetch } from '../core/api'
import { useNamedList } from '../core/named-list-store'
import type { Rate, RateRequest, TagRate } from '../core/workspace-types'
import type { Client, ClientRequest } from './catalogue-types'

export function useClients() {
  const { items, itemPath, ...operations } = useNamedList<Client, ClientRequest>('clients', '/api/clients')

  return {
    clients: items,
    ...operations,
    fetchRate: (id: string) => apiFetch<Rate[]>(`${itemPath(id)}/rate`),
    setRate: (id: string, body: RateRequest) => apiFetch<Rate>(`${itemPath(id)}/rate`, { method: 'POST', body: { ...body } }),
    deleteRate: (id: string, rateId: string) => apiFetch<void>(`${itemPath(id)}/rate/${encodeURIComponent(rateId)}`, { method: 'DELETE' }),
    fetchTagRates: (id: string) => apiFetch<TagRate[]>(`${itemPath(id)}/rates`),
    setTagRate: (id: string, body: RateRequest) => apiFetch<TagRate>(`${itemPath(id)}/rates`, { method: 'POST', body: { ...body } }),
    deleteTagRate: (id: string, rateId: string) =>
      apiFetch<void>(`${itemPath(id)}/rates/${encodeURIComponent(rateId)}`, { method: 'DELETE' }),
  }
}
