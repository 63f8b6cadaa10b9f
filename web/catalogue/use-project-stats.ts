// The project statistics map of a list page: empty until loaded, and empty after a failed load.
import { shallowRef } from 'vue'
import { apiFetch } from '../core/api'
import { beginRequest } from '../core/latest-request'
import type { ProjectStats } from './catalogue-types'

export function useProjectStats() {
  const stats = shallowRef<ProjectStats>({})

  async function load(): Promise<void> {
    const isNewest = beginRequest('project-stats')
    let answer: ProjectStats = {}
    try {
      answer = (await apiFetch<ProjectStats>('/api/projects/stats')) ?? {}
    } catch {
      answer = {}
    }
    if (isNewest()) stats.value = answer
  }

  return { stats, load }
}
