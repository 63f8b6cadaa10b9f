// The current tracking streak in the active workspace; null until one load has answered. A failed
// reload keeps the previous one; an answer for a workspace no longer active is dropped.
import { computed, shallowRef } from 'vue'
import { apiFetch } from '../../core/api'
import { applyLatest } from '../../core/latest-request'
import { workspaceTicket } from '../../core/workspace-scope'
import type { Streak } from './types'

export function useStreak() {
  const streak = shallowRef<Streak | null>(null)

  async function load(): Promise<void> {
    const ticket = workspaceTicket()
    await applyLatest(
      'home-streak',
      () => apiFetch<Streak>('/api/streak/current', { workspaceId: ticket.workspaceId }),
      (answer) => {
        if (ticket.stillActive()) streak.value = answer
      },
    ).catch(() => {
      // A failed load keeps the streak already shown, or none.
    })
  }

  return { streak: computed(() => streak.value), load, clear: () => (streak.value = null) }
}
