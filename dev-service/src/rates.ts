// Hourly-rate histories: steps are only added and deleted, listed newest effective day first;
// which step applies to an entry, and what the entry earned.
import { activeWorkspace, MANAGERS, requireRole, type WorkspaceAccess } from './access.js'
import { isDateKey } from './days.js'
import { durationOf } from './entries.js'
import { badRequest, created, int, noContent, nonEmpty, notFound, optionalId, type Ctx, type Router } from './http.js'
import { authenticate } from './session.js'
import type { Rate, Store, TagRate, TimeEntry } from './store.js'
import type { DayKeyOf } from './zoned-days.js'

export function readRate(store: Store, body: Record<string, unknown>): Rate {
  const rate = int(body, 'rate', { min: 0, max: 100_000_000 })
  if (rate === undefined) throw badRequest('rate is required')
  const effectiveFrom = nonEmpty(body, 'effectiveFrom', 10)
  if (!isDateKey(effectiveFrom)) throw badRequest('effectiveFrom must be a day written YYYY-MM-DD')
  return { id: store.nextId('rate'), rate, effectiveFrom }
}

/** Newest effective day first; of steps for the same day, the one added last (ids are not ordered as text). */
export function sortRates<T extends Rate>(rates: T[]): T[] {
  return rates
    .map((rate, added) => ({ rate, added }))
    .sort((a, b) => (a.rate.effectiveFrom === b.rate.effectiveFrom ? b.added - a.added : a.rate.effectiveFrom < b.rate.effectiveFrom ? 1 : -1))
    .map(({ rate }) => rate)
}

/** Removes a step by id, or answers 404. */
export function removeRate<T extends Rate>(rates: T[], id: string): T[] {
  if (!rates.some((r) => r.id === id)) throw notFound('Rate not found')
  return rates.filter((r) => r.id !== id)
}

/** The step in force on a day: the newest whose first day is on or before it. */
export function rateOn<T extends Rate>(history: T[], day: string): T | undefined {
  return sortRates(history.filter((r) => r.effectiveFrom <= day))[0]
}

interface RateOwner {
  rates: Rate[]
  tagRates: TagRate[]
}

/**
 * The own history under "{base}/{id}/rate" and the per-tag histories under "{base}/{id}/rates" of a record
 * that `find` looks up in the active workspace. Reading needs membership, changing an owner or admin.
 */
export function rateHistoryRoutes(router: Router, store: Store, base: string, find: (access: WorkspaceAccess, id: string) => RateOwner): void {
  const owner = (ctx: Ctx, manage: boolean) => {
    const access = activeWorkspace(store, ctx, authenticate(store, ctx).user)
    if (manage) requireRole(access, MANAGERS, 'change rates')
    return { access, record: find(access, ctx.params.id!) }
  }

  router.get(`${base}/:id/rate`, (ctx) => sortRates(owner(ctx, false).record.rates))

  router.post(`${base}/:id/rate`, async (ctx) => {
    const { record } = owner(ctx, true)
    const rate = readRate(store, await ctx.body())
    record.rates.push(rate)
    return created(rate)
  })

  router.delete(`${base}/:id/rate/:rateId`, (ctx) => {
    const { record } = owner(ctx, true)
    record.rates = removeRate(record.rates, ctx.params.rateId!)
    return noContent()
  })

  router.get(`${base}/:id/rates`, (ctx) => sortRates(owner(ctx, false).record.tagRates))

  router.post(`${base}/:id/rates`, async (ctx) => {
    const { access, record } = owner(ctx, true)
    const body = await ctx.body()
    const tagId = optionalId(body, 'tagId')
    const tag = tagId ? store.tags.get(tagId) : undefined
    if (!tag || tag.workspaceId !== access.workspace.id) throw badRequest('tagId must name a tag of this workspace')
    const rate: TagRate = { ...readRate(store, body), tagId: tag.id }
    record.tagRates.push(rate)
    return created(rate)
  })

  router.delete(`${base}/:id/rates/:rateId`, (ctx) => {
    const { record } = owner(ctx, true)
    record.tagRates = removeRate(record.tagRates, ctx.params.rateId!)
    return noContent()
  })
}

/** The highest step in force on the day among the entry's tags, in one record's tag histories. */
function highestTagRate(owner: RateOwner, tagIds: readonly string[], day: string): TagRate | undefined {
  let best: TagRate | undefined
  for (const tagId of tagIds) {
    const step = rateOn(owner.tagRates.filter((r) => r.tagId === tagId), day)
    if (step && (!best || step.rate > best.rate)) best = step
  }
  return best
}

/**
 * The hourly rate of an entry, the one place where rates combine. On the entry's day (the day of its start
 * as `dayKeyOf` counts days: the user's), the first
 * of these that has a step in force wins, in the currency of the record it belongs to:
 *   1. the project's tag rates (the highest among the entry's tags),
 *   2. the project's own rate,
 *   3. the client's tag rates (the highest among the entry's tags),
 *   4. the client's own rate,
 *   5. the workspace's default rate.
 */
export function entryRate(store: Store, entry: TimeEntry, dayKeyOf: DayKeyOf): { rate: number; currency: string } | undefined {
  const day = dayKeyOf(Date.parse(entry.startTime))
  const project = entry.projectId ? store.projects.get(entry.projectId) : undefined
  const client = project?.clientId ? store.clients.get(project.clientId) : undefined
  for (const owner of [project, client]) {
    if (!owner) continue
    const step = highestTagRate(owner, entry.tagIds, day) ?? rateOn(owner.rates, day)
    if (step) return { rate: step.rate, currency: owner.currency }
  }
  const workspace = store.workspaces.get(entry.workspaceId)
  const fallback = workspace && rateOn(store.workspaceRates.get(workspace.id) ?? [], day)
  return fallback && workspace ? { rate: fallback.rate, currency: workspace.currency } : undefined
}

/**
 * What a finished billable entry earned, unrounded: its whole seconds times its hourly rate in minor
 * units (so 3600 times the amount); nothing for unbillable or running entries.
 */
export function entryEarning(store: Store, entry: TimeEntry, dayKeyOf: DayKeyOf): { rateSeconds: bigint; currency: string } | undefined {
  const seconds = durationOf(entry)
  if (!entry.billable || seconds === null) return undefined
  const rate = entryRate(store, entry, dayKeyOf)
  return rate && { rateSeconds: BigInt(seconds) * BigInt(rate.rate), currency: rate.currency }
}

/** One currency's earnings: `total` in minor units, and the exact sum it is rounded from as a decimal text. */
export interface Earning {
  total: number
  currency: string
  rateSeconds: string
}

/**
 * Earnings per currency in the order currencies are first met. Entries are summed exactly and the sum
 * is rounded once (halves up) when read, so sixty one-minute entries earn what one hour earns.
 */
export class Earnings {
  private sums = new Map<string, bigint>()

  add(earning: { rateSeconds: bigint; currency: string } | undefined): void {
    if (!earning) return
    this.sums.set(earning.currency, (this.sums.get(earning.currency) ?? 0n) + earning.rateSeconds)
  }

  list(): Earning[] {
    return [...this.sums].map(([currency, sum]) => ({ total: Number((sum + 1800n) / 3600n), currency, rateSeconds: String(sum) }))
  }
}
