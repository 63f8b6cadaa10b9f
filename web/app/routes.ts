// The route table. Names carry the "___en" suffix of the app's one locale; `meta.layout` picks the
// frame (default when absent, `false` for none).
import { RouterView, type RouteRecordRaw } from 'vue-router'
// The sign-in page is the first page of every signed-out start: it comes with the app's own code.
import LoginPage from '../auth/LoginPage.vue'

export type LayoutName = 'default' | 'blank' | 'widget' | false

declare module 'vue-router' {
  interface RouteMeta {
    layout?: LayoutName
  }
}

const blank = { layout: 'blank' } as const

export const routes: RouteRecordRaw[] = [
  { path: '/', name: 'index___en', component: () => import('../timer/HomePage.vue') },
  { path: '/login', name: 'login___en', meta: blank, component: LoginPage },
  { path: '/register', name: 'register___en', meta: blank, component: () => import('../auth/RegisterPage.vue') },
  { path: '/forgot-password', name: 'forgot-password___en', meta: blank, component: () => import('../auth/ForgotPasswordPage.vue') },
  { path: '/reset-password', name: 'reset-password___en', meta: blank, component: () => import('../auth/ResetPasswordPage.vue') },
  { path: '/invite/:token', name: 'invite-token___en', meta: blank, component: () => import('../workspaces/InvitePage.vue') },
  { path: '/widget', name: 'widget___en', meta: { layout: 'widget' }, component: () => import('../widget/WidgetPage.vue') },
  { path: '/dashboard', name: 'dashboard___en', component: () => import('../dashboard/DashboardPage.vue') },
  { path: '/calendar', name: 'calendar___en', component: () => import('../dashboard/CalendarPage.vue') },
  {
    path: '/reports',
    component: RouterView,
    children: [
      { path: '', name: 'reports___en', component: () => import('../reports/ReportsPage.vue') },
      { path: 'export', name: 'reports-export___en', component: () => import('../reports/ReportsExportPage.vue') },
      { path: 'import', name: 'reports-import___en', component: () => import('../reports/ReportsImportPage.vue') },
      { path: 'pdf', name: 'reports-pdf___en', meta: { layout: false }, component: () => import('../reports/ReportsPdfPage.vue') },
    ],
  },
  { path: '/projects', name: 'projects___en', component: () => import('../catalogue/ProjectsPage.vue') },
  {
    path: '/projects/:id',
    component: () => import('../catalogue/CatalogueRecordFrame.vue'),
    props: { kind: 'project' },
    children: [
      { path: '', name: 'projects-id___en', component: () => import('../catalogue/ProjectOverviewPage.vue') },
      { path: 'rates', name: 'projects-id-rates___en', component: () => import('../catalogue/ProjectRatesPage.vue') },
      { path: 'settings', name: 'projects-id-settings___en', component: () => import('../catalogue/ProjectSettingsPage.vue') },
    ],
  },
  { path: '/clients', name: 'clients___en', component: () => import('../catalogue/ClientsPage.vue') },
  {
    path: '/clients/:id',
    component: () => import('../catalogue/CatalogueRecordFrame.vue'),
    props: { kind: 'client' },
    children: [
      { path: '', name: 'clients-id___en', component: () => import('../catalogue/ClientOverviewPage.vue') },
      { path: 'rates', name: 'clients-id-rates___en', component: () => import('../catalogue/ClientRatesPage.vue') },
      { path: 'settings', name: 'clients-id-settings___en', component: () => import('../catalogue/ClientSettingsPage.vue') },
    ],
  },
  { path: '/tags', name: 'tags___en', component: () => import('../catalogue/TagsPage.vue') },
  {
    path: '/tags/:id',
    component: () => import('../catalogue/CatalogueRecordFrame.vue'),
    props: { kind: 'tag' },
    children: [
      { path: '', name: 'tags-id___en', component: () => import('../catalogue/TagOverviewPage.vue') },
      { path: 'settings', name: 'tags-id-settings___en', component: () => import('../catalogue/TagSettingsPage.vue') },
    ],
  },
  { path: '/workspace/new', name: 'workspace-new___en', component: () => import('../workspaces/WorkspaceNewPage.vue') },
  { path: '/workspace/team', name: 'workspace-team___en', component: () => import('../workspaces/TeamPage.vue') },
  {
    path: '/workspace/settings',
    component: () => import('../workspaces/WorkspaceSettingsFrame.vue'),
    children: [
      { path: '', name: 'workspace-settings___en', component: () => import('../workspaces/WorkspaceGeneralPage.vue') },
      { path: 'rates', name: 'workspace-settings-rates___en', component: () => import('../workspaces/WorkspaceRatesPage.vue') },
      { path: 'members', name: 'workspace-settings-members___en', component: () => import('../workspaces/WorkspaceMembersPage.vue') },
      { path: 'invitations', name: 'workspace-settings-invitations___en', component: () => import('../workspaces/WorkspaceInvitationsPage.vue') },
      { path: 'danger', name: 'workspace-settings-danger___en', component: () => import('../workspaces/WorkspaceDangerPage.vue') },
    ],
  },
  {
    path: '/settings',
    component: () => import('../settings/SettingsFrame.vue'),
    children: [
      { path: '', name: 'settings___en', component: () => import('../settings/ProfilePage.vue') },
      { path: 'notifications', name: 'settings-notifications___en', component: () => import('../settings/NotificationsPage.vue') },
      { path: 'shortcuts', name: 'settings-shortcuts___en', component: () => import('../settings/ShortcutsPage.vue') },
      { path: 'privacy', name: 'settings-privacy___en', component: () => import('../settings/PrivacyPage.vue') },
      { path: 'about', name: 'settings-about___en', component: () => import('../settings/AboutPage.vue') },
      { path: 'goals', name: 'settings-goals___en', component: () => import('../dashboard/GoalSettingsPage.vue') },
      {
        path: 'integrations',
        component: RouterView,
        children: [
          { path: '', name: 'settings-integrations___en', component: () => import('../integrations/ConnectionListPage.vue') },
          { path: 'new', name: 'settings-integrations-new___en', component: () => import('../integrations/ConnectionNewPage.vue') },
          {
            path: ':instanceId',
            component: () => import('../integrations/ConnectionFrame.vue'),
            children: [
              { path: '', name: 'settings-integrations-instanceId___en', component: () => import('../integrations/ConnectionSettingsPage.vue') },
              { path: 'tag-mappings', name: 'settings-integrations-instanceId-tag-mappings___en', component: () => import('../integrations/TagMappingsPage.vue') },
              { path: 'project-mappings', name: 'settings-integrations-instanceId-project-mappings___en', component: () => import('../integrations/ProjectMappingsPage.vue') },
              { path: 'default-activities', name: 'settings-integrations-instanceId-default-activities___en', component: () => import('../integrations/DefaultActivitiesPage.vue') },
              { path: 'custom-field-mappings', name: 'settings-integrations-instanceId-custom-field-mappings___en', component: () => import('../integrations/CustomFieldMappingsPage.vue') },
            ],
          },
        ],
      },
    ],
  },
  {
    path: '/admin',
    component: () => import('../admin/AdminFrame.vue'),
    children: [
      { path: '', name: 'admin___en', component: () => import('../admin/FeatureFlagsPage.vue') },
      { path: 'bug-reports', name: 'admin-bug-reports___en', component: () => import('../admin/BugReportsPage.vue') },
    ],
  },
  { path: '/:all(.*)*', name: 'all___en', component: () => import('./pages/NotFoundPage.vue') },
]
