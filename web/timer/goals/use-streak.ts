// The current tracking streak; null until one load has answered. A failed load keeps the previous one.
import { computed, shallowRef } from 'vue'
import { apiFetch } from '../../core/api'
import { applyLatest } from '../../core/latest-request'
import type { Streak } from './types'

export function useStreak() {
  const streak = shallowRef<Streak | null>(null)

  async function load(): Promise<void> {
    await applyLatest('home-streak', () => apiFetch<Streak>('/api/streak/current'), (answer) => (streak.value = answer)).catch(() => {
      // A failed load keeps the streak already shown, or none.
    })
  }

  return { streak: computed(() => streak.value), load }
}
