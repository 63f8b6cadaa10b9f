// A delete of a listed entry: it waits for the writes of that entry asked for before it (a save in flight,
// one waiting), so it never overtakes a save and no save lands on an entry already gone.
import { entryDrafts } from '../core/entry-drafts'
import { deleteTimeEntry } from '../core/requests/time-entries'
import { writeInLine } from '../core/save-line'
import type { Id } from '../core/time-entry-types'

export const deleteEntryInLine = (workspaceId: string | null, id: Id) => writeInLine(entryDrafts.lineKey(id), () => deleteTimeEntry(workspaceId, id))
