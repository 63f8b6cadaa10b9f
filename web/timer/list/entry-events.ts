// The events an entry row reports up through the list to the page.
import type { TimeEntry, TimeEntryUpdateRequest } from '../../core/time-entry-types'

export interface EntryRowEvents {
  save: [id: string, request: TimeEntryUpdateRequest]
  'save-group': [ids: string[], request: TimeEntryUpdateRequest]
  start: [entry: TimeEntry]
  duplicate: [entry: TimeEntry]
  delete: [entry: TimeEntry]
  'delete-group': [ids: string[]]
}

type RowEmit = <K extends keyof EntryRowEvents>(event: K, ...args: EntryRowEvents[K]) => void

/** Listeners that hand every row event on unchanged: bound with v-bind on a row inside a row or list. */
export function passRowEvents(emit: RowEmit) {
  return {
    onSave: (...args: EntryRowEvents['save']) => emit('save', ...args),
    onSaveGroup: (...args: EntryRowEvents['save-group']) => emit('save-group', ...args),
    onStart: (...args: EntryRowEvents['start']) => emit('start', ...args),
    onDuplicate: (...args: EntryRowEvents['duplicate']) => emit('duplicate', ...args),
    onDelete: (...args: EntryRowEvents['delete']) => emit('delete', ...args),
    onDeleteGroup: (...args: EntryRowEvents['delete-group']) => emit('delete-group', ...args),
  }
}
