// Records of time entries and the bodies of the timer's requests, as the service's JSON gives them.
import type { TimeEntryLink } from './entry-link'

export type Id = string

export interface EntryProject {
  id: Id
  name: string
  color: string
  clientId: Id | null
}

export interface EntryTag {
  id: Id
  name: string
  color: string
}

/** The outcome of pushing an entry's time to one outside service. */
export interface PushResult {
  integrationId: string
  ok: boolean
  error?: string
}

export interface TimeEntry {
  id: Id
  description?: string | null
  projectId: Id | null
  project?: EntryProject | null
  startTime: string
  /** Null while the entry runs. */
  endTime: string | null
  /** Whole seconds; for a running entry the stored value, not the live time. */
  duration: number | null
  /** Missing means billable. */
  billable?: boolean
  timeEntryTags: { tag: EntryTag }[]
  links?: TimeEntryLink[]
  workspaceId: Id
  /** Whose entry it is: only its author may change it. */
  userId?: Id
  /** Only in the answers of an update and of a stop. */
  pushResults?: PushResult[]
}

/** The running entry, or null when no timer runs. */
export type RunningTimer = TimeEntry | null

export interface TimerStartRequest {
  description?: string
  projectId?: Id | null
  billable?: boolean
  tagIds?: Id[]
}

export interface TimeEntryUpdateRequest {
  description?: string
  projectId?: Id | null
  tagIds?: Id[]
  billable?: boolean
  startTime?: string
  endTime?: string | null
}

export interface TimeEntryCreateRequest {
  projectId: Id | null
  description: string
  startTime: string
  endTime: string | null
  tagIds: Id[]
}

export interface TimeEntryPage {
  entries: TimeEntry[]
  total: number
}

export interface DayTotal {
  date: string
  totalDuration: number
}

export interface SelectOption {
  label: string
  value: Id | null
  color?: string
}

export function entryTagIds(entry: TimeEntry): Id[] {
  return (entry.timeEntryTags ?? []).map((item) => item.tag.id)
}
