// An entry's link to an outside issue or project, as the entry's `links` list holds it.
export interface TimeEntryLink {
  integrationId: string
  /** Missing in suggestion answers, where `integrationId` names the kind of service. */
  instanceId?: string
  linkType: 'issue' | 'project'
  externalIssueId: string
  externalIssueKey: string
  externalIssueTitle: string
  externalIssueUrl: string
  externalProjectName?: string | null
  activityId?: number | string | null
  pushError?: string | null
  pushedAt?: string | null
}

/** The answer to a retried push. */
export interface RetryPushResult {
  ok: boolean
  error?: string
  link?: TimeEntryLink
}
