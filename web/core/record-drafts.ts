// The user's edits of the records of one kind (entries, projects, goals…), one draft per record, shared by
// every screen of the window that edits it (the timer bar, the widget, a row, a dialog). Each draft is kept
// in local storage under the signed-in user from the first keystroke until a save stores it, so a reload, a
// closed window or a quit loses nothing; storage that is full or refused leaves it in the window's memory.
// Another window's change of a kept draft is followed where its edits are newer, and never written back.
import { afterFailed, afterStored, draftChanges, draftMarks, draftValues, hasEdits, parseDraft, withEdit, withOtherWindow, withoutFields, withoutIds, type EditDraft } from './edit-draft'
import { errorMessage } from './api'
import { useAuth } from './auth'
import { saveInLine, recordKey } from './save-line'
import { useState } from './state'

const PREFIX = 'larkwheel-draft'
const FORMAT = 2

export type FieldChecks<V> = { [F in keyof V]-?: (value: unknown) => boolean }

const signedInUser = () => useAuth().user.value?.id ?? null

const storageKey = (userId: string, kind: string, id: string) => `${PREFIX}:${recordKey(userId, kind, id)}`

/** The fields of a draft the format before wrote: each edit's mark was its time. */
function upgradeFields(fields: unknown): unknown {
  if (typeof fields !== 'object' || fields === null) return fields
  const edits = Object.entries(fields as Record<string, unknown>).map(([field, edit]) => {
    const mark = (edit as { mark?: unknown } | null)?.mark
    return [field, typeof mark === 'number' ? { ...(edit as object), mark: `${mark}`, at: mark } : edit]
  })
  return Object.fromEntries(edits)
}

/** A draft as stored (this format or the one before), else none: anything else is not the user's edit. */
function parseStored<V>(text: string | null, checks: FieldChecks<V>): EditDraft<V> {
  try {
    const stored: unknown = JSON.parse(text ?? 'null')
    if (typeof stored !== 'object' || stored === null) return {}
    const { format, fields } = stored as { format?: unknown; fields?: unknown }
    if (format === FORMAT) return parseDraft(fields, checks) ?? {}
    if (format === FORMAT - 1) return parseDraft(upgradeFields(fields), checks) ?? {}
    return {}
  } catch {
    return {}
  }
}

function readStored<V>(key: string, checks: FieldChecks<V>): EditDraft<V> {
  try {
    return parseStored(localStorage.getItem(key), checks)
  } catch {
    return {}
  }
}

function writeStored<V>(key: string, draft: EditDraft<V>): void {
  try {
    if (hasEdits(draft)) localStorage.setItem(key, JSON.stringify({ format: FORMAT, fields: draft }))
    else localStorage.removeItem(key)
  } catch {
    // Full or refused: the draft stays in this window's memory.
  }
}

export interface DraftStoreOptions<V> {
  /** The record kind, which names its drafts in storage and its line of saves. */
  kind: string
  /** One check per field of the draft's values: a stored value that fails it is not the user's edit. */
  checks: FieldChecks<V>
  /** False: the drafts stay in this window's memory, never in storage (they may hold secrets). */
  keep?: boolean
}

export function createDraftStore<V extends object>({ kind, checks, keep = true }: DraftStoreOptions<V>) {
  // Per window and user: the drafts loaded so far (a sign-out empties the slot).
  const slot = () => useState<Record<string, EditDraft<V>>>(`record-drafts:${kind}`, () => ({}))
  // Drafts not loaded yet are read from storage each time: a change by another window counts here.
  const storageRevision = () => useState(`record-drafts-revision:${kind}`, () => 0)

  function draft(id: string): EditDraft<V> {
    const drafts = slot().value
    if (drafts[id]) return drafts[id]
    const userId = signedInUser()
    void storageRevision().value
    return userId === null || !keep ? {} : readStored(storageKey(userId, kind, id), checks)
  }

  function put(id: string, next: EditDraft<V>): void {
    slot().value = { ...slot().value, [id]: next }
    const userId = signedInUser()
    if (userId !== null && keep) writeStored(storageKey(userId, kind, id), next)
  }

  /** The user typed or chose `value` for `field` of the record `id`, shown over `record`. */
  function edit<F extends keyof V>(id: string, record: V, field: F, value: V[F]): void {
    const current = draft(id)
    const next = withEdit(current, record, field, value)
    if (next !== current) put(id, next)
  }

  /** The record's values with the user's edits of it over them. */
  const values = (id: string, record: V): V => draftValues(draft(id), record)

  /** Drops the user's edits of these fields (all, without `fields`): the user discarded them or the record is gone. */
  function drop(id: string, fields?: readonly (keyof V)[]): void {
    const current = draft(id)
    put(id, fields ? withoutFields(current, fields) : {})
  }

  /** The ids are gone elsewhere: the user's choice of them leaves the list field `field`, the rest of it stays. */
  function forget(id: string, field: keyof V, ids: readonly string[]): void {
    const current = draft(id)
    const next = withoutIds(current, field, ids)
    if (next !== current) put(id, next)
  }

  /**
   * Saves the user's edits of `id` through its line: the request leaves with the edits as they stand then,
   * over `record()` as it stands then, and settles only the marks it carried. Answers null when nothing was
   * edited; a failure marks what it carried not saved and reaches the caller. An edit `unfinished` names is
   * one the request leaves out until the user completes it (a row without its value): the service does not
   * store it, so it stays the user's after the save. A save belongs to the user who asked for it: after a
   * sign-out it sends nothing (the edits stay kept, and show not saved at the next sign-in), and the outcome
   * of one under way reaches that user's kept draft.
   */
  function save<A>(
    id: string,
    record: () => V,
    send: (changes: Partial<V>) => Promise<A>,
    unfinished: (field: keyof V, value: unknown) => boolean = () => false,
  ): Promise<A | null> {
    const userId = signedInUser()
    return saveInLine(recordKey(kind, id), async () => {
      if (signedInUser() !== userId) return null
      const sending = draft(id)
      if (!hasEdits(sending)) return null
      const sent = draftMarks(sending)
      const changes = draftChanges(sending, record())
      const kept = (Object.keys(changes) as (keyof V)[]).filter((field) => unfinished(field, changes[field]))
      try {
        const answer = await send(changes)
        settle(userId, id, (current) => afterStored(current, draftMarks(withoutFields(sending, kept))))
        return answer
      } catch (error) {
        settle(userId, id, (current) => afterFailed(current, sent, errorMessage(error) ?? null))
        throw error
      }
    })
  }

  /** A save's outcome for `userId`'s draft: here while they are signed in here, else in their kept draft. */
  function settle(userId: string | null, id: string, outcome: (current: EditDraft<V>) => EditDraft<V>): void {
    if (signedInUser() === userId) return put(id, outcome(draft(id)))
    if (userId === null || !keep) return
    const key = storageKey(userId, kind, id)
    writeStored(key, outcome(readStored(key, checks)))
  }

  /** Ids of the records with edits kept for the signed-in user (those of other windows and earlier pages too). */
  function keptIds(): string[] {
    const userId = signedInUser()
    if (userId === null) return []
    const prefix = `${PREFIX}:${recordKey(userId, kind)}:`
    const ids = new Set(Object.keys(slot().value).filter((id) => hasEdits(slot().value[id]!)))
    try {
      for (let i = 0; i < localStorage.length; i += 1) {
        const key = localStorage.key(i)
        if (key?.startsWith(prefix)) ids.add(decodeURIComponent(key.slice(prefix.length)))
      }
    } catch {
      // Refused storage holds nothing of ours.
    }
    return [...ids]
  }

  // Another window stored or changed a kept draft: follow its newer edits. Nothing is written back: each
  // window writes only its own acts, so two windows typing never echo each other's writes.
  function followOtherWindow(event: StorageEvent): void {
    const userId = signedInUser()
    if (userId === null || event.key === null) return
    const prefix = `${PREFIX}:${recordKey(userId, kind)}:`
    if (!event.key.startsWith(prefix)) return
    const id = decodeURIComponent(event.key.slice(prefix.length))
    if (!(id in slot().value)) {
      storageRevision().value += 1
      return
    }
    const ours = slot().value[id]!
    const next = withOtherWindow(ours, parseStored(event.newValue, checks), parseStored(event.oldValue, checks))
    if (next !== ours) slot().value = { ...slot().value, [id]: next }
  }
  if (keep && typeof window !== 'undefined') window.addEventListener('storage', followOtherWindow)

  /** Takes in edits kept elsewhere (an earlier version's storage): the user's edits made since win. */
  function adopt(id: string, kept: EditDraft<V>): void {
    put(id, { ...kept, ...draft(id) })
  }

  return { kind, lineKey: (id: string) => recordKey(kind, id), draft, values, edit, drop, forget, save, keptIds, adopt }
}

export type DraftStore<V extends object> = ReturnType<typeof createDraftStore<V>>
