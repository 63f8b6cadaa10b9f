// A form that edits one existing record. Fields the user has not edited follow the record as it reloads
// (another save, a workspace switch, a poll); an edited field keeps what the user typed or chose until a save
// stores it, a failed save included. A save sends the edited fields only, never a copy of the rest, and one
// save runs at a time, so a double click or a double Enter stores once.
import { computed, reactive, readonly, ref, shallowRef, watch, type Ref, type WritableComputedRef } from 'vue'
import { copyValue, editedValues, markedFields, marksAfterSave, nextEditNumber, type EditMarks } from './edit-draft'

export interface RecordFormOptions<R, V> {
  /** The record as last loaded; null while none is on screen. */
  record: Readonly<Ref<R | null | undefined>>
  /** The form's values for a record. */
  values: (record: R) => V
  /** The values shown before any record is known (every field of the form, for its v-models). */
  blank: () => V
  /** Which record it is: a record with another key starts a fresh form. By default its `id`. */
  key?: (record: R) => string
}

const WHOLE = Symbol('the whole form')

/** What a save is: stored, nothing edited to send, or not sent because a save of this form is under way. */
export type SubmitOutcome = 'stored' | 'unchanged' | 'busy'

export function useRecordForm<R, V extends object>(options: RecordFormOptions<R, V>) {
  const keyOf = options.key ?? ((record: R) => (record as { id: string }).id)
  const shown = shallowRef<R | null>(null)
  const editingKey = ref<string | null>(null)
  const typed = shallowRef<Partial<V>>({})
  const marks = shallowRef<EditMarks<V>>({})
  // What a save stored, shown until the record loads again (when the save's answer is not the record).
  const stored = shallowRef<Partial<V>>({})
  // The fields of the saves under way; a whole-form save stands for every field.
  const inFlight = shallowRef<ReadonlySet<keyof V | typeof WHOLE>>(new Set())

  function reset(): void {
    typed.value = {}
    marks.value = {}
    stored.value = {}
  }

  function follow(record: R | null | undefined): void {
    if (!record) return
    const key = keyOf(record)
    if (key !== editingKey.value) {
      editingKey.value = key
      reset()
    }
    shown.value = record
    stored.value = {}
  }
  watch(() => options.record.value, follow, { immediate: true })

  const values = computed<V>(() => {
    const loaded = shown.value ? options.values(shown.value) : options.blank()
    return { ...loaded, ...stored.value, ...editedValues(typed.value as V, marks.value) }
  })

  /** The user typed or chose `value`: it is theirs until a save of it succeeds. */
  function edit<F extends keyof V>(field: F, value: V[F]): void {
    typed.value = { ...typed.value, [field]: copyValue(value) }
    marks.value = { ...marks.value, [field]: nextEditNumber() }
  }

  // One writable computed per field: v-model on `form.x` is the user's edit of x.
  const fields = Object.fromEntries(
    (Object.keys(options.blank()) as (keyof V)[]).map((field) => [field, computed({ get: () => values.value[field], set: (value) => edit(field, value) })]),
  ) as { [F in keyof V]: WritableComputedRef<V[F]> }
  const form = reactive(fields) as unknown as V

  /** The edited fields (of `only`, when given) and their values. */
  function changes(only?: readonly (keyof V)[]): Partial<V> {
    return editedValues(values.value, pick(marks.value, only))
  }

  function busy(only?: readonly (keyof V)[]): boolean {
    if (inFlight.value.has(WHOLE) || (!only && inFlight.value.size > 0)) return true
    return (only ?? []).some((field) => inFlight.value.has(field))
  }

  /**
   * Sends the edited fields (of `only`, when given) with `send`. Once it succeeds they are no longer the
   * user's edits, unless edited again meanwhile; the record `send` answers (else the values sent) is shown
   * until the record loads again.
   * A failure keeps every edit and is thrown to the caller. While a save runs, another of the same fields
   * (of any field, for a whole-form save) sends nothing.
   */
  async function submit(send: (changes: Partial<V>) => Promise<R | void>, only?: readonly (keyof V)[]): Promise<SubmitOutcome> {
    if (busy(only)) return 'busy'
    const key = editingKey.value
    const sent = pick(marks.value, only)
    if (markedFields(sent).length === 0) return 'unchanged'
    const claimed: (keyof V | typeof WHOLE)[] = only ? [...only] : [WHOLE]
    inFlight.value = new Set([...inFlight.value, ...claimed])
    try {
      const sentValues = editedValues(values.value, sent)
      const answer = await send(sentValues)
      if (editingKey.value !== key) return 'stored'
      if (answer && keyOf(answer) === key) shown.value = answer
      else stored.value = { ...stored.value, ...sentValues }
      marks.value = marksAfterSave(marks.value, sent)
      return 'stored'
    } finally {
      inFlight.value = new Set([...inFlight.value].filter((field) => !claimed.includes(field)))
    }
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
    /** Drops every edit: the form shows the record again (a dialog opened anew). */
    reset,
    editingKey: readonly(editingKey),
    /** Whether a save of this form is under way. */
    pending: computed(() => inFlight.value.size > 0),
  }
}

export type RecordForm<R, V extends object> = ReturnType<typeof useRecordForm<R, V>>

function pick<V>(marks: EditMarks<V>, only?: readonly (keyof V)[]): EditMarks<V> {
  if (!only) return { ...marks }
  const picked: EditMarks<V> = {}
  for (const field of only) if (marks[field] !== undefined) picked[field] = marks[field]
  return picked
}
