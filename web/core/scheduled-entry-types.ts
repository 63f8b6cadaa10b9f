// Planned entries (scheduled entries) as the service keeps them, and the body that creates or changes one.
import type { Id } from './time-entry-types'

export interface ScheduledEntry {
  id: Id
  description: string
  projectId: Id | null
  project: { name: string; color: string } | null
  startTime: string
  endTime: string
  duration: number | null
}

export interface ScheduledEntryRequest {
  description: string
  projectId: Id | null
  startTime: string
  endTime: string
}
