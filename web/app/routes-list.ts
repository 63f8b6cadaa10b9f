// Client routes that get their own copy of the page shell in the build output.
export const prerenderedRoutes = [
  'admin', 'admin/bug-reports', 'calendar', 'clients', 'dashboard', 'forgot-password', 'login',
  'projects', 'register', 'reports', 'reports/export', 'reports/import', 'reports/pdf',
  'reset-password', 'settings', 'settings/about', 'settings/goals', 'settings/integrations',
  'settings/integrations/new', 'settings/notifications', 'settings/privacy', 'settings/shortcuts',
  'tags', 'widget', 'workspace/new', 'workspace/settings', 'workspace/settings/danger',
  'workspace/settings/invitations', 'workspace/settings/members', 'workspace/settings/rates',
  'workspace/team',
] as const
