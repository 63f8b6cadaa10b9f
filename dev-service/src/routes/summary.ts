// The dashboard's figures for one member: day, week and month totals, the month's earnings, per-day
// splits by project and tag, the month's projects, the streak and the goals' progress.
import { activeWorkspace } from '../access.js'
import type { App } from '../app.js'
import { addDays, startOfDay, startOfMonth, startOfWeek, toDateKey } from '../days.js'
import { durationOf, queryEntries } from '../entries.js'
import type { Router } from '../http.js'
import { Earnings, entryEarning } from '../rates.js'
import { authenticate } from '../session.js'
import type { Store, TimeEntry } from '../store.js'
import { goalProgress, streakOf, trackedDays } from './goals.js'
import { memberOf } from './timeEntries.js'

interface Period {
  from: number
  to: number
}

/** Seconds of the entries that started in the period, all or only billable ones. */
function secondsIn(entries: TimeEntry[], period: Period, billableOnly = false): number {
  return entries
    .filter((e) => (!billableOnly || e.billable) && Date.parse(e.startTime) >= period.from && Date.parse(e.startTime) < period.to)
    .reduce((sum, e) => sum + (durationOf(e) ?? 0), 0)
}

/** Sums seconds per key, keeping the first record seen for each key. */
function totalsBy<T>(entries: TimeEntry[], keyOf: (e: TimeEntry) => Array<[string, T]>): Array<T & { seconds: number }> {
  const map = new Map<string, T & { seconds: number }>()
  for (const entry of entries) {
    for (const [key, record] of keyOf(entry)) {
      const row = map.get(key) ?? { ...record, seconds: 0 }
      row.seconds += durationOf(entry) ?? 0
      map.set(key, row)
    }
  }
  return [...map.values()]
}

export function summaryOf(store: Store, workspaceId: string, userId: string) {
  const now = store.now()
  const today: Period = { from: startOfDay(now).getTime(), to: addDays(startOfDay(now), 1).getTime() }
  const week: Period = { from: startOfWeek(now).getTime(), to: addDays(startOfWeek(now), 7).getTime() }
  const monthStart = startOfMonth(now)
  const month: Period = { from: monthStart.getTime(), to: new Date(monthStart.getFullYear(), monthStart.getMonth() + 1, 1).getTime() }
  // Per-day figures cover the current week and the current month, which may begin in different months.
  const days: Period = { from: Math.min(week.from, month.from), to: Math.max(week.to, month.to) }
  const entries = queryEntries(store, { workspaceId, userId, ...days, finishedOnly: true })
  const monthEntries = entries.filter((e) => Date.parse(e.startTime) >= month.from && Date.parse(e.startTime) < month.to)
  const dayOf = (e: TimeEntry) => toDateKey(new Date(e.startTime))

  const earningsMonth = new Earnings()
  for (const entry of monthEntries) earningsMonth.add(entryEarning(store, entry))

  const project = (e: TimeEntry) => (e.projectId ? store.projects.get(e.projectId) : undefined)
  const byDayByProject = totalsBy(entries, (e) => [
    [`${dayOf(e)}|${e.projectId ?? ''}`, { date: dayOf(e), projectId: project(e)?.id ?? null, projectName: project(e)?.name ?? null, projectColor: project(e)?.color ?? null }],
  ])
  const byDayByTag = totalsBy(entries, (e) =>
    e.tagIds.flatMap((id) => {
      const tag = store.tags.get(id)
      return tag ? [[`${dayOf(e)}|${id}`, { date: dayOf(e), tagId: tag.id, tagName: tag.name, tagColor: tag.color }] as [string, { date: string; tagId: string; tagName: string; tagColor: string }]] : []
    }),
  )
  const projectHours = totalsBy(monthEntries, (e) => [
    [e.projectId ?? '', { projectId: project(e)?.id ?? null, projectName: project(e)?.name ?? null, projectColor: project(e)?.color ?? null }],
  ]).sort((a, b) => b.seconds - a.seconds)

  const streak = streakOf(trackedDays(store, workspaceId, userId), now)
  return {
    hoursToday: secondsIn(entries, today),
    hoursWeek: secondsIn(entries, week),
    hoursMonth: secondsIn(entries, month),
    billableToday: secondsIn(entries, today, true),
    billableWeek: secondsIn(entries, week, true),
    billableMonth: secondsIn(entries, month, true),
    earningsMonth: earningsMonth.list(),
    dailyHours: totalsBy(entries, (e) => [[dayOf(e), { date: dayOf(e) }]]).map(({ seconds, ...row }) => ({ ...row, total: seconds })),
    billableDailyHours: totalsBy(entries.filter((e) => e.billable), (e) => [[dayOf(e), { date: dayOf(e) }]]).map(({ seconds, ...row }) => ({ ...row, total: seconds })),
    byDayByProject: byDayByProject.map(({ seconds, ...row }) => ({ ...row, totalDuration: seconds })),
    byDayByTag: byDayByTag.map(({ seconds, ...row }) => ({ ...row, totalDuration: seconds })),
    projectHours: projectHours.map(({ seconds, ...row }) => ({ ...row, total: seconds })),
    ...streak,
    goals: goalProgress(store, userId, workspaceId),
  }
}

export function summaryRoutes(router: Router, { store }: App): void {
  router.get('/api/reports/summary', (ctx) => {
    const user = authenticate(store, ctx).user
    const access = activeWorkspace(store, ctx, user)
    return summaryOf(store, access.workspace.id, memberOf(store, ctx, user, access))
  })
}
