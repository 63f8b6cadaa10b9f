// Narrows entries by client, project, tag and billable flag: AND across criteria, any member within one.
import type { TimeEntry } from '../core/time-entry-types'

export interface EntryCriteria {
  clientIds?: readonly string[]
  projectIds?: readonly string[]
  tagIds?: readonly string[]
  billable?: boolean | null
}

export function filterEntries(entries: readonly TimeEntry[], criteria: EntryCriteria): TimeEntry[] {
  let result = [...entries]
  const { clientIds, projectIds, tagIds, billable } = criteria
  if (clientIds?.length) {
    const set = new Set(clientIds)
    result = result.filter((e) => e.project?.clientId != null && set.has(e.project.clientId))
  }
  if (projectIds?.length) {
    const set = new Set(projectIds)
    result = result.filter((e) => {
      const id = e.project?.id ?? e.projectId
      return id != null && set.has(id)
    })
  }
  if (tagIds?.length) {
    const set = new Set(tagIds)
    result = result.filter((e) => (e.timeEntryTags ?? []).some((t) => set.has(t.tag.id)))
  }
  if (billable !== null && billable !== undefined) result = result.filter((e) => e.billable === billable)
  return result
}
