// The home page's goal progress and streak in the active workspace: loaded on opening and again at a
// switch, which drops the previous workspace's figures at once. The goal progress is also refreshed,
// keeping its figures meanwhile, whenever the entries revision moves or the entry list's day totals are
// reloaded, which every save, duplicate and delete of an entry does.
import { computed, watch, type WatchSource } from 'vue'
import { instanceKind } from '../../core/latest-request'
import { fetchCurrentStreak, fetchGoalProgress } from '../../core/requests/goals'
import { useScopedLoad } from '../../core/workspace-scope'
import { useEntriesRevision } from '../use-entries-revision'
import type { GoalProgress, Streak } from './types'

function useWorkspaceFigure<T>(name: string, fetchFigure: (workspaceId: string | null) => Promise<T>) {
  return useScopedLoad<T, true>({
    kind: instanceKind(name),
    key: () => true,
    load: (_, { workspaceId }) => fetchFigure(workspaceId),
  })
}

export function useHomeGoals(dayTotals: WatchSource<unknown>) {
  const progress = useWorkspaceFigure('home-goal-progress', fetchGoalProgress<GoalProgress[]>)
  const current = useWorkspaceFigure('home-streak', fetchCurrentStreak<Streak>)
  const { revision } = useEntriesRevision()

  watch([revision, dayTotals], () => void progress.refresh())

  return { goals: computed(() => progress.data.value ?? []), streak: current.data }
}
