// GET /api/time-entries as the service answers it: filtered by project, tag and range, newest first, at most
// 10,000 entries an answer from `offset` on, with the count over all pages. The list is read anew for each
// request, so a test may change it between two pages as another device would; `afterAnswer` runs after
// each answer, with how many were given.
import type { TimeEntry } from '../time-entry-types'
import type { Handler } from './fake-service'

const MOST_AN_ANSWER = 10_000

export function pagedEntries(entries: readonly TimeEntry[], afterAnswer?: (answers: number) => void): Handler {
  let answers = 0
  return ({ path }) => {
    const query = new URL(path, 'http://x').searchParams
    const from = Date.parse(query.get('from') ?? '0000-01-01T00:00:00Z')
    const to = Date.parse(query.get('to') ?? '9999-12-31T00:00:00Z')
    const projectId = query.get('projectId')
    const tagId = query.get('tagId')
    const matching = entries
      .filter(
        (e) =>
          Date.parse(e.startTime) >= from &&
          Date.parse(e.startTime) <= to &&
          (!projectId || e.projectId === projectId) &&
          (!tagId || e.timeEntryTags.some((t) => t.tag.id === tagId)),
      )
      .sort((a, b) => Date.parse(b.startTime) - Date.parse(a.startTime) || (a.id < b.id ? 1 : -1))
    const limit = Math.min(MOST_AN_ANSWER, Number(query.get('limit') ?? MOST_AN_ANSWER))
    const offset = Number(query.get('offset') ?? 0)
    const answer = { status: 200, body: { entries: matching.slice(offset, offset + limit), total: matching.length } }
    afterAnswer?.(++answers)
    return answer
  }
}
