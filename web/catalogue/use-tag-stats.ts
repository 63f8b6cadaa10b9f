// The tag statistics map of the tag list: empty until loaded, and empty after a failed load.
import { shallowRef } from 'vue'
import { apiFetch } from '../core/api'
import { beginRequest } from '../core/latest-request'
import type { TagStats } from './catalogue-types'

export function useTagStats() {
  const stats = shallowRef<TagStats>({})

  async function load(): Promise<void> {
    const isNewest = beginRequest('tag-stats')
    let answer: TagStats = {}
    try {
      answer = (await apiFetch<TagStats>('/api/tags/stats')) ?? {}
    } catch {
      answer = {}
    }
    if (isNewest()) stats.value = answer
  }

  return { stats, load }
}
