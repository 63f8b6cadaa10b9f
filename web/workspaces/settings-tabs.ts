// The tabs of the workspace settings: all five for a team workspace, but the invitations only for those who
// may see them; only the rates for a personal one.
import type { TabbedPageTab } from '@/core/controls/tabs'

export const SETTINGS_BASE = '/workspace/settings'

const TEAM_TABS: TabbedPageTab[] = [
  { id: 'general', label: 'General', icon: 'lucide:settings', path: SETTINGS_BASE },
  { id: 'rates', label: 'Rates', icon: 'lucide:coins', path: `${SETTINGS_BASE}/rates` },
  { id: 'members', label: 'Members', icon: 'lucide:users', path: `${SETTINGS_BASE}/members` },
  { id: 'invitations', label: 'Invitations', icon: 'lucide:mail', path: `${SETTINGS_BASE}/invitations` },
  { id: 'danger', label: 'Danger zone', icon: 'lucide:triangle-alert', path: `${SETTINGS_BASE}/danger` },
]

export function settingsTabs(personal: boolean, seesInvitations: boolean): TabbedPageTab[] {
  if (personal) return TEAM_TABS.filter((tab) => tab.id === 'rates')
  return seesInvitations ? TEAM_TABS : TEAM_TABS.filter((tab) => tab.id !== 'invitations')
}
