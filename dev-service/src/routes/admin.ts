// Administration (administrators only, everything under /api/admin/): feature flags with rollout and
// overrides, the list of bug reports; and the bug-report request any signed-in user sends.
import type { App } from '../app.js'
import { badRequest, bool, created, forbidden, int, noContent, notFound, str, type Ctx, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { BugReport, FeatureFlag, FlagOverride, Store, User } from '../store.js'

function flagJson(flag: FeatureFlag) {
  const { overrides, ...rest } = flag
  return { ...rest, overrideCount: overrides.length }
}

function overrideJson(o: FlagOverride) {
  return { id: o.id, ...(o.userId ? { userId: o.userId } : { workspaceId: o.workspaceId }), enabled: o.enabled }
}

function findFlag(store: Store, id: string): FeatureFlag {
  const flag = store.flags.get(id)
  if (!flag) throw notFound('Feature flag not found')
  return flag
}

export function adminRoutes(router: Router, { store }: App): void {
  const admin = (ctx: Ctx): User => {
    const { user } = authenticate(store, ctx)
    if (!user.isAdmin) throw forbidden('Administrators only')
    return user
  }

  router.get('/api/admin/feature-flags', (ctx) => {
    admin(ctx)
    return [...store.flags.values()].sort((a, b) => a.key.localeCompare(b.key)).map(flagJson)
  })

  router.put('/api/admin/feature-flags/:id', async (ctx) => {
    admin(ctx)
    const flag = findFlag(store, ctx.params.id!)
    const body = await ctx.body()
    const enabled = bool(body, 'enabled')
    const rollout = int(body, 'rolloutPercentage', { min: 0, max: 100 })
    if (enabled !== undefined) flag.enabled = enabled
    if (rollout !== undefined) flag.rolloutPercentage = rollout
    return flagJson(flag)
  })

  router.get('/api/admin/feature-flags/:id/overrides', (ctx) => {
    admin(ctx)
    return findFlag(store, ctx.params.id!).overrides.map(overrideJson)
  })

  // One override per user or workspace: a second one for the same target replaces the first.
  router.post('/api/admin/feature-flags/:id/overrides', async (ctx) => {
    admin(ctx)
    const flag = findFlag(store, ctx.params.id!)
    const body = await ctx.body()
    const userId = str(body, 'userId') || null
    const workspaceId = str(body, 'workspaceId') || null
    if ((userId === null) === (workspaceId === null)) throw badRequest('Give either userId or workspaceId')
    if (userId && !store.users.has(userId)) throw badRequest('No such user')
    if (workspaceId && !store.workspaces.has(workspaceId)) throw badRequest('No such workspace')
    const enabled = bool(body, 'enabled') ?? true
    const override: FlagOverride = { id: store.nextId('ovr'), userId, workspaceId, enabled }
    flag.overrides = [...flag.overrides.filter((o) => o.userId !== userId || o.workspaceId !== workspaceId), override]
    return created(overrideJson(override))
  })

  router.delete('/api/admin/feature-flags/:id/overrides/:overrideId', (ctx) => {
    admin(ctx)
    const flag = findFlag(store, ctx.params.id!)
    if (!flag.overrides.some((o) => o.id === ctx.params.overrideId)) throw notFound('Override not found')
    flag.overrides = flag.overrides.filter((o) => o.id !== ctx.params.overrideId)
    return noContent()
  })

  router.get('/api/admin/bug-reports', (ctx) => {
    admin(ctx)
    return [...store.bugReports]
      .reverse()
      .map(({ userId, ...report }) => {
        const author = store.users.get(userId)
        return { ...report, userName: author?.name ?? '', userEmail: author?.email ?? '' }
      })
  })

  router.post('/api/bug-reports', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const body = await ctx.body()
    const description = str(body, 'description', { required: true, max: 2000 })!
    if (!description.trim()) throw badRequest('description is required')
    const report: BugReport = {
      id: store.nextId('bug'),
      userId: user.id,
      description,
      pageUrl: str(body, 'pageUrl', { max: 2000 }) ?? '',
      claritySessionUrl: str(body, 'claritySessionUrl', { max: 2000 }) ?? null,
      createdAt: store.nowIso(),
    }
    store.bugReports.push(report)
    return created({ id: report.id })
  })
}
