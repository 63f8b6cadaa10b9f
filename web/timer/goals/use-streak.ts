// The current tracking streak; null until one load has answered. A failed load keeps the previous one.
import { computed, shallowRef } from 'vue'
import { apiFetch } from '../../core/api'
import { beginRequest } from '../../core/latest-request'
import type { Streak } from './types'

export function useStreak() {
  const streak = shallowRef<Streak | null>(null)

  async function load(): Promise<void> {
    const isNewest = beginRequest('home-streak')
    try {
      const answer = await apiFetch<Streak>('/api/streak/current')
      if (isNewest()) streak.value = answer
    } catch {
      // Keep the streak already shown, or none.
    }
  }

  return { streak: computed(() => streak.value), load }
}
