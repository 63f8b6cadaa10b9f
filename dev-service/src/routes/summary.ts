// The dashboard's figures for one member or every member: day, week and month totals, the month's earnings,
// per-day splits by project and tag, the month's projects, the streak and the goals' progress. An entry counts
// whole on the day it started, in the caller's days; a running timer is added by the client.
import { activeWorkspace } from '../access.js'
import type { App } from '../app.js'
import { durationOf, queryEntries } from '../entries.js'
import type { Router } from '../http.js'
import { Earnings, entryEarning } from '../rates.js'
import { authenticate } from '../session.js'
import type { Store, TimeEntry } from '../store.js'
import type { Days } from '../zoned-days.js'
import { goalProgress, streakIn } from './goals.js'
import { membersOf } from './timeEntries.js'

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

/**
 * The figures of `memberId`'s entries (null: every member's). The streak and the goals are always those of
 * `viewerId` when every member is shown, since goals and streaks belong to one person.
 */
export function summaryOf(store: Store, workspaceId: string, memberId: string | null, viewerId: string, days: Days) {
  const now = store.now().getTime()
  const today: Period = { from: days.dayStart(now), to: days.dayStart(now, 1) }
  const week: Period = { from: days.weekStart(now), to: days.weekStart(now, 7) }
  const month: Period = { from: days.monthStart(now), to: days.monthStart(now, 1) }
  // Per-day figures cover the current week and the current month, which may begin in different months.
  const covered: Period = { from: Math.min(week.from, month.from), to: Math.max(week.to, month.to) }
  const entries = queryEntries(store, { workspaceId, userId: memberId, ...covered, finishedOnly: true })
  const monthEntries = entries.filter((e) => Date.parse(e.startTime) >= month.from && Date.parse(e.startTime) < month.to)
  const dayOf = (e: TimeEntry) => days.keyOf(Date.parse(e.startTime))

  const earningsMonth = new Earnings()
  for (const entry of monthEntries) earningsMonth.add(entryEarning(store, entry, days.keyOf))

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

  const person = memberId ?? viewerId
  const streak = streakIn(store, workspaceId, person, days)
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
    goals: goalProgress(store, person, workspaceId, days),
  }
}

export function summaryRoutes(router: Router, { store }: App): void {
  router.get('/api/reports/summary', (ctx) => {
    const user = authenticate(store, ctx).user
    const access = activeWorkspace(store, ctx, user)
    return summaryOf(store, access.workspace.id, membersOf(store, ctx, user, access), user.id, ctx.days())
  })
}
