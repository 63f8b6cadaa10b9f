// Unsaved edits as an earlier version kept them in local storage: one key per user, kind and entry, holding
// the request a failed save sent. Read once to carry them into the entries' drafts, then removed; a value
// that version did not write is ignored.
import { useAuth } from '../core/auth'
import type { Id, TimeEntryUpdateRequest } from '../core/time-entry-types'

/** Where the edits were made: the timer form (a running entry) or an entry's row. */
export type KeptKind = 'form' | 'row'

export interface KeptEdit {
  kind: KeptKind
  entryId: Id
  changes: TimeEntryUpdateRequest
  /** Why their last save failed, as the service said it. */
  reason: string | null
}

const PREFIX = 'larkwheel-unsaved-edits'
const FORMAT = 1

const userPrefix = (userId: string) => `${PREFIX}:${encodeURIComponent(userId)}:`
const keyOf = (userId: string, kind: KeptKind, entryId: Id) => `${userPrefix(userId)}${kind}:${encodeURIComponent(entryId)}`

// Signed out, nothing is kept or dropped: a sign-out empties the window, never the user's kept edits.
const signedInUser = () => useAuth().user.value?.id ?? null

export function dropEdit(kind: KeptKind, entryId: Id): void {
  const userId = signedInUser()
  if (userId === null) return
  try {
    localStorage.removeItem(keyOf(userId, kind, entryId))
  } catch {
    // Refused storage holds nothing of ours.
  }
}

/** Every kept edit of the signed-in user. */
export function keptEdits(): KeptEdit[] {
  const userId = signedInUser()
  if (userId === null) return []
  const prefix = userPrefix(userId)
  const kept: KeptEdit[] = []
  try {
    for (let i = 0; i < localStorage.length; i += 1) {
      const key = localStorage.key(i)
      if (!key?.startsWith(prefix)) continue
      const [kind, entryId] = key.slice(prefix.length).split(':')
      if (kind !== 'form' && kind !== 'row') continue
      const edit = readKept(() => localStorage.getItem(key), kind, decodeURIComponent(entryId ?? ''))
      if (edit) kept.push(edit)
    }
  } catch {
    // Refused storage: nothing kept.
  }
  return kept
}

function readKept(read: () => string | null, kind: KeptKind, entryId: Id): KeptEdit | null {
  try {
    const value: unknown = JSON.parse(read() ?? 'null')
    return parseKept(value, kind, entryId)
  } catch {
    return null
  }
}

const FIELD_CHECKS: { [K in keyof TimeEntryUpdateRequest]-?: (value: unknown) => boolean } = {
  description: (v) => typeof v === 'string',
  projectId: (v) => v === null || typeof v === 'string',
  tagIds: (v) => Array.isArray(v) && v.every((id) => typeof id === 'string'),
  billable: (v) => typeof v === 'boolean',
  startTime: (v) => typeof v === 'string' && !Number.isNaN(Date.parse(v)),
  endTime: (v) => v === null || (typeof v === 'string' && !Number.isNaN(Date.parse(v))),
}

/** A kept edit as this format wrote it, or null: another format, or anything damaged, is not the user's edit. */
export function parseKept(value: unknown, kind: KeptKind, entryId: Id): KeptEdit | null {
  if (typeof value !== 'object' || value === null) return null
  const record = value as Record<string, unknown>
  if (record.format !== FORMAT || record.kind !== kind || record.entryId !== entryId || entryId === '') return null
  if (record.reason !== null && typeof record.reason !== 'string') return null
  const changes = record.changes
  if (typeof changes !== 'object' || changes === null || Array.isArray(changes)) return null
  const entries = Object.entries(changes)
  if (entries.length === 0) return null
  for (const [field, fieldValue] of entries) {
    if (!Object.prototype.hasOwnProperty.call(FIELD_CHECKS, field)) return null
    if (!FIELD_CHECKS[field as keyof TimeEntryUpdateRequest](fieldValue)) return null
  }
  return { kind, entryId, changes: changes as TimeEntryUpdateRequest, reason: record.reason as string | null }
}
