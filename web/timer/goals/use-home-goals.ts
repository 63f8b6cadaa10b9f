// When the home page loads its goal progress and streak: on opening and on a workspace switch both (a
// switch first drops the previous workspace's figures);
// the goal progress also whenever the entries revision moves or the entry list's day totals are
// reloaded, which every save, duplicate and delete of an entry does.
import { onMounted, watch, type WatchSource } from 'vue'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { useEntriesRevision } from '../use-entries-revision'
import { useGoalProgress } from './use-goal-progress'
import { useStreak } from './use-streak'

export function useHomeGoals(dayTotals: WatchSource<unknown>) {
  const progress = useGoalProgress()
  const current = useStreak()
  const { revision } = useEntriesRevision()
  const activeWorkspaceId = useActiveWorkspaceId()

  function loadAll(): void {
    void progress.load()
    void current.load()
  }

  onMounted(loadAll)
  watch(activeWorkspaceId, () => {
    progress.clear()
    current.clear()
    loadAll()
  })
  watch([revision, dayTotals], () => void progress.load())

  return { goals: progress.goals, streak: current.streak }
}
