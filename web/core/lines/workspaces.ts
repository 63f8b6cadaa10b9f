// Writes of a stored workspace: its general settings and its currency (each a form of its own, so a save of
// one never carries a choice made in the other) through their lines, and its deletion after both, which
// ends both drafts.
import * as requests from '../requests/workspaces'
import { writeInLine } from '../save-line'
import { isText, recordDrafts, type RecordForm, type SubmitOutcome } from '../use-record-form'
import type { Workspace } from '../workspace-types'
import { useWorkspaces } from '../workspaces'
import { lineOf, submitInLine, withDescriptionOrNone } from './record-line'

export interface WorkspaceFields {
  name: string
  slug: string
  description: string
}

export const WORKSPACE_FORM = { kind: 'workspace', checks: { name: isText, slug: isText, description: isText } }
export const WORKSPACE_CURRENCY_FORM = { kind: 'workspace-currency', checks: { currency: isText } }

async function stored(id: string, changes: Parameters<typeof requests.updateWorkspace>[1]): Promise<Workspace> {
  const updated = await requests.updateWorkspace(id, changes)
  await useWorkspaces().fetchWorkspaces()
  return updated
}

export const saveWorkspaceSettings = (form: RecordForm<Workspace, WorkspaceFields>): Promise<SubmitOutcome> =>
  submitInLine(form, (id, changes) => stored(id, withDescriptionOrNone(changes)))

export const saveWorkspaceCurrency = (form: RecordForm<Workspace, { currency: string }>): Promise<SubmitOutcome> =>
  submitInLine(form, (id, changes) => stored(id, changes))

/** Deletes the workspace once the saves of both its forms have answered, and ends their drafts. */
export async function deleteWorkspace(id: string): Promise<void> {
  await writeInLine(lineOf(WORKSPACE_FORM, id), () => writeInLine(lineOf(WORKSPACE_CURRENCY_FORM, id), () => requests.deleteWorkspace(id)))
  recordDrafts(WORKSPACE_FORM).drop(id)
  recordDrafts(WORKSPACE_CURRENCY_FORM).drop(id)
  await useWorkspaces().reloadAfterDeleting(id)
}
