// The team overview of a workspace: every member's tracked seconds today, this week and this month,
// the running timers, the last seven days and the month's projects. Running entries count up to now.
import { addDays, startOfDay, startOfMonth, startOfWeek, toDateKey } from './days.js'
import type { Store, TimeEntry } from './store.js'

const TREND_DAYS = 7

function secondsOf(entry: TimeEntry, nowMs: number): number {
  const end = entry.endTime === null ? nowMs : Date.parse(entry.endTime)
  return Math.max(0, Math.floor((end - Date.parse(entry.startTime)) / 1000))
}

export function teamDashboard(store: Store, workspaceId: string) {
  const now = store.now()
  const nowMs = now.getTime()
  const dayStart = startOfDay(now).getTime()
  const weekStart = startOfWeek(now).getTime()
  const monthStart = startOfMonth(now).getTime()
  const trendStart = addDays(startOfDay(now), -(TREND_DAYS - 1)).getTime()

  const memberships = store.membersOf(workspaceId)
  const entries = [...store.entries.values()].filter((e) => e.workspaceId === workspaceId && memberships.some((m) => m.userId === e.userId))
  const since = (from: number, userId?: string) =>
    entries
      .filter((e) => Date.parse(e.startTime) >= from && (userId === undefined || e.userId === userId))
      .reduce((sum, e) => sum + secondsOf(e, nowMs), 0)

  const running = entries.filter((e) => e.endTime === null)
  const memberBreakdown = memberships.map((m) => ({
    userId: m.userId,
    name: store.users.get(m.userId)?.name ?? '',
    hoursToday: since(dayStart, m.userId),
    hoursWeek: since(weekStart, m.userId),
    hoursMonth: since(monthStart, m.userId),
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

  const perDay = new Map<string, number>()
  for (const e of entries) {
    if (Date.parse(e.startTime) < trendStart) continue
    const key = toDateKey(new Date(e.startTime))
    perDay.set(key, (perDay.get(key) ?? 0) + secondsOf(e, nowMs))
  }
  const dailyTrends = [...perDay].sort(([a], [b]) => (a < b ? -1 : 1)).map(([date, total]) => ({ date, total }))

  const perProject = new Map<string, { total: number; users: Set<string> }>()
  for (const e of entries) {
    if (Date.parse(e.startTime) < monthStart) continue
    const key = e.projectId && store.projects.has(e.projectId) ? e.projectId : ''
    const bucket = perProject.get(key) ?? { total: 0, users: new Set<string>() }
    bucket.total += secondsOf(e, nowMs)
    bucket.users.add(e.userId)
    perProject.set(key, bucket)
  }
  const projectBreakdown = [...perProject]
    .map(([projectId, { total, users }]) => {
      const project = projectId ? store.projects.get(projectId) : undefined
      return {
        ...(project ? { projectId: project.id } : {}),
        projectName: project?.name ?? '',
        projectColor: project?.color ?? '',
        memberCount: users.size,
        total,
      }
    })
    .sort((a, b) => b.total - a.total)

  return {
    hoursToday: since(dayStart),
    hoursWeek: since(weekStart),
    hoursMonth: since(monthStart),
    memberBreakdown,
    activeTimers,
    dailyTrends,
    projectBreakdown,
  }
}
