// What an entry row hands up through the list to the page. Handlers rather than events: a row's button
// gets back the promise of its action and stays busy until the action ends.
import type { TimeEntry } from '../../core/time-entry-types'

export interface EntryRowHandlers {
  /** Saves the user's edits of a row's entry (kept in its draft). */
  onSave?: (entry: TimeEntry) => unknown
  /** Saves the user's edits of every entry of a merged row. */
  onSaveGroup?: (entries: TimeEntry[]) => unknown
  onStart?: (entry: TimeEntry) => unknown
  onDuplicate?: (entry: TimeEntry) => unknown
  onDelete?: (entry: TimeEntry) => unknown
  onDeleteGroup?: (ids: string[]) => unknown
}

/** The row handlers among a component's props, bound with v-bind on a row inside a row or list; each
 *  reads the prop when called, so a handler the parent replaces is the one that runs. */
export function passRowHandlers(props: EntryRowHandlers): Required<EntryRowHandlers> {
  return {
    onSave: (...args) => props.onSave?.(...args),
    onSaveGroup: (...args) => props.onSaveGroup?.(...args),
    onStart: (...args) => props.onStart?.(...args),
    onDuplicate: (...args) => props.onDuplicate?.(...args),
    onDelete: (...args) => props.onDelete?.(...args),
    onDeleteGroup: (...args) => props.onDeleteGroup?.(...args),
  }
}
