// Narrows entries by client, project, tag and billable flag: AND across criteria, any member within one.
import type { TimeEntry } from '../core/time-entry-types'

export interface EntryCriteria {
  clientIds?: readonly string[]
  projectIds?: readonly string[]
  tagIds?: readonly string[]
  billable?: boolean | null
}

/** Whether any criterion narrows the entries (an empty list or a null billable flag does not). */
export function hasCriteria({ clientIds, projectIds, tagIds, billable }: EntryCriteria): boolean {
  return !!clientIds?.length || !!projectIds?.length || !!tagIds?.length || (billable !== null && billable !== undefined)
}

/** Whether an entry meets every criterion. */
export function entryMatcher({ clientIds, projectIds, tagIds, billable }: EntryCriteria): (entry: TimeEntry) => boolean {
  const clients = clientIds?.length ? new Set(clientIds) : null
  const projects = projectIds?.length ? new Set(projectIds) : null
  const tags = tagIds?.length ? new Set(tagIds) : null
  const flag = billable ?? null
  return (e) => {
    if (clients && !(e.project?.clientId != null && clients.has(e.project.clientId))) return false
    if (projects) {
      const id = e.project?.id ?? e.projectId
      if (id == null || !projects.has(id)) return false
    }
    if (tags && !(e.timeEntryTags ?? []).some((t) => tags.has(t.tag.id))) return false
    return flag === null || e.billable === flag
  }
}

export function filterEntries(entries: readonly TimeEntry[], criteria: EntryCriteria): TimeEntry[] {
  return entries.filter(entryMatcher(criteria))
}
