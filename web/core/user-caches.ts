// Everything a signed-in user has loaded into this window, dropped at sign-out so that the next
// user of the same page never sees it.
import { ACTIVE_WORKSPACE_COOKIE } from './active-workspace'
import { removeCookie } from './cookies'
import { dropPendingAnswers } from './latest-request'
import { resetState, resetStateWithPrefix } from './state'

// The running timer is among them: otherwise the sign-in page's title would still show it; the projects
// and tags the timer form found gone; and the report filters, whose projects, tags, clients and member
// belong to the previous user's workspaces.
const userSlots = [
  'workspaces',
  'active-workspace-id',
  'projects',
  'projects-loading',
  'projects-failed',
  'projects-error',
  'projects-workspace',
  'tags',
  'tags-loading',
  'tags-failed',
  'tags-error',
  'tags-workspace',
  'project-tag-options-of',
  'clients',
  'clients-loading',
  'clients-failed',
  'clients-error',
  'clients-workspace',
  'integrations',
  'integrations-error',
  'feature-flags',
  'timer-current',
  'timer-phase',
  'timer-form-gone',
  'entry-row-focus',
  'kept-edits-restored-for',
  'goals',
  'report-filter-clients',
  'report-filter-projects',
  'report-filter-tags',
  'report-filter-billable',
  'report-member-id',
] as const

export function clearUserCaches(): void {
  dropPendingAnswers()
  removeCookie(ACTIVE_WORKSPACE_COOKIE)
  resetState(userSlots)
  // The user's drafts of every record kind (kept in storage, for their next sign-in).
  resetStateWithPrefix('record-drafts')
}
