// The active workspace's projects, with their own and their per-tag rate histories.
import { namedItemPath, namedListWrites, useNamedList } from './named-list'
import { rateRequests, rateWrites } from './rates'
import type { Project, ProjectRequest } from '../workspace-types'

const SLOT = 'projects'
const BASE = '/api/projects'

export function useProjects() {
  const { items, itemPath, ...operations } = useNamedList<Project, ProjectRequest>(SLOT, BASE)
  const rates = rateRequests(itemPath)

  return {
    projects: items,
    ...operations,
    fetchProjectRate: rates.fetchOwn,
    fetchRates: rates.fetchTags,
  }
}

/** Changes of a stored project and of its rates: for its line only (web/core/lines). */
export function projectWrites() {
  return { ...namedListWrites<Project, ProjectRequest>(SLOT, BASE), rates: rateWrites(namedItemPath(BASE)) }
}
