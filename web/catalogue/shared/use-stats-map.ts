// A statistics map of a list page (projects or tags): empty until loaded, and empty after a failed load.
import { shallowRef } from 'vue'
import { apiFetch } from '../../core/api'
import { beginRequest } from '../../core/latest-request'

export function useStatsMap<T extends object>(path: '/api/projects/stats' | '/api/tags/stats') {
  const stats = shallowRef<T>({} as T)

  async function load(): Promise<void> {
    const isNewest = beginRequest(path)
    let answer = {} as T
    try {
      answer = (await apiFetch<T>(path)) ?? answer
    } catch {
      answer = {} as T
    }
    if (isNewest()) stats.value = answer
  }

  return { stats, load }
}
