// The team overview of a workspace: every member's tracked time today, this week and this month, the
// running timers, the last seven days and the month's projects. Days are those of the caller's time zone.
// Each figure counts the part of every entry that lies between the start of its period and now: an entry
// dated in the future counts nothing yet, and a timer running since yesterday counts today's part.
import { wholeSecondsBetween } from './entries.js'
import type { Store, TimeEntry } from './store.js'
import { dateKeyOf, startOfZonedDay, weekdayOf, zonedDate } from './zoned-days.js'

const TREND_DAYS = 7

interface Span {
  from: number
  to: number
}

/** Whole seconds of an entry inside a span; a running entry runs up to now. */
function secondsWithin(entry: TimeEntry, span: Span, nowMs: number): number {
  const start = Math.max(Date.parse(entry.startTime), span.from)
  const end = Math.min(entry.endTime === null ? nowMs : Date.parse(entry.endTime), span.to)
  return wholeSecondsBetween(start, end)
}

export function teamDashboard(store: Store, workspaceId: string, timeZone: string) {
  const nowMs = store.now().getTime()
  const today = zonedDate(nowMs, timeZone)
  const upToNow = (from: number): Span => ({ from, to: nowMs })
  const day = upToNow(startOfZonedDay(today, timeZone))
  const week = upToNow(startOfZonedDay(today, timeZone, -weekdayOf(today)))
  const month = upToNow(startOfZonedDay({ ...today, day: 1 }, timeZone))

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
    const from = startOfZonedDay(today, timeZone, -back)
    const span = { from, to: Math.min(startOfZonedDay(today, timeZone, 1 - back), nowMs) }
    const seconds = total(span)
    if (seconds > 0) dailyTrends.push({ date: dateKeyOf(zonedDate(from, timeZone)), total: seconds })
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
