// The user's acts in the timer bar: typing the description, choosing a project, tags, the billable switch
// or a suggestion. Each is the user's edit from the moment it happens (kept in the draft at each keystroke)
// and, while a timer runs, saved through the entry's line: a choice at once, the description when the
// field is left; "Save again" saves what a failed save left.
import type { Id } from '../../core/time-entry-types'
import type { TimerLinkSectionOps } from '../links/use-timer-link-section'
import { useProjectTagOptions } from '../use-project-tag-options'
import { useSaveEdits } from '../use-save-edits'
import { useTimer } from '../use-timer'
import { useTimerForm } from '../use-timer-form'
import type { TimerSuggestion, useTimerSuggestions } from '../use-timer-suggestions'

export function useBarEdits(linkSection: () => TimerLinkSectionOps | null, suggestions: ReturnType<typeof useTimerSuggestions>) {
  const timer = useTimer()
  const form = useTimerForm()
  // A suggestion's project is kept when the entry's workspace has it: the running entry's, else the active one.
  const { projects } = useProjectTagOptions(() => timer.currentEntry.value?.workspaceId)
  const { saveEdits } = useSaveEdits()
  const save = () => saveEdits()

  const knownProject = (id: Id | null) => (id !== null && projects.value.some((p) => p.id === id) ? id : null)

  function editDescription(text: string): void {
    form.edit('description', text)
    suggestions.debouncedFetch(text)
  }

  function chooseProject(id: Id | null): void {
    form.edit('projectId', id)
    void save()
  }

  function chooseTags(ids: Id[]): void {
    form.edit('tagIds', ids)
    void save()
  }

  function toggleBillable(): void {
    form.edit('billable', !form.billable.value)
    void save()
  }

  function chooseSuggestion(suggestion: TimerSuggestion): void {
    form.edit('description', suggestion.description)
    form.edit('projectId', knownProject(suggestion.projectId))
    form.edit('tagIds', [...suggestion.tagIds])
    linkSection()?.applyFromSuggestion(suggestion)
    void chosenSuggestionSaved()
  }

  async function chosenSuggestionSaved(): Promise<void> {
    await save()
    const entry = timer.currentEntry.value
    if (entry) await linkSection()?.applyPendingLinks(entry)
  }

  function onDescriptionFocus(): void {
    if (form.description.value) void suggestions.fetch(form.description.value)
  }

  return {
    editDescription,
    chooseProject,
    chooseTags,
    toggleBillable,
    chooseSuggestion,
    onDescriptionFocus,
    onDescriptionBlur: save,
    saveAgain: save,
  }
}
