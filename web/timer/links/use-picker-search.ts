// The searches of the two pickers, each through its connection.
import { useIntegrations } from '../../core/integrations'
import type { LinkTarget, LinkTargetSearchResult } from '../../core/integration-types'
import { useLinkSearch } from './use-link-search'

/** Issues and projects together. */
export function useTargetSearch(instanceId: () => string) {
  const { searchTargets } = useIntegrations()
  return useLinkSearch<LinkTargetSearchResult>(
    (query) => searchTargets(instanceId(), query),
    () => ({ targets: [] }),
  )
}

/** Issues only, within one outside project when one is given. */
export function useIssueSearch(instanceId: () => string, projectId: () => string | null | undefined) {
  const { searchIssues } = useIntegrations()
  return useLinkSearch<LinkTarget[]>(
    (query) => searchIssues(instanceId(), query, projectId() ?? null),
    () => [],
  )
}
