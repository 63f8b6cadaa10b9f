// The events an entry row reports up through the list to the page.
import type { TimeEntry, TimeEntryUpdateRequest } from '../types'

export interface EntryRowEvents {
  save: [id: string, request: TimeEntryUpdateRequest]
  'save-group': [ids: string[], request: TimeEntryUpdateRequest]
  start: [entry: TimeEntry]
  duplicate: [entry: TimeEntry]
  delete: [entry: TimeEntry]
  'delete-group': [ids: string[]]
}
