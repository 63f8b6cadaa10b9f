// A form that edits one existing record. Its edits are the record's draft (one per record of its kind, shared
// by every screen of the window and kept in storage from the first keystroke), so a failed or unsent edit
// survives a move to another tab or page and a reload. Fields the user has not edited follow the record as it
// reloads; an edited field keeps what the user typed or chose until a save of that very edit stores it. A
// save goes through the record's line and sends the edited fields only, as they stand when it leaves: an edit
// made while a save is in flight is carried by the next one, never dropped.
import { computed, reactive, readonly, ref, shallowRef, watch, type Ref, type WritableComputedRef } from 'vue'
import { draftChanges, draftFailure, draftValues, withEdit, type EditDraft } from './edit-draft'
import { createDraftStore, type DraftStore, type FieldChecks } from './record-drafts'
import { useLineBusy } from './save-line'

export interface RecordFormOptions<R, V> {
  /** The record kind ("project", "workspace"…): it names the drafts and the lines of saves of its records. */
  kind: string
  /**
   * One check per field, for the drafts read back from storage. Without checks the drafts stay in this
   * window's memory only (a form whose fields cannot be named beforehand, or that holds secrets).
   */
  checks?: FieldChecks<V>
  /** The record as last loaded; null while none is on screen. */
  record: Readonly<Ref<R | null | undefined>>
  /** The form's values for a record. */
  values: (record: R) => V
  /** The values shown before any record is known (every field of the form, for its v-models). */
  blank: () => V
  /** Which record it is. By default its `id`. */
  key?: (record: R) => string
}

/** What a save is: stored, or nothing edited to send. */
export type SubmitOutcome = 'stored' | 'unchanged'

// One store per kind for the whole window: every form of a record shares its draft and its line.
const stores = new Map<string, DraftStore<object>>()

/** The drafts of one kind of record, those of its forms: for a write that changes or ends a record's draft. */
export function recordDrafts<V extends object>({ kind, checks }: { kind: string; checks?: FieldChecks<V> }): DraftStore<V> {
  let store = stores.get(kind)
  if (!store) {
    store = createDraftStore<object>({ kind, checks: (checks ?? {}) as FieldChecks<object>, keep: checks !== undefined })
    stores.set(kind, store)
  }
  return store as unknown as DraftStore<V>
}

export function useRecordForm<R, V extends object>(options: RecordFormOptions<R, V>) {
  const store = recordDrafts<V>(options)
  const keyOf = options.key ?? ((record: R) => (record as { id: string }).id)
  const shown = shallowRef<R | null>(null)
  const editingKey = ref<string | null>(null)
  // What a save stored, shown until the record loads again (when the save's answer is not the record).
  const stored = shallowRef<Partial<V>>({})
  // The edits of a form with no record yet (a record about to be created): nothing to keep them for.
  const unbound = shallowRef<EditDraft<V>>({})

  function follow(record: R | null | undefined): void {
    if (!record) return
    editingKey.value = keyOf(record)
    shown.value = record
    stored.value = {}
  }
  watch(() => options.record.value, follow, { immediate: true })

  /** The record's values as last known, under the form's edits. */
  const loaded = (): V => (shown.value ? { ...options.values(shown.value), ...stored.value } : options.blank())

  const draft = (): EditDraft<V> => (editingKey.value === null ? unbound.value : store.draft(editingKey.value))

  const values = computed<V>(() => draftValues(draft(), loaded()))

  /** The user typed or chose `value`: it is theirs until a save of it succeeds. */
  function edit<F extends keyof V>(field: F, value: V[F]): void {
    if (editingKey.value === null) unbound.value = withEdit(unbound.value, loaded(), field, value)
    else store.edit(editingKey.value, loaded(), field, value)
  }

  // One writable computed per field: v-model on `form.x` is the user's edit of x.
  const fields = Object.fromEntries(
    (Object.keys(options.blank()) as (keyof V)[]).map((field) => [field, computed({ get: () => values.value[field], set: (value) => edit(field, value) })]),
  ) as { [F in keyof V]: WritableComputedRef<V[F]> }
  const form = reactive(fields) as unknown as V

  /** The edited fields and their values. */
  const changes = (): Partial<V> => draftChanges(draft(), loaded())

  /**
   * Sends the user's edits of the record with `send`, through the record's line: the request leaves once the
   * saves before it have answered, with every edit made until then. Once it succeeds those edits are no longer
   * the user's (one made meanwhile stays, for the next save); the record `send` answers (else the values sent)
   * is shown until the record loads again. A failure marks the edits it carried not saved and is thrown.
   */
  async function submit(send: (changes: Partial<V>) => Promise<R | void>): Promise<SubmitOutcome> {
    const key = editingKey.value
    if (key === null) return 'unchanged'
    const before = loaded()
    const outcome = await store.save(
      key,
      () => (editingKey.value === key ? loaded() : before),
      async (changes) => {
        const answer = await send(changes)
        if (editingKey.value === key) {
          if (answer && keyOf(answer) === key) shown.value = answer
          else stored.value = { ...stored.value, ...changes }
        }
        return { answer }
      },
    )
    return outcome === null ? 'unchanged' : 'stored'
  }

  /** Drops every edit of the record: the form shows it as stored again (the user discarded the changes). */
  function reset(): void {
    if (editingKey.value === null) unbound.value = {}
    else store.drop(editingKey.value)
    stored.value = {}
  }

  return {
    /** The values, one writable property per field for v-model. */
    form,
    /** The same fields as refs, for components that take a ref. */
    fields,
    values,
    edit,
    changes,
    submit,
    reset,
    editingKey: readonly(editingKey),
    /** Whether a save of this record is in flight or waiting. */
    pending: useLineBusy(() => (editingKey.value === null ? null : store.lineKey(editingKey.value))),
    /** Why the last save of the user's edits failed, while any of them is not saved; null otherwise. */
    failure: computed(() => draftFailure(draft())),
  }
}

export type RecordForm<R, V extends object> = ReturnType<typeof useRecordForm<R, V>>

/** Checks of the common kinds of field, for `checks`. */
export const isText = (value: unknown): boolean => typeof value === 'string'
export const isTextOrNull = (value: unknown): boolean => value === null || typeof value === 'string'
