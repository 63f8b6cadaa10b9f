// The records of an import: parsed rows, the name mappings the user chooses, and the service's answer.

/** A link to an outside issue, as read from a JSON file and sent on unchanged. */
export interface ImportLink {
  integrationId: string
  instanceId: string
  externalIssueId: string
  externalIssueKey: string
  externalIssueTitle: string
  externalIssueUrl: string
  externalProjectName: string | null
  activityId: number | null
}

/** One parsed row of an import file; `valid` is true when `errors` is empty. */
export interface ImportEntry {
  description: string
  projectName: string | null
  tagNames: string[]
  billable: boolean
  /** Empty when the row had none or it could not be read. */
  startTime: string
  endTime: string | null
  links: readonly ImportLink[]
  errors: readonly string[]
  valid: boolean
}

export type CsvKind = 'toggl' | 'clockify' | 'generic'
export type ImportFormat = `csv-${CsvKind}` | 'json'
export type DateOrder = 'dmy' | 'mdy'

export type ImportAction = 'match' | 'create' | 'skip'

/** What becomes of one project or tag name of the file. */
export interface ImportMapping {
  importName: string
  action: ImportAction
  matchedId?: string
  matchedName?: string
}

export interface ImportResult {
  created: number
  newProjects: string[]
  newTags: string[]
  linksCreated: number
  linksPushed: number
  /** The ids of the records created, by name (sent by services that take an import in parts). */
  createdProjectIds?: Record<string, string>
  createdTagIds?: Record<string, string>
}
