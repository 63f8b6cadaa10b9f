// The writes of existing time entries: each goes through the entry's line, the only door out for them.
// Field saves, deletes and the discard wait their turn; the stop does not: it leaves at the press, ahead of
// the saves under way or waiting (they change other fields, and a stop held behind a slow save would end
// the entry late). Every write asked for after the stop still goes after it.
import { entryDrafts, entryFields } from '../entry-drafts'
import { deleteTimeEntry, stopTimer, updateTimeEntry } from '../requests/time-entries'
import { writeInLine } from '../save-line'
import type { Id, TimeEntry } from '../time-entry-types'

type ShownEntry = Pick<TimeEntry, 'id' | 'workspaceId'>

// Who is told of each entry a save of the user's edits stored: the lists that show it, so that a copy of it
// on another screen (a row, after a save from the timer bar) never stays behind the service.
const storedListeners = new Set<(entry: TimeEntry) => void>()

/** Calls `listener` with each entry a save of edits stored, as the service answered, before the next write of it leaves. */
export function onEntryStored(listener: (entry: TimeEntry) => void): () => void {
  storedListeners.add(listener)
  return () => storedListeners.delete(listener)
}

/**
 * Saves the user's edits of `entry` through its line: only the fields they edited, over `latest()` (the
 * freshest copy of the entry the caller knows) as it stands when the request leaves. Null when nothing was edited.
 */
export function saveEntryEdits(entry: ShownEntry, latest: () => TimeEntry): Promise<TimeEntry | null> {
  return entryDrafts.save(entry.id, () => entryFields(latest()), async (changes) => {
    const stored = await updateTimeEntry(entry.workspaceId, entry.id, changes)
    for (const listener of storedListeners) listener(stored)
    return stored
  })
}

/**
 * Stops the running entry `entry` names at once, whatever waits in its line; the writes of it asked for
 * later go after the stop. The service refuses (409) when that entry no longer runs.
 */
export function stopEntryNow(entry: ShownEntry): Promise<TimeEntry> {
  const stop = stopTimer(entry.workspaceId, entry.id)
  writeInLine(entryDrafts.lineKey(entry.id), () => stop).catch(() => {
    // The stop's caller hears its failure; the line only waits for it.
  })
  return stop
}

/** Deletes an entry after the writes of it asked for before; `running` only while it still runs (else 409). */
export function deleteEntryInLine(workspaceId: string | null, id: Id, options: { running?: boolean } = {}): Promise<void> {
  return writeInLine(entryDrafts.lineKey(id), () => deleteTimeEntry(workspaceId, id, options))
}
