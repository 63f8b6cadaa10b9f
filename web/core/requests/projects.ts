// The active workspace's projects, with their own and their per-tag rate histories.
import { useNamedList } from './named-list'
import { rateRequests } from './rates'
import type { Project, ProjectRequest } from '../workspace-types'

export function useProjects() {
  const { items, itemPath, ...operations } = useNamedList<Project, ProjectRequest>('projects', '/api/projects')
  const rates = rateRequests(itemPath)

  return {
    projects: items,
    ...operations,
    fetchProjectRate: rates.fetchOwn,
    setProjectRate: rates.addOwn,
    deleteProjectRate: rates.deleteOwn,
    fetchRates: rates.fetchTags,
    setRate: rates.addTag,
    deleteTagRate: rates.deleteTag,
  }
}
