// The figures of the home page's goal section: the "Today" and "This week" cards and the other goals,
// with the running timer's seconds added so that they follow its tick without a request.
import { computed } from 'vue'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { toDateKey } from '../../core/time-format'
import { useRunningSeconds } from '../use-running-seconds'
import { barPercent, generalGoal, goalColor, goalLabel, goalPercent, goalReached, otherGoals, weekDateKeys } from './goal-progress'
import type { GoalPeriod } from '../../core/goal-types'
import type { GoalProgress } from './types'

export interface StatsInput {
  dailyTotals?: Record<string, number>
  goals: GoalProgress[]
  showDaily: boolean
  showWeekly: boolean
}

export interface GoalStanding {
  seconds: number
  targetSeconds: number
  /** Filled share of the bar, 0 to 100. */
  bar: number
  reached: boolean
}

export interface StatCard {
  period: GoalPeriod
  label: string
  icon: string
  seconds: number
  /** Only with a general goal for the period. */
  goal?: GoalStanding
}

export interface OtherGoal extends GoalStanding {
  key: string
  label: string
  period: string
  billable: boolean
  color: string
}

const periods = [
  { period: 'daily', label: 'Today', icon: 'lucide:sun', days: (now: Date) => [toDateKey(now)] },
  { period: 'weekly', label: 'This week', icon: 'lucide:calendar', days: weekDateKeys },
] as const

export function useTimerStats(input: StatsInput) {
  const { runningSeconds } = useRunningSeconds()
  const activeWorkspaceId = useActiveWorkspaceId()

  function standing(goal: GoalProgress): GoalStanding {
    // Goals count the time of their own workspace: a timer running in another one adds nothing.
    const filter = { workspaceId: activeWorkspaceId.value, projectId: goal.projectId, tagId: goal.tagId, billable: goal.billable }
    const seconds = goal.currentSeconds + runningSeconds(goal.type, filter)
    return {
      seconds,
      targetSeconds: goal.targetSeconds,
      bar: barPercent(goalPercent(seconds, goal.targetSeconds)),
      reached: goalReached(seconds, goal.targetSeconds),
    }
  }

  function trackedSeconds(period: GoalPeriod, days: string[]): number {
    const listed = days.reduce((sum, key) => sum + (input.dailyTotals?.[key] ?? 0), 0)
    return listed + runningSeconds(period, { workspaceId: activeWorkspaceId.value })
  }

  const cards = computed<StatCard[]>(() => {
    const now = new Date()
    const shown = periods.filter(({ period }) => (period === 'daily' ? input.showDaily : input.showWeekly))
    return shown.map(({ period, label, icon, days }) => {
      const goal = generalGoal(input.goals, period)
      if (!goal) return { period, label, icon, seconds: trackedSeconds(period, days(now)) }
      const goalStanding = standing(goal)
      return { period, label, icon, seconds: goalStanding.seconds, goal: goalStanding }
    })
  })

  const others = computed<OtherGoal[]>(() =>
    otherGoals(input.goals).map((goal, index) => ({
      ...standing(goal),
      key: `${goal.type}:${goal.projectId ?? ''}:${goal.tagId ?? ''}:${goal.billable ?? ''}:${index}`,
      label: goalLabel(goal),
      period: goal.type === 'daily' ? 'today' : 'week',
      billable: goal.billable === true,
      color: goalColor(goal),
    })),
  )

  return { cards, others }
}
