// The account settings' tabs, in the order the tab bar shows them.
import type { TabbedPageTab } from '@/core/controls/tabs'

export const settingsTabs: TabbedPageTab[] = [
  { id: 'profile', label: 'Profile', icon: 'lucide:user', path: '/settings' },
  { id: 'notifications', label: 'Notifications', icon: 'lucide:bell', path: '/settings/notifications' },
  { id: 'goals', label: 'Goals', icon: 'lucide:target', path: '/settings/goals' },
  { id: 'integrations', label: 'Integrations', icon: 'lucide:plug', path: '/settings/integrations' },
  { id: 'shortcuts', label: 'Shortcuts', icon: 'lucide:keyboard', path: '/settings/shortcuts' },
  { id: 'privacy', label: 'Privacy', icon: 'lucide:shield', path: '/settings/privacy' },
  { id: 'about', label: 'About', icon: 'lucide:info', path: '/settings/about' },
]
