// Records of outside issue trackers: the kinds the service supports, the user's connections to
// them, and the links of time entries to outside items.
export interface IntegrationCapabilities {
  canLinkIssues: boolean
  canLinkProjects: boolean
  canPushTime: boolean
  canImportProjects: boolean
  canMultipleInstances: boolean
}

/** One setting a connection of a kind needs; the connection pages render them. */
export interface IntegrationSettingsField {
  key: string
  label: string
  type: string
  placeholder?: string
  required?: boolean
  hint?: string
  [extra: string]: unknown
}

export type TagMappings = Record<string, string>
export type ProjectMappings = Record<string, string>

export interface ActivityMappings {
  default?: number | string | null
  workspaces?: Record<string, number | string | null>
  projects?: Record<string, number | string | null>
}

export interface TagFieldMapping {
  tagId: string
  fieldId: number
  value: string
  format?: string
}

export interface BillableFieldMapping {
  fieldId: number
  trueValue?: string
  falseValue?: string
  format?: string
}

export interface CustomFieldMappings {
  tags?: TagFieldMapping[]
  billable?: BillableFieldMapping
}

export interface IntegrationConnection {
  instanceId: string
  name: string
  enabled: boolean
  settings: Record<string, unknown>
  /** Keys of write-only settings (passwords) that hold a stored value the service never sends. */
  storedSecrets?: string[]
  tagMappings: TagMappings
  projectMappings: ProjectMappings
  activityMappings: ActivityMappings
  customFieldMappings: CustomFieldMappings
}

export interface Integration {
  id: string
  name: string
  capabilities: IntegrationCapabilities
  settingsFields: IntegrationSettingsField[]
  instances: IntegrationConnection[]
}

export interface EnabledConnection {
  instanceId: string
  instanceName: string
  adapterId: string
  adapterName: string
  capabilities: IntegrationCapabilities
}

export interface LinkTarget {
  type?: 'issue' | 'project'
  id: string
  key: string
  title: string
  url: string
  projectName?: string
}

export interface LinkTargetSearchResult {
  targets: LinkTarget[]
  issuesFailed?: boolean
  projectsFailed?: boolean
}

export interface ExternalActivity {
  id: number
  name: string
}

export type LinkType = 'issue' | 'project'

export interface TimeEntryLinkRequest {
  linkType: LinkType
  externalIssueId: string
  externalIssueKey: string
  externalIssueTitle: string
  externalIssueUrl: string
  externalProjectName?: string
  activityId?: number
}

export interface ListProjectsOptions {
  offset?: number
  limit?: number
  search?: string
}

export interface ConnectionCreateRequest {
  integrationId: string
  name: string
  enabled: boolean
  settings: Record<string, string>
}

/** A change of a connection: the fields left out stay; `settings`, when given, replaces them all (an empty secret keeps the stored one). */
export interface ConnectionUpdateRequest {
  enabled?: boolean
  name?: string
  settings?: Record<string, string>
}

export interface ConnectionSaveResult {
  ok: boolean
  instanceId?: string
  error?: string
}

export interface ConnectionTestResult {
  ok: boolean
  error?: string
}

export interface ExternalProject {
  id: string
  name: string
}

export interface ExternalProjectPage {
  projects: ExternalProject[]
  total: number
}

export interface ExternalCustomField {
  id: number
  name: string
  format?: string
  possibleValues?: string[]
}

export interface CustomFieldList {
  fields: ExternalCustomField[]
  available: boolean
}
