// The user's edits of a row's entries (one, or every entry of a merged row), held in each entry's draft, the
// same one the timer bar edits for the running entry: the row shows them over the entry, an edit goes into
// the draft of every entry of the row (kept from the first keystroke), and "Not saved" is read from the drafts.
import { computed } from 'vue'
import { draftFailure, hasEdits } from '../../core/edit-draft'
import { entryDrafts, entryFields, type EntryFields } from '../../core/entry-drafts'
import type { TimeEntry } from '../../core/time-entry-types'
import type { LinkPanelHost } from '../links/use-entry-link-panel'

export function useRowEdits(entries: () => readonly TimeEntry[]) {
  const edited = (entry: TimeEntry) => hasEdits(entryDrafts.draft(entry.id))
  // The entries of a merged row agree in what it edits; one whose edits are not stored yet shows them.
  const shownEntry = computed(() => entries().find(edited) ?? entries()[0]!)
  const shown = computed(() => entryDrafts.values(shownEntry.value.id, entryFields(shownEntry.value)))

  /** Why the last save of any of the row's edits failed, while one is marked not saved. */
  const failure = computed(() => {
    for (const entry of entries()) {
      const failed = draftFailure(entryDrafts.draft(entry.id))
      if (failed) return failed
    }
    return null
  })

  /** Whether the user has edits of the row not stored yet. */
  const pending = computed(() => entries().some(edited))

  /** The user's value of `field`, while they edited it; undefined otherwise. */
  function userValue<F extends keyof EntryFields>(field: F): EntryFields[F] | undefined {
    return entryDrafts.draft(shownEntry.value.id)[field] === undefined ? undefined : shown.value[field]
  }

  // Each entry's own values are the base its edit is kept over: a tag removed from it elsewhere leaves the
  // user's other tag choices alone.
  function edit<F extends keyof EntryFields>(field: F, value: EntryFields[F]): void {
    for (const entry of entries()) entryDrafts.edit(entry.id, entryFields(entry), field, value)
  }

  return { shown, failure, pending, userValue, edit }
}

/** The link panel's hold on a row: it changes the row's project and tags like the user, then saves the row. */
export function rowLinkHost(edits: ReturnType<typeof useRowEdits>, save: () => unknown): LinkPanelHost {
  return {
    projectId: () => edits.shown.value.projectId,
    tagIds: () => edits.shown.value.tagIds,
    setProjectId: (id) => edits.edit('projectId', id),
    setTagIds: (ids) => edits.edit('tagIds', ids),
    save: () => void save(),
  }
}
