// The timer form's values: while a timer runs, the running entry with the user's draft of it over it (the
// one draft of that entry, which its row shows too, kept in storage from the first keystroke); while none
// runs, the idle draft of the next timer. `edit` is the user's own act; the app never writes an edit: it
// only lets go of a project or tag found gone elsewhere, taking that one id out of the user's choice.
import { computed, type Ref } from 'vue'
import { draftFailure } from '../core/edit-draft'
import { entryDrafts, entryFields, type EntryFields } from '../core/entry-drafts'
import { useState } from '../core/state'
import type { Id, TimeEntry } from '../core/time-entry-types'
import { emptyForm, formValuesOf, IDLE, idleDrafts, type FormField, type FormValues } from './form-draft'
import { useTimer } from './use-timer'

export type EditListener = (field: FormField) => void
export type GoneKind = 'project' | 'tag'

// Per window: who follows the user's edits (the link section).
const listeners = new Set<EditListener>()

export function useTimerFormState() {
  const { currentEntry } = useTimer()
  // Projects and tags found gone elsewhere: the running entry's copy may still name them.
  const gone = useState<readonly string[]>('timer-form-gone', () => [])
  const running = () => currentEntry.value as TimeEntry | null
  const isGone = (kind: GoneKind, id: Id) => gone.value.includes(`${kind}:${id}`)

  /** `entry` as the form shows it and saves over it: without the projects and tags found gone. */
  function shownEntry(entry: TimeEntry): TimeEntry {
    if (gone.value.length === 0) return entry
    return {
      ...entry,
      projectId: entry.projectId != null && isGone('project', entry.projectId) ? null : entry.projectId,
      timeEntryTags: entry.timeEntryTags?.filter((item) => !isGone('tag', item.tag.id)),
    }
  }

  const recordOf = (entry: TimeEntry) => entryFields(shownEntry(entry))

  function values(): FormValues {
    const entry = running()
    if (entry) return formValuesOf(entryDrafts.values(entry.id, recordOf(entry)))
    return idleDrafts.values(IDLE, emptyForm())
  }

  const shown = computed(values)
  const field = <F extends FormField>(name: F) => computed(() => shown.value[name]) as Readonly<Ref<FormValues[F]>>

  /** The running entry's start with the user's edit of it over it; null while none runs. */
  const startTime = computed(() => {
    const entry = running()
    return entry ? entryDrafts.values(entry.id, recordOf(entry)).startTime : null
  })

  /** The user typed or chose `value`: theirs until a save of it succeeds. */
  function edit<F extends FormField>(name: F, value: FormValues[F]): void {
    const entry = running()
    if (entry) entryDrafts.edit(entry.id, recordOf(entry), name, value as EntryFields[F])
    else idleDrafts.edit(IDLE, emptyForm(), name, value)
    for (const listener of [...listeners]) listener(name)
  }

  /** The user moved the running entry's start. */
  function editStart(startIso: string): void {
    const entry = running()
    if (entry) entryDrafts.edit(entry.id, recordOf(entry), 'startTime', startIso)
  }

  /** A project or tag is gone elsewhere: the form no longer shows it, and only that id leaves the user's choice. */
  function letGo(kind: GoneKind, id: Id): void {
    if (!isGone(kind, id)) gone.value = [...gone.value, `${kind}:${id}`]
    const entry = running()
    const drafts = entry ? entryDrafts : idleDrafts
    const draftId = entry ? entry.id : IDLE
    if (kind === 'tag') return drafts.forget(draftId, 'tagIds', [id])
    const chosen = drafts.draft(draftId).projectId
    if (chosen && 'value' in chosen && chosen.value === id) drafts.drop(draftId, ['projectId'])
  }

  /** The idle draft is given up (cleared, or started): the next timer starts empty. */
  function reset(fields?: readonly FormField[]): void {
    idleDrafts.drop(IDLE, fields)
  }

  // "Not saved" is read from the running entry's draft: a failed save marked the edits it carried.
  const unsaved = computed(() => {
    const entry = running()
    return entry ? draftFailure(entryDrafts.draft(entry.id)) : null
  })

  function onEdit(listener: EditListener): () => void {
    listeners.add(listener)
    return () => listeners.delete(listener)
  }

  return {
    description: field('description'),
    projectId: field('projectId'),
    tagIds: field('tagIds') as Readonly<Ref<readonly Id[]>>,
    billable: field('billable'),
    startTime,
    values,
    shownEntry,
    edit,
    editStart,
    letGo,
    reset,
    unsaved,
    onEdit,
  }
}
