// The sidebar's main navigation; "Team" only in a team workspace.
export interface NavigationItem {
  label: string
  icon: string
  to: string
}

export function mainNavigation(isPersonalWorkspace: boolean): NavigationItem[] {
  return [
    { label: 'Timer', icon: 'material-symbols:timer-outline-rounded', to: '/' },
    { label: 'Dashboard', icon: 'material-symbols:space-dashboard-outline-rounded', to: '/dashboard' },
    ...(isPersonalWorkspace ? [] : [{ label: 'Team', icon: 'material-symbols:group-outline-rounded', to: '/workspace/team' }]),
    { label: 'Reports', icon: 'material-symbols:bar-chart-rounded', to: '/reports' },
    { label: 'Calendar', icon: 'material-symbols:calendar-today-outline-rounded', to: '/calendar' },
    { label: 'Projects', icon: 'material-symbols:folder-outline-rounded', to: '/projects' },
    { label: 'Clients', icon: 'material-symbols:business-center-outline-rounded', to: '/clients' },
    { label: 'Tags', icon: 'material-symbols:label-outline-rounded', to: '/tags' },
  ]
}

export function isCurrentPath(path: string, to: string): boolean {
  if (to === '/') return path === '/'
  return path === to || path.startsWith(`${to}/`)
}
