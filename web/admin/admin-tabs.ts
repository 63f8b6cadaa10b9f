// The administrators' console tabs.
import type { TabbedPageTab } from '@/core/controls/tabs'

export const adminTabs: TabbedPageTab[] = [
  { id: 'feature-flags', label: 'Feature Flags', icon: 'material-symbols:flag-outline-rounded', path: '/admin' },
  { id: 'bug-reports', label: 'Bug Reports', icon: 'material-symbols:bug-report-outline-rounded', path: '/admin/bug-reports' },
]
