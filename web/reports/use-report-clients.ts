// The active workspace's clients, as the report filters and the client totals read them.
import { readonly } from 'vue'
import { apiFetch } from '../core/api'
import { beginRequest } from '../core/latest-request'
import { useState } from '../core/state'
import type { ReportClient } from './types'

export function useReportClients() {
  const clients = useState<ReportClient[]>('report-clients', () => [])

  async function fetch(): Promise<void> {
    const isNewest = beginRequest('report-clients')
    let answer: ReportClient[] = []
    try {
      answer = (await apiFetch<ReportClient[]>('/api/clients')) ?? []
    } catch {
      answer = []
    }
    if (isNewest()) clients.value = answer
  }

  return { clients: readonly(clients), fetch }
}
