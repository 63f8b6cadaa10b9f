// The one fake issue tracker kind: its definition, its canned issues, projects, activities and custom fields,
// and its time push, whose failure tests can switch on.

export const TRACKER_ID = 'redmine'
export const TRACKER_NAME = 'Redmine'

export const trackerCapabilities = {
  canLinkIssues: true,
  canLinkProjects: true,
  canPushTime: true,
  canImportProjects: true,
  canMultipleInstances: true,
}

export const trackerSettingsFields = [
  { key: 'url', label: 'Redmine URL', type: 'url', placeholder: 'https://redmine.example.com', required: true, hint: 'The address of your Redmine server' },
  { key: 'apiKey', label: 'API key', type: 'password', placeholder: 'Your API access key', required: true, hint: 'My account → API access key' },
  { key: 'userId', label: 'User ID', type: 'number', placeholder: 'Optional', required: false, hint: 'Book time as this user (admin keys only)' },
  { key: 'comment', label: 'Time entry comment', type: 'text', placeholder: 'e.g. Booked from Larkwheel', required: false },
] as const

/** Keys whose values are never sent back. */
export const SECRET_KEYS = new Set<string>(trackerSettingsFields.filter((f) => f.type === 'password').map((f) => f.key))

export interface TrackerProject {
  id: string
  name: string
}
export interface TrackerIssue {
  id: string
  key: string
  title: string
  projectId: string
  projectName: string
}

const PROJECT_NAMES = ['Website', 'Mobile app', 'Billing', 'Infrastructure', 'Support', 'Research']
export const trackerProjects: TrackerProject[] = Array.from({ length: 120 }, (_, i) => ({
  id: String(i + 1),
  name: i < PROJECT_NAMES.length ? PROJECT_NAMES[i]! : `Project ${i + 1}`,
}))

const ISSUE_TITLES = [
  'Fix login redirect loop',
  'Add CSV export',
  'Invoice totals round wrongly',
  'Upgrade database server',
  'Customer cannot reset password',
  'Dark mode colours',
  'Slow dashboard query',
  'Crash on empty project list',
]
export const trackerIssues: TrackerIssue[] = Array.from({ length: 40 }, (_, i) => {
  const project = trackerProjects[i % PROJECT_NAMES.length]!
  const number = 101 + i
  return {
    id: String(number),
    key: `#${number}`,
    title: `${ISSUE_TITLES[i % ISSUE_TITLES.length]}${i >= ISSUE_TITLES.length ? ` (${Math.floor(i / ISSUE_TITLES.length) + 1})` : ''}`,
    projectId: project.id,
    projectName: project.name,
  }
})

export const trackerActivities = [
  { id: 9, name: 'Development' },
  { id: 10, name: 'Design' },
  { id: 11, name: 'Meeting' },
  { id: 12, name: 'Support' },
]

export const trackerCustomFields = [
  { id: 3, name: 'Overtime', format: 'bool' },
  { id: 4, name: 'Work type', format: 'list', possibleValues: ['Regular', 'On call', 'Travel'] },
  { id: 5, name: 'Note', format: 'string' },
]

export function trackerUrl(settings: Record<string, string>, path: string): string {
  const base = (settings.url ?? '').replace(/\/+$/, '') || 'https://redmine.example.com'
  return `${base}${path}`
}

export function matches(text: string, query: string): boolean {
  return text.toLowerCase().includes(query.trim().toLowerCase())
}

/** Checks connection settings the way a tracker would: an http(s) address and a key. */
export function testSettings(settings: Record<string, string>): { ok: true } | { ok: false; error: string } {
  const url = settings.url ?? ''
  if (!/^https?:\/\/[^\s/]+/.test(url)) return { ok: false, error: 'The URL must begin with http:// or https://' }
  if (!settings.apiKey) return { ok: false, error: 'An API key is required' }
  if (settings.apiKey === 'invalid') return { ok: false, error: 'The tracker refused the API key (401)' }
  return { ok: true }
}

/** The push switch: off by default; tests turn it on to make every push (or one connection's) fail. */
export class PushSwitch {
  private failure: { error: string; instanceId: string | null } | null = null

  set(failure: { error?: string; instanceId?: string | null } | null): void {
    this.failure = failure ? { error: failure.error ?? 'Redmine answered 422: Activity cannot be blank', instanceId: failure.instanceId ?? null } : null
  }

  /** The error text of a push through this connection, or null when it goes through. */
  outcome(instanceId: string): string | null {
    if (!this.failure) return null
    if (this.failure.instanceId !== null && this.failure.instanceId !== instanceId) return null
    return this.failure.error
  }
}
