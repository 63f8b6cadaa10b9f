// The five cards of the dashboard from the summary plus the running timer's seconds.
import { computed, type Ref } from 'vue'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import type { GoalProgress } from '@/timer/goals/types'
import { earningsLines } from '@/core/money'
import { formatBillable, formatHms } from '@/core/time-format'
import { useRunningSeconds, type Period } from '@/timer/use-running-seconds'
import { generalGoal, goalLine, goalPercent, streakSubtitle, streakValue, weekDays } from './dashboard-figures'
import type { DashboardSummary } from './summary-types'

export interface DashboardCard {
  label: string
  icon: string
  value?: string
  values?: string[]
  subtitle?: string
  progress?: number
}

export function useDashboardCards(summary: Ref<DashboardSummary>, selfView: Ref<boolean>) {
  const { runningSeconds, runningSecondsOnDate } = useRunningSeconds()
  const activeWorkspaceId = useActiveWorkspaceId()

  /** The viewer's own running timer counts only in their own view. */
  const running = (period: Period, billable: boolean | null = null) =>
    selfView.value ? runningSeconds(period, { workspaceId: activeWorkspaceId.value, billable }) : 0

  // Never another member's goal: the running timer is the viewer's; and only a timer of this workspace.
  const goalSeconds = (goal: GoalProgress) =>
    goal.currentSeconds +
    (selfView.value ? runningSeconds(goal.type, { workspaceId: activeWorkspaceId.value, projectId: goal.projectId, tagId: goal.tagId, billable: goal.billable }) : 0)

  // A timer counts on the day it started, so one running past midnight adds to yesterday's bar.
  const runningOn = (date: string) => (selfView.value ? runningSecondsOnDate(date, { workspaceId: activeWorkspaceId.value }) : 0)
  const week = computed(() => weekDays(new Date(), summary.value.dailyHours, runningOn))

  function periodCard(label: string, icon: string, period: 'daily' | 'weekly', total: number, billable: number, perfect: boolean): DashboardCard {
    const goal = generalGoal(summary.value.goals, period)
    const percent = goal ? goalPercent(goalSeconds(goal), goal.targetSeconds) : undefined
    let subtitle = formatBillable(billable + running(period, true))
    if (goal) subtitle = goalLine(percent!, goal.targetSeconds)
    if (perfect) subtitle = 'Perfect week!'
    return { label, icon, value: formatHms(total + running(period)), subtitle, progress: percent }
  }

  const cards = computed<DashboardCard[]>(() => {
    const s = summary.value
    return [
      periodCard('Today', 'lucide:sun', 'daily', s.hoursToday, s.billableToday, false),
      periodCard('This week', 'lucide:calendar-days', 'weekly', s.hoursWeek, s.billableWeek, week.value.every((d) => d.value > 0)),
      {
        label: 'This month',
        icon: 'lucide:calendar-range',
        value: formatHms(s.hoursMonth + running('monthly')),
        subtitle: formatBillable(s.billableMonth + running('monthly', true)),
      },
      { label: 'Earnings', icon: 'lucide:dollar-sign', values: earningsLines(s.earningsMonth), subtitle: 'this month' },
      { label: 'Streak', icon: 'lucide:flame', value: streakValue(s.streak), subtitle: streakSubtitle(s.streak, s.longestStreak, s.isNewPersonalBest) },
    ]
  })

  return { cards, week }
}
