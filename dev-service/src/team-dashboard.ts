// The team overview of a workspace: every member's tracked time today, this week and this month, the
// running timers, the last seven days and the month's projects. Days are those of the caller's zone.
// As on every other page, an entry counts whole on the day it started; a running timer counts its time so
// far on the day it started (one running since yesterday adds nothing to today); an entry that has not
// started yet counts nothing.
import { wholeSecondsBetween } from './entries.js'
import type { Store, TimeEntry } from './store.js'
import type { Days } from './zoned-days.js'

const TREND_DAYS = 7

interface Span {
  from: number
  to: number
}

/** Whole seconds of an entry that started inside a span; a running entry runs up to now. */
function secondsWithin(entry: TimeEntry, span: Span, nowMs: number): number {
  const start = Date.parse(entry.startTime)
  if (start < span.from || start >= span.to) return 0
  const end = entry.endTime === null ? nowMs : Date.parse(entry.endTime)
  return wholeSecondsBetween(start, end)
}

export function teamDashboard(store: Store, workspaceId: string, days: Days) {
  const nowMs = store.now().getTime()
  const upToNow = (from: number): Span => ({ from, to: nowMs })
  const day = upToNow(days.dayStart(nowMs))
  const week = upToNow(days.weekStart(nowMs))
  const month = upToNow(days.monthStart(nowMs))

  const memberships = store.membersOf(workspaceId)
  const entries = [...store.entries.values()].filter((e) => e.workspaceId === workspaceId && memberships.some((m) => m.userId === e.userId))
  const total = (span: Span, userId?: string) =>
    entries.filter((e) => userId === undefined || e.userId === userId).reduce((sum, e) => sum + secondsWithin(e, span, nowMs), 0)

  const running = entries.filter((e) => e.endTime === null)
  const memberBreakdown = memberships.map((m) => ({
    userId: m.userId,
    name: store.users.get(m.userId)?.name ?? '',
    hoursToday: total(day, m.userId),
    hoursWeek: total(week, m.userId),
    hoursMonth: total(month, m.userId),
    activeTimer: running.some((e) => e.userId === m.userId),
  }))

  const activeTimers = running.map((e) => {
    const project = e.projectId ? store.projects.get(e.projectId) : undefined
    return {
      userId: e.userId,
      userName: store.users.get(e.userId)?.name ?? '',
      ...(project ? { projectName: project.name, projectColor: project.color } : {}),
      ...(e.description ? { description: e.description } : {}),
      startTime: e.startTime,
    }
  })

  const dailyTrends = []
  for (let back = TREND_DAYS - 1; back >= 0; back--) {
    const from = days.dayStart(nowMs, -back)
    const span = { from, to: Math.min(days.dayStart(nowMs, 1 - back), nowMs) }
    const seconds = total(span)
    if (seconds > 0) dailyTrends.push({ date: days.keyOf(from), total: seconds })
  }

  const perProject = new Map<string, { total: number; users: Set<string> }>()
  for (const e of entries) {
    const seconds = secondsWithin(e, month, nowMs)
    if (seconds === 0) continue
    const key = e.projectId && store.projects.has(e.projectId) ? e.projectId : ''
    const bucket = perProject.get(key) ?? { total: 0, users: new Set<string>() }
    bucket.total += seconds
    bucket.users.add(e.userId)
    perProject.set(key, bucket)
  }
  const projectBreakdown = [...perProject]
    .map(([projectId, { total: seconds, users }]) => {
      const project = projectId ? store.projects.get(projectId) : undefined
      return {
        ...(project ? { projectId: project.id } : {}),
        projectName: project?.name ?? '',
        projectColor: project?.color ?? '',
        memberCount: users.size,
        total: seconds,
      }
    })
    .sort((a, b) => b.total - a.total)

  return {
    hoursToday: total(day),
    hoursWeek: total(week),
    hoursMonth: total(month),
    memberBreakdown,
    activeTimers,
    dailyTrends,
    projectBreakdown,
  }
}
