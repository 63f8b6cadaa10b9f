// The user's edits of the records of one kind (entries, projects, goals…), one draft per record, shared by
// every screen of the window that edits it (the timer bar, the widget, a row, a dialog). Each draft is kept
// in local storage under the signed-in user from the first keystroke until a save stores it, so a reload, a
// closed window or a quit loses nothing; storage that is full or refused leaves it in the window's memory.
// Another window that stores or changes a kept draft is followed, except in the fields typed here since.
import { afterFailed, afterStored, draftChanges, draftMarks, draftValues, hasEdits, parseDraft, withEdit, withoutFields, withoutIds, type EditDraft } from './edit-draft'
import { errorMessage } from './api'
import { useAuth } from './auth'
import { saveInLine, recordKey } from './save-line'
import { useState } from './state'

const PREFIX = 'larkwheel-draft'
const FORMAT = 1

export type FieldChecks<V> = { [F in keyof V]-?: (value: unknown) => boolean }

const signedInUser = () => useAuth().user.value?.id ?? null

const storageKey = (userId: string, kind: string, id: string) => `${PREFIX}:${recordKey(userId, kind, id)}`

function readStored<V>(key: string, checks: FieldChecks<V>): EditDraft<V> {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(key) ?? 'null')
    if (typeof stored !== 'object' || stored === null || (stored as { format?: unknown }).format !== FORMAT) return {}
    return parseDraft((stored as { fields?: unknown }).fields, checks) ?? {}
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
  // Per window and user: the drafts loaded so far (a sign-out empties the slot), and per record the fields
  // typed in this window, which another window's change does not overwrite.
  const slot = () => useState<Record<string, EditDraft<V>>>(`record-drafts:${kind}`, () => ({}))
  // Drafts not loaded yet are read from storage each time: a change by another window counts here.
  const storageRevision = () => useState(`record-drafts-revision:${kind}`, () => 0)
  const typedHere = () => useState(`record-drafts-typed:${kind}`, () => new Map<string, Set<keyof V>>()).value
  const typedKey = (id: string) => `${signedInUser()}:${id}`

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
    put(id, withEdit(draft(id), record, field, value))
    const typed = typedHere().get(typedKey(id)) ?? new Set()
    typed.add(field)
    typedHere().set(typedKey(id), typed)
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
   * store it, so it stays the user's after the save.
   */
  function save<A>(
    id: string,
    record: () => V,
    send: (changes: Partial<V>) => Promise<A>,
    unfinished: (field: keyof V, value: unknown) => boolean = () => false,
  ): Promise<A | null> {
    return saveInLine(recordKey(kind, id), async () => {
      const sending = draft(id)
      if (!hasEdits(sending)) return null
      const sent = draftMarks(sending)
      const changes = draftChanges(sending, record())
      const kept = (Object.keys(changes) as (keyof V)[]).filter((field) => unfinished(field, changes[field]))
      try {
        const answer = await send(changes)
        put(id, afterStored(draft(id), draftMarks(withoutFields(sending, kept))))
        return answer
      } catch (error) {
        put(id, afterFailed(draft(id), sent, errorMessage(error) ?? null))
        throw error
      }
    })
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

  // Another window stored or changed a kept draft: follow it, but for the fields typed here since.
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
    const theirs = readStored(event.key, checks)
    const ours = slot().value[id]!
    const typed = typedHere().get(typedKey(id)) ?? new Set<keyof V>()
    const next: { [F in keyof V]?: EditDraft<V>[F] } = { ...theirs }
    for (const field of typed) if (ours[field] !== undefined) next[field] = ours[field]
    slot().value = { ...slot().value, [id]: next }
    if ([...typed].some((field) => ours[field] !== undefined)) writeStored(event.key, next)
  }
  if (keep && typeof window !== 'undefined') window.addEventListener('storage', followOtherWindow)

  /** Takes in edits kept elsewhere (an earlier version's storage): the user's edits made since win. */
  function adopt(id: string, kept: EditDraft<V>): void {
    put(id, { ...kept, ...draft(id) })
  }

  return { kind, lineKey: (id: string) => recordKey(kind, id), draft, values, edit, drop, forget, save, keptIds, adopt }
}

export type DraftStore<V extends object> = ReturnType<typeof createDraftStore<V>>
