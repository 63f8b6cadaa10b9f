// Reports: the detailed report, the PDF export and the print view's data behind a one-time token.
import { activeWorkspace, MANAGERS } from '../access.js'
import type { App } from '../app.js'
import { entryJson, queryEntries } from '../entries.js'
import { badRequest, HANDLED, HttpError, idList, instant, type Ctx, type Router } from '../http.js'
import { renderPdf } from '../pdf-render.js'
import type { PdfGrant } from '../pdf-tokens.js'
import { reportFigures, reportSeconds } from '../report.js'
import { authenticate } from '../session.js'
import type { Store, TimeEntry } from '../store.js'
import { calendarDaysIn, Days } from '../zoned-days.js'
import { membersOf, range } from './timeEntries.js'

const MAX_PDF_ENTRIES = 10_000
const NO_PROJECT_COLOR = '#94a3b8'

/** The range a report covers: both bounds are required, `to` is exclusive. */
function reportRange(ctx: Ctx): { from: number; to: number } {
  const { from, to } = range(ctx)
  if (from === undefined || to === undefined) throw badRequest('from and to are required')
  if (to <= from) throw badRequest('to must be after from')
  return { from, to }
}

/** The range of an export request: `from` and `to` are instants, `to` the last moment it covers. */
function bodyRange(body: Record<string, unknown>): { from: number; to: number } {
  const fromText = instant(body, 'from')
  const toText = instant(body, 'to')
  if (!fromText || !toText) throw badRequest('from and to are required')
  const from = Date.parse(fromText)
  const to = Date.parse(toText) + 1
  if (to <= from) throw badRequest('to must be after from')
  return { from, to }
}

/** Whether an entry is one the grant's user may put in a report of that workspace. */
function readable(entry: TimeEntry | undefined, grant: Pick<PdfGrant, 'userId' | 'workspaceId'>): entry is TimeEntry {
  return entry !== undefined && entry.workspaceId === grant.workspaceId && (grant.userId === null || entry.userId === grant.userId)
}

/** What the print view shows for the entries a token covers. */
function pdfData(store: Store, grant: PdfGrant) {
  const entries = grant.entryIds
    .map((id) => store.entries.get(id))
    .filter((e): e is TimeEntry => readable(e, grant))
    .sort((a, b) => Date.parse(a.startTime) - Date.parse(b.startTime))
  const days = new Days(grant.timeZone)
  const dayKeyOf = days.keyOf
  const lastMoment = grant.to - 1
  const figures = reportFigures(store, entries, calendarDaysIn(dayKeyOf, grant.from, lastMoment), dayKeyOf)
  const color = (c: string | null) => c ?? NO_PROJECT_COLOR
  return {
    workspaceName: store.workspaces.get(grant.workspaceId)?.name ?? '',
    dateFrom: dayKeyOf(grant.from),
    dateTo: dayKeyOf(lastMoment),
    // The day the file is made on, for its footer: the print view runs in the service's zone, not the user's.
    generatedOn: dayKeyOf(store.now().getTime()),
    totalDuration: figures.summary.totalDuration,
    billableDuration: figures.summary.billableDuration,
    avgPerDay: figures.summary.avgPerDay,
    entryCount: figures.summary.entryCount,
    earnings: figures.summary.earnings,
    byDay: figures.byDay.map((day) => ({
      date: day.date,
      total: day.totalDuration,
      segments: figures.byDayByProject
        .filter((row) => row.date === day.date)
        .map((row) => ({ duration: row.totalDuration, color: color(row.projectColor) })),
    })),
    byProject: figures.byProject.map((row) => ({ name: row.projectName ?? 'No project', color: color(row.projectColor), duration: row.totalDuration })),
    byTag: figures.byTag.map((row) => ({ name: row.tagName, color: row.tagColor, duration: row.totalDuration })),
    entries: entries.map((entry) => {
      const json = entryJson(store, entry)
      return {
        date: dayKeyOf(Date.parse(entry.startTime)),
        description: entry.description,
        projectName: json.project?.name ?? null,
        projectColor: json.project?.color ?? null,
        tags: json.timeEntryTags.map((t) => t.tag.name),
        durationSeconds: reportSeconds(entry),
        billable: entry.billable,
      }
    }),
  }
}

/** The address of this service as the request reached it, for the browser that prints the print view. */
function ownOrigin(ctx: Ctx): string {
  const { localAddress = '127.0.0.1', localPort } = ctx.req.socket
  return `http://${localAddress.includes(':') ? `[${localAddress}]` : localAddress}:${localPort}`
}

export function reportRoutes(router: Router, app: App): void {
  const { store, pdfTokens } = app

  router.get('/api/reports/detailed', (ctx) => {
    const user = authenticate(store, ctx).user
    const access = activeWorkspace(store, ctx, user)
    const { from, to } = reportRange(ctx)
    const dayKeyOf = ctx.days().keyOf
    const entries = queryEntries(store, { workspaceId: access.workspace.id, userId: membersOf(store, ctx, user, access), from, to })
    const figures = reportFigures(store, entries, calendarDaysIn(dayKeyOf, from, to - 1), dayKeyOf)
    return { ...figures, entries: entries.map((entry) => entryJson(store, entry)) }
  })

  router.post('/api/reports/export-pdf', async (ctx) => {
    const user = authenticate(store, ctx).user
    const access = activeWorkspace(store, ctx, user)
    const body = await ctx.body()
    const entryIds = idList(body, 'entryIds') ?? []
    if (entryIds.length === 0) throw badRequest('entryIds must name at least one entry')
    if (entryIds.length > MAX_PDF_ENTRIES) throw badRequest(`entryIds may name at most ${MAX_PDF_ENTRIES} entries`)
    const scope = { userId: MANAGERS.includes(access.role) ? null : user.id, workspaceId: access.workspace.id }
    for (const id of entryIds) {
      if (!readable(store.entries.get(id), scope)) throw badRequest('entryIds must name entries of this workspace that you may read')
    }
    const { from, to } = bodyRange(body)
    const timeZone = ctx.days().zone
    if (!app.options.staticDir) throw new HttpError(503, 'This service does not serve the print view')

    const token = pdfTokens.issue({ ...scope, entryIds, from, to, timeZone })
    try {
      const pdf = await renderPdf(`${ownOrigin(ctx)}/reports/pdf?token=${encodeURIComponent(token)}`, app.pdfRender)
      ctx.res.statusCode = 200
      ctx.res.setHeader('Content-Type', 'application/pdf')
      ctx.res.setHeader('Content-Length', pdf.length)
      ctx.res.setHeader('Cache-Control', 'no-store')
      ctx.res.end(pdf)
      return HANDLED
    } finally {
      pdfTokens.revoke(token)
    }
  })

  // Public: the token is the only credential, and it covers one export of one user.
  router.get('/api/reports/pdf-data', (ctx) => {
    const grant = pdfTokens.redeem(ctx.query.get('token') ?? '')
    if (!grant) throw new HttpError(401, 'Invalid or expired token')
    return pdfData(store, grant)
  })
}

/**
 * Test control: a print-view token for a user's entries in their personal workspace (all of the range when no
 * ids are given),
 * as an export would issue it, so that tests can open the print view and reuse or outlive the token.
 */
export function reportTestRoutes(router: Router, app: App): void {
  const { store, pdfTokens } = app
  router.post('/__test/pdf-token', async (ctx) => {
    const body = await ctx.body()
    const user = typeof body.email === 'string' ? store.userByEmail(body.email) : undefined
    if (!user) throw badRequest('email must name a user')
    const { from, to } = bodyRange(body)
    const timeZone = ctx.days().zone
    const workspaceId = store.personalWorkspaceOf(user.id)?.id ?? ''
    const mine = [...store.entries.values()].filter((e) => e.userId === user.id && e.workspaceId === workspaceId)
    const entryIds = idList(body, 'entryIds') ?? mine.filter((e) => Date.parse(e.startTime) >= from && Date.parse(e.startTime) < to).map((e) => e.id)
    return { token: pdfTokens.issue({ userId: user.id, workspaceId, entryIds, from, to, timeZone }) }
  })
}
