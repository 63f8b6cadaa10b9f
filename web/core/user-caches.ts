// Everything a signed-in user has loaded into this window, dropped at sign-out so that the next
// user of the same page never sees it.
import { ACTIVE_WORKSPACE_COOKIE } from './active-workspace'
import { removeCookie } from './cookies'
import { dropPendingAnswers } from './latest-request'
import { resetState } from './state'

// The running timer is among them: otherwise the sign-in page's title would still show it.
const userSlots = ['workspaces', 'active-workspace-id', 'projects', 'tags', 'integrations', 'feature-flags', 'timer-current', 'goals'] as const

export function clearUserCaches(): void {
  dropPendingAnswers()
  removeCookie(ACTIVE_WORKSPACE_COOKIE)
  resetState(userSlots)
}
