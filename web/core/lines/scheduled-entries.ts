// Writes of a stored planned block (the calendar's scheduled entries), through the block's line: that of its
// editor's draft. A drag of an edge is the user's newer choice of that time: it takes the time out of the
// draft, so a later save of the editor does not send the time typed before it. A delete ends the draft.
import type { DataWorkspace } from '../api'
import type { Id } from '../time-entry-types'
import type { ScheduledEntry, ScheduledEntryRequest } from '../scheduled-entry-types'
import { deleteScheduledEntry, updateScheduledEntry } from '../requests/scheduled-entries'
import { writeInLine } from '../save-line'
import { isText, isTextOrNull, recordDrafts, type RecordForm } from '../use-record-form'
import { deleteInLine, lineOf, submitInLine } from './record-line'

/** The fields of a planned block's editor: its times are times of the block's day. */
export interface PlanFields {
  description: string
  projectId: Id | null
  start: string
  end: string
}

export const PLANNED_BLOCK_FORM = {
  kind: 'planned-block',
  checks: { description: isText, projectId: isTextOrNull, start: isText, end: isText },
}

export type TimeChange = Pick<Partial<ScheduledEntryRequest>, 'startTime' | 'endTime'>

/** Saves the editor's edits of the block; `request` makes the request of the edited fields. */
export function savePlannedBlock(
  form: RecordForm<ScheduledEntry, PlanFields>,
  workspaceId: DataWorkspace,
  request: (changes: Partial<PlanFields>) => Partial<ScheduledEntryRequest>,
) {
  return submitInLine(form, (id, changes) => updateScheduledEntry(workspaceId, id, request(changes)))
}

/** A dragged edge: its time leaves the block's draft, and goes after the block's saves under way. */
export function dragPlannedBlock(id: string, times: TimeChange, workspaceId: DataWorkspace): Promise<ScheduledEntry> {
  const dragged = [...(times.startTime === undefined ? [] : ['start' as const]), ...(times.endTime === undefined ? [] : ['end' as const])]
  recordDrafts<PlanFields>(PLANNED_BLOCK_FORM).drop(id, dragged)
  return writeInLine(lineOf(PLANNED_BLOCK_FORM, id), () => updateScheduledEntry(workspaceId, id, times))
}

export function deletePlannedBlock(id: string, workspaceId: DataWorkspace): Promise<void> {
  return deleteInLine(PLANNED_BLOCK_FORM, id, () => deleteScheduledEntry(workspaceId, id))
}
