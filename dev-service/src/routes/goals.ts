// Goals of the caller in the active workspace, their progress in the current day or week, and the streak.
import { activeWorkspace } from '../access.js'
import type { App } from '../app.js'
import { durationOf, queryEntries } from '../entries.js'
import { badRequest, created, int, noContent, notFound, optionalId, type Ctx, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { Goal, Store } from '../store.js'
import { addDaysToKey, type Days } from '../zoned-days.js'

function goalJson(store: Store, goal: Goal) {
  const project = goal.projectId ? store.projects.get(goal.projectId) : undefined
  const tag = goal.tagId ? store.tags.get(goal.tagId) : undefined
  return {
    id: goal.id,
    type: goal.type,
    targetSeconds: goal.targetSeconds,
    projectId: goal.projectId,
    tagId: goal.tagId,
    billable: goal.billable,
    active: goal.active,
    projectName: project?.name ?? '',
    projectColor: project?.color ?? '',
    tagName: tag?.name ?? '',
    tagColor: tag?.color ?? '',
  }
}

/** The days (date keys in `days`) on which the user tracked finished time in the workspace. */
export function trackedDays(store: Store, workspaceId: string, userId: string, days: Days): Set<string> {
  const keys = new Set<string>()
  for (const entry of queryEntries(store, { workspaceId, userId, finishedOnly: true })) {
    if ((durationOf(entry) ?? 0) > 0) keys.add(days.keyOf(Date.parse(entry.startTime)))
  }
  return keys
}

/** The current run of tracked days (ending today, or yesterday while today is still empty) and the longest run. */
export function streakOf(tracked: Set<string>, todayKey: string) {
  const runs: { end: string; length: number }[] = []
  for (const key of [...tracked].filter((k) => k <= todayKey).sort()) {
    const last = runs[runs.length - 1]
    if (last && addDaysToKey(last.end, 1) === key) {
      last.length++
      last.end = key
    } else runs.push({ end: key, length: 1 })
  }
  const last = runs[runs.length - 1]
  const yesterdayKey = addDaysToKey(todayKey, -1)
  const current = last && (last.end === todayKey || last.end === yesterdayKey) ? last : undefined
  const streak = current?.length ?? 0
  const longestBefore = Math.max(0, ...runs.filter((r) => r !== current).map((r) => r.length))
  return { streak, longestStreak: Math.max(streak, longestBefore), isNewPersonalBest: streak > 0 && streak > longestBefore }
}

/** The user's streak counted in `days`, up to today. */
export function streakIn(store: Store, workspaceId: string, userId: string, days: Days) {
  return streakOf(trackedDays(store, workspaceId, userId, days), days.keyOf(store.now().getTime()))
}

/** Finished time in the current day or week (of `days`) per active goal of a user; the client adds the running timer. */
export function goalProgress(store: Store, userId: string, workspaceId: string, days: Days) {
  const now = store.now().getTime()
  const entries = queryEntries(store, { workspaceId, userId, from: days.weekStart(now), finishedOnly: true })
  return [...store.goals.values()]
    .filter((g) => g.userId === userId && g.workspaceId === workspaceId && g.active)
    .map((goal) => {
      const from = goal.type === 'daily' ? days.dayStart(now) : days.weekStart(now)
      const to = goal.type === 'daily' ? days.dayStart(now, 1) : days.weekStart(now, 7)
      const currentSeconds = entries
        .filter((e) => {
          const start = Date.parse(e.startTime)
          if (start < from || start >= to) return false
          if (goal.projectId && e.projectId !== goal.projectId) return false
          if (goal.tagId && !e.tagIds.includes(goal.tagId)) return false
          if (goal.billable === true && !e.billable) return false
          return true
        })
        .reduce((sum, e) => sum + (durationOf(e) ?? 0), 0)
      const { id: _id, active: _active, ...view } = goalJson(store, goal)
      return { ...view, currentSeconds }
    })
}

export function goalRoutes(router: Router, { store }: App): void {
  const scope = (ctx: Ctx) => {
    const user = authenticate(store, ctx).user
    return { user, workspaceId: activeWorkspace(store, ctx, user).workspace.id }
  }
  const goalsOf = (userId: string, workspaceId: string) =>
    [...store.goals.values()].filter((g) => g.userId === userId && g.workspaceId === workspaceId)

  router.get('/api/goals', (ctx) => {
    const { user, workspaceId } = scope(ctx)
    return goalsOf(user.id, workspaceId).map((g) => goalJson(store, g))
  })

  // Replaces the goal of the same type and scope, or creates it.
  router.post('/api/goals', async (ctx) => {
    const { user, workspaceId } = scope(ctx)
    const body = await ctx.body()
    const type = body.type
    if (type !== 'daily' && type !== 'weekly') throw badRequest('type must be "daily" or "weekly"')
    const targetSeconds = int(body, 'targetSeconds', { min: 1, max: 7 * 24 * 3600 })
    if (targetSeconds === undefined) throw badRequest('targetSeconds is required')
    const projectId = optionalId(body, 'projectId') ?? null
    const tagId = optionalId(body, 'tagId') ?? null
    if (projectId && tagId) throw badRequest('A goal is scoped to a project or a tag, not both')
    if (projectId && store.projects.get(projectId)?.workspaceId !== workspaceId) throw badRequest('projectId does not name a project of this workspace')
    if (tagId && store.tags.get(tagId)?.workspaceId !== workspaceId) throw badRequest('tagId does not name a tag of this workspace')
    const billable = body.billable === true ? true : body.billable === false ? false : null
    const existing = goalsOf(user.id, workspaceId).find(
      (g) => g.type === type && g.projectId === projectId && g.tagId === tagId && g.billable === billable,
    )
    if (existing) {
      existing.targetSeconds = targetSeconds
      existing.active = true
      return goalJson(store, existing)
    }
    const goal: Goal = { id: store.nextId('goal'), userId: user.id, workspaceId, type, targetSeconds, projectId, tagId, billable, active: true }
    store.goals.set(goal.id, goal)
    return created(goalJson(store, goal))
  })

  // Like every write, it acts in the active workspace only: a goal of another one is not found here.
  router.delete('/api/goals/:id', (ctx) => {
    const { user, workspaceId } = scope(ctx)
    const goal = store.goals.get(ctx.params.id!)
    if (!goal || goal.userId !== user.id || goal.workspaceId !== workspaceId) throw notFound('Goal not found')
    store.goals.delete(goal.id)
    return noContent()
  })

  router.get('/api/goals/progress', (ctx) => {
    const { user, workspaceId } = scope(ctx)
    return goalProgress(store, user.id, workspaceId, ctx.days())
  })

  router.get('/api/streak/current', (ctx) => {
    const { user, workspaceId } = scope(ctx)
    return streakIn(store, workspaceId, user.id, ctx.days())
  })
}
