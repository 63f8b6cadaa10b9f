// Writes of a stored project, client or tag, each through the record's line: that of its settings form. A
// project's client set from a client's page goes after the project's own saves and is the user's newer
// choice of it (the client kept in the project's draft goes). A delete goes after the saves under way and
// ends the record's draft: nothing stays marked not saved on a record that is gone.
import { clientWrites } from '../requests/clients'
import { projectWrites } from '../requests/projects'
import { tagWrites } from '../requests/tags'
import { writeInLine } from '../save-line'
import { isText, isTextOrNull, recordDrafts, type RecordForm, type SubmitOutcome } from '../use-record-form'
import type { Client, Project, Tag } from '../workspace-types'
import { deleteInLine, lineOf, submitInLine, withDescriptionOrNone } from './record-line'

export interface ProjectFields {
  name: string
  color: string
  description: string
  currency: string
  clientId: string | null
}
export type ClientFields = Omit<ProjectFields, 'clientId'>
export type TagFields = Pick<ProjectFields, 'name' | 'color'>

export const PROJECT_FORM = { kind: 'project', checks: { name: isText, color: isText, description: isText, currency: isText, clientId: isTextOrNull } }
export const CLIENT_FORM = { kind: 'client', checks: { name: isText, color: isText, description: isText, currency: isText } }
export const TAG_FORM = { kind: 'tag', checks: { name: isText, color: isText } }

export const saveProject = (form: RecordForm<Project, ProjectFields>, workspaceId: string | null): Promise<SubmitOutcome> =>
  submitInLine(form, (id, changes) => projectWrites().update(id, withDescriptionOrNone(changes), workspaceId))

export const saveClient = (form: RecordForm<Client, ClientFields>, workspaceId: string | null): Promise<SubmitOutcome> =>
  submitInLine(form, (id, changes) => clientWrites().update(id, withDescriptionOrNone(changes), workspaceId))

export const saveTag = (form: RecordForm<Tag, TagFields>, workspaceId: string | null): Promise<SubmitOutcome> =>
  submitInLine(form, (id, changes) => tagWrites().update(id, changes, workspaceId))

/** Gives the project the client (none: takes it away). */
export function setProjectClient(projectId: string, clientId: string | null, workspaceId: string | null): Promise<Project> {
  recordDrafts<ProjectFields>(PROJECT_FORM).drop(projectId, ['clientId'])
  return writeInLine(lineOf(PROJECT_FORM, projectId), () => projectWrites().update(projectId, { clientId }, workspaceId))
}

export const deleteProject = (id: string, workspaceId: string | null) => deleteInLine(PROJECT_FORM, id, () => projectWrites().remove(id, workspaceId))
export const deleteClient = (id: string, workspaceId: string | null) => deleteInLine(CLIENT_FORM, id, () => clientWrites().remove(id, workspaceId))
export const deleteTag = (id: string, workspaceId: string | null) => deleteInLine(TAG_FORM, id, () => tagWrites().remove(id, workspaceId))
