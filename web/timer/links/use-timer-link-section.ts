// The timer bar's link section: per connection a link, a link mode and an activity. Before a timer
// runs, picked links wait as pending links; once it runs, links go straight to the running entry.
import { onMounted } from 'vue'
import type { TimeEntry } from '../../core/time-entry-types'
import type { TimerSuggestion } from '../use-timer-suggestions'
import { useEditActivities } from './use-edit-activities'
import { useTimerLinkFollowing } from './use-timer-link-following'
import { useTimerLinkPicks } from './use-timer-link-picks'
import { useTimerLinkRows } from './use-timer-link-rows'
import { useTimerLinkState } from './use-timer-link-state'

/** What the timer bar calls on the section while it is shown. */
export interface TimerLinkSectionOps {
  readonly pendingLinkCount: number
  hasPendingLinks(): boolean
  applyFromSuggestion(suggestion: TimerSuggestion): void
  applyPendingLinks(entry: Pick<TimeEntry, 'id' | 'workspaceId'>): Promise<void>
  snapshotActivityIds(): Map<string, number>
  restoreActivityIds(snapshot: Map<string, number>): void
  clearPendingState(): void
  syncActivityIdsFromEntry(entry: TimeEntry | null): void
  preLoadActivities(): Promise<void>
}

export { OPEN_ROWS_KEY } from './use-open-link-rows'

export function useTimerLinkSection() {
  const state = useTimerLinkState()
  const { rows, toggleRow, preLoadActivities } = useTimerLinkRows(state)
  const { onLink, onActivity } = useTimerLinkPicks(state)
  const following = useTimerLinkFollowing(state)
  useEditActivities(state)

  onMounted(() => {
    void preLoadActivities()
    following.syncActivityIdsFromEntry(state.runningEntry())
  })

  return {
    rows,
    activityTags: state.activityTags,
    projectPrompt: state.projectPrompt,
    pendingLinkCount: state.pendingLinks.count,
    hasPendingLinks: () => state.pending.size > 0,
    toggleRow,
    onLink,
    onActivity,
    ...following,
    snapshotActivityIds: state.choices.snapshotActivityIds,
    restoreActivityIds: state.choices.restoreActivityIds,
    preLoadActivities,
  }
}
