// Changes of the hourly-rate histories of a project, a client or a workspace: one line per record's rates, so
// an add and a delete of its steps land in the order the user made them.
import { clientWrites } from '../requests/clients'
import { projectWrites } from '../requests/projects'
import { addWorkspaceRate, deleteWorkspaceRate } from '../requests/workspaces'
import { recordKey, writeInLine } from '../save-line'
import type { RateRequest } from '../workspace-types'

export type RateOwner = 'project' | 'client'

/** How the user changes one rate history: add a step, delete one. */
export interface RateChanges {
  add(body: RateRequest): Promise<unknown>
  remove(rateId: string): Promise<unknown>
}

const ratesOf = (owner: RateOwner) => (owner === 'project' ? projectWrites() : clientWrites()).rates

function inLine(key: string, add: (body: RateRequest) => Promise<unknown>, remove: (rateId: string) => Promise<unknown>): RateChanges {
  return { add: (body) => writeInLine(key, () => add(body)), remove: (rateId) => writeInLine(key, () => remove(rateId)) }
}

/** The record's own rate history (`own`) or its per-tag histories (`tags`), in the record's workspace. */
export function rateChanges(owner: RateOwner, id: string, workspaceId: string | null, history: 'own' | 'tags'): RateChanges {
  const rates = ratesOf(owner)
  const [add, remove] = history === 'own' ? [rates.addOwn, rates.deleteOwn] : [rates.addTag, rates.deleteTag]
  return inLine(
    recordKey('rates', owner, id),
    (body) => add(id, body, workspaceId),
    (rateId) => remove(id, rateId, workspaceId),
  )
}

/** The workspace's own rate history. */
export function workspaceRateChanges(workspaceId: string): RateChanges {
  return inLine(
    recordKey('rates', 'workspace', workspaceId),
    (body) => addWorkspaceRate(workspaceId, body),
    (rateId) => deleteWorkspaceRate(workspaceId, rateId),
  )
}
