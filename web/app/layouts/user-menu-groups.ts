// The user menu: who is signed in, where to go, and signing out.
import type { MenuItem } from '../../core/ui/menu'

export function userMenuGroups(user: { name?: string; isAdmin?: boolean } | null, logout: () => void): MenuItem[][] {
  return [
    [{ label: user?.name || 'Account', icon: 'material-symbols:person-outline-rounded', heading: true }],
    [
      { label: 'Settings', icon: 'material-symbols:settings-outline-rounded', to: '/settings' },
      ...(user?.isAdmin ? [{ label: 'Admin', icon: 'material-symbols:shield-outline-rounded', to: '/admin' }] : []),
    ],
    [{ label: 'Logout', icon: 'material-symbols:logout-rounded', onSelect: logout }],
  ]
}
