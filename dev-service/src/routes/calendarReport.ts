// The month view's figures: per day of the caller's zone the tracked and the planned seconds, counts and
// per-project split, of one member or (under "All members", for owners and admins) every member.
import { activeWorkspace } from '../access.js'
import type { App } from '../app.js'
import { durationOf, queryEntries } from '../entries.js'
import { badRequest, type Ctx, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { Store } from '../store.js'
import { queryScheduled, scheduledDuration } from './scheduled.js'
import { membersOf } from './timeEntries.js'

interface DayProject {
  name: string | null
  color: string | null
  duration: number
}

interface CalendarDay {
  date: string
  totalDuration: number
  entryCount: number
  scheduledDuration: number
  scheduledCount: number
  projects: DayProject[]
  scheduledProjects: DayProject[]
}

function queryNumber(ctx: Ctx, key: string, min: number, max: number): number {
  const value = Number(ctx.query.get(key))
  if (!Number.isInteger(value) || value < min || value > max) throw badRequest(`${key} must be a whole number from ${min} to ${max}`)
  return value
}

/** Adds seconds to the project's line of a day (time without project has a line of its own), largest first. */
function addToProject(list: DayProject[], store: Store, projectId: string | null, seconds: number): void {
  const project = projectId ? store.projects.get(projectId) : undefined
  const name = project?.name ?? null
  const line = list.find((p) => p.name === name && p.color === (project?.color ?? null))
  if (line) line.duration += seconds
  else list.push({ name, color: project?.color ?? null, duration: seconds })
  list.sort((a, b) => b.duration - a.duration)
}

export function calendarReportRoutes(router: Router, { store }: App): void {
  router.get('/api/reports/calendar', (ctx) => {
    const user = authenticate(store, ctx).user
    const access = activeWorkspace(store, ctx, user)
    const year = queryNumber(ctx, 'year', 1970, 9999)
    const month = queryNumber(ctx, 'month', 1, 12)
    const days = ctx.days()
    const filter = {
      workspaceId: access.workspace.id,
      userId: membersOf(store, ctx, user, access),
      from: days.monthStartOf(year, month),
      to: days.monthStartOf(year, month + 1),
    }
    const calendar = new Map<string, CalendarDay>()
    const dayOf = (startTime: string) => {
      const date = days.keyOf(Date.parse(startTime))
      let day = calendar.get(date)
      if (!day) {
        day = { date, totalDuration: 0, entryCount: 0, scheduledDuration: 0, scheduledCount: 0, projects: [], scheduledProjects: [] }
        calendar.set(date, day)
      }
      return day
    }
    for (const entry of queryEntries(store, { ...filter, finishedOnly: true })) {
      const seconds = durationOf(entry) ?? 0
      const day = dayOf(entry.startTime)
      day.totalDuration += seconds
      day.entryCount += 1
      addToProject(day.projects, store, entry.projectId, seconds)
    }
    for (const entry of queryScheduled(store, filter)) {
      const seconds = scheduledDuration(entry)
      const day = dayOf(entry.startTime)
      day.scheduledDuration += seconds
      day.scheduledCount += 1
      addToProject(day.scheduledProjects, store, entry.projectId, seconds)
    }
    return { year, month, days: [...calendar.values()].sort((a, b) => (a.date < b.date ? -1 : 1)) }
  })
}
