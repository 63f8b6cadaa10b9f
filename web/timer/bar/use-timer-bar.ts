// What the timer bar does: its start/stop action, clearing and discarding, taking the running entry into
// the form, suggestions and the start-time edit. The form keeps what the user typed through every failure.
import { computed, nextTick, onBeforeUnmount, onMounted, ref, watch } from 'vue'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { useIntegrations } from '../../core/integrations'
import { useProjects } from '../../core/requests/projects'
import { useRoleGates } from '../../core/role-gates'
import { useState } from '../../core/state'
import { useTags } from '../../core/requests/tags'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import type { TimerLinkSectionOps } from '../links/use-timer-link-section'
import { showPushFailures } from '../push-toasts'
import { parseTimeInput } from '../../core/time-input'
import { timeOfDay } from '../../core/time-format'
import { showTimerFailure } from '../timer-failure-toast'
import type { Id, TimeEntry } from '../../core/time-entry-types'
import { useStopTimer } from '../use-stop-timer'
import { useTimer } from '../use-timer'
import { useTimerForm } from '../use-timer-form'
import { useTimerSuggestions, type TimerSuggestion } from '../use-timer-suggestions'
import { oneStartStopAtATime, useTimerToggle } from '../use-timer-toggle'

export type FocusTarget = 'description' | 'project' | 'tags'

export interface TimerBarView {
  focusDescription(): void
  openProjectMenu(): void
  openTagMenu(): void
  /** The issue-link section, while it is shown. */
  linkSection(): TimerLinkSectionOps | null
}

export function useTimerBar(view: TimerBarView) {
  const timer = useTimer()
  const form = useTimerForm()
  const { stopShownTimer } = useStopTimer()
  const { register, unregister } = useTimerToggle()
  const { projects, loading: projectsLoading, failed: projectsFailed, fetch: fetchProjects } = useProjects()
  const activeWorkspaceId = useActiveWorkspaceId()
  const { fetch: fetchTags } = useTags()
  const { fetch: fetchIntegrations } = useIntegrations()
  const suggestions = useTimerSuggestions()
  const focusTarget = useState<FocusTarget | null>('timer-focus-target', () => null)
  const gates = useRoleGates()

  const busy = ref(false)
  const menuGeneration = ref(0)
  const startTimeText = ref('')
  const discardOpen = ref(false)
  const discardBusy = ref(false)

  const hasFormContent = computed(
    () => form.description.value !== '' || form.projectId.value !== null || form.tagIds.value.length > 0,
  )
  const showDiscard = computed(
    () => timer.isRunning.value || hasFormContent.value || (view.linkSection()?.pendingLinkCount ?? 0) > 0,
  )

  const knownProject = (id: Id | null) => (id !== null && projects.value.some((p) => p.id === id) ? id : null)

  // The project list can only say a project is gone when it is loaded and belongs to the workspace of the
  // running entry: while it loads, after a failed load, or with another workspace active, a project the
  // list lacks may well exist, and dropping it would wipe the running entry's project on its next save.
  function projectListJudges(): boolean {
    if (projectsLoading.value || projectsFailed.value || projects.value.length === 0) return false
    const entry = timer.currentEntry.value
    return !entry || entry.workspaceId === activeWorkspaceId.value
  }

  const projectToKeep = (id: Id | null) => (projectListJudges() ? knownProject(id) : id)

  function clearForm(): void {
    form.resetFields()
    view.linkSection()?.clearPendingState()
    menuGeneration.value += 1
    void suggestions.fetch()
  }

  // Every way in (button, Ctrl+Enter, top bar, shortcuts) shares the window's one start/stop at a time.
  const startStop = () => oneStartStopAtATime(runStartStop)

  async function runStartStop(): Promise<void> {
    busy.value = true
    try {
      if (timer.isRunning.value) {
        const stopped = await stopShownTimer()
        clearForm()
        showToast({ title: 'Timer stopped' })
        showPushFailures(stopped?.pushResults)
      } else if (!gates.value.track) {
        showToast({ title: 'Failed to start timer', description: gates.value.trackRefusal ?? undefined, color: 'error' })
      } else {
        const links = view.linkSection()
        const activities = links?.snapshotActivityIds()
        const entry = await form.startFromForm()
        if (activities) view.linkSection()?.restoreActivityIds(activities)
        if (view.linkSection()?.hasPendingLinks() && timer.currentEntry.value) await view.linkSection()?.applyPendingLinks(entry)
      }
    } catch (error) {
      showTimerFailure('Something went wrong', error)
    } finally {
      busy.value = false
    }
  }

  /**
   * The form has taken the running entry by now (it follows it in every window); the bar adds the link
   * section's activities and leaves out a project its workspace's list no longer has.
   */
  function adopt(entry: TimeEntry): void {
    const links = view.linkSection()
    links?.beginEntryAdoption()
    const projectId = projectToKeep(form.projectId.value)
    if (form.projectId.value !== projectId) form.projectId.value = projectId
    links?.syncActivityIdsFromEntry(entry)
    links?.endEntryAdoption()
  }

  watch(
    () => timer.currentEntry.value as TimeEntry | null,
    (entry, previous) => {
      startTimeText.value = entry ? timeOfDay(entry.startTime) : ''
      if (entry) adopt(entry)
      // The timer ended (here or elsewhere): the form has emptied itself; so do the pending links.
      else if (previous) view.linkSection()?.clearPendingState()
    },
  )

  watch(form.description, (text) => suggestions.debouncedFetch(text))

  watch([projects, projectsLoading, projectsFailed], () => {
    if (form.projectId.value !== null && projectToKeep(form.projectId.value) === null) {
      form.projectId.value = null
      void syncQuietly()
    }
  })

  /** Saves the form into a running entry; a failure leaves the form as typed for the next try. */
  async function syncQuietly(): Promise<void> {
    try {
      await form.syncIfRunning()
    } catch (error) {
      showFailure('Something went wrong', error)
    }
  }

  function chooseProject(id: Id | null): void {
    form.projectId.value = id
    void syncQuietly()
  }

  function chooseTags(ids: Id[]): void {
    form.tagIds.value = ids
    void syncQuietly()
  }

  function toggleBillable(): void {
    form.billable.value = !form.billable.value
    void syncQuietly()
  }

  function chooseSuggestion(suggestion: TimerSuggestion): void {
    form.description.value = suggestion.description
    form.projectId.value = knownProject(suggestion.projectId)
    form.tagIds.value = [...suggestion.tagIds]
    view.linkSection()?.applyFromSuggestion(suggestion)
    void chosenSuggestionSaved()
  }

  async function chosenSuggestionSaved(): Promise<void> {
    await syncQuietly()
    const entry = timer.currentEntry.value
    if (entry) await view.linkSection()?.applyPendingLinks(entry)
  }

  function onDescriptionFocus(): void {
    if (form.description.value) void suggestions.fetch(form.description.value)
  }

  async function commitStartTime(): Promise<void> {
    const entry = timer.currentEntry.value
    if (!entry) return
    const typed = parseTimeInput(startTimeText.value)
    // Closing the panel leaves the field unchanged: that must not cut the start's seconds.
    if (typed === null || typed === timeOfDay(entry.startTime)) {
      startTimeText.value = timeOfDay(entry.startTime)
      return
    }
    const [hours, minutes] = typed.split(':').map(Number)
    const start = new Date(entry.startTime)
    start.setHours(hours, minutes, 0, 0)
    if (start.getTime() >= Date.now()) {
      startTimeText.value = timeOfDay(entry.startTime)
      showToast({ title: "Start time can't be in the future", color: 'error' })
      return
    }
    startTimeText.value = typed
    try {
      await timer.updateCurrent({ startTime: start.toISOString() })
    } catch (error) {
      startTimeText.value = timeOfDay(timer.currentEntry.value?.startTime ?? entry.startTime)
      showFailure('Failed to update', error)
    }
  }

  function onDiscardClick(): void {
    if (timer.isRunning.value) {
      discardOpen.value = true
      return
    }
    clearForm()
    showToast({ title: 'Entry cleared', color: 'neutral' })
  }

  async function confirmDiscard(): Promise<void> {
    discardBusy.value = true
    try {
      await timer.discard()
      clearForm()
      discardOpen.value = false
      showToast({ title: 'Timer discarded', color: 'neutral' })
    } catch (error) {
      showFailure('Failed to discard', error)
    } finally {
      discardBusy.value = false
    }
  }

  // A shortcut's request is served as it comes while the bar is shown, and the one that brought the
  // user here once the bar is ready; it never waits for a later visit.
  let ready = false
  async function serveFocusTarget(): Promise<void> {
    const target = focusTarget.value
    if (!target) return
    focusTarget.value = null
    await nextTick()
    if (target === 'description') view.focusDescription()
    else if (target === 'project') view.openProjectMenu()
    else if (target === 'tags') view.openTagMenu()
  }
  watch(focusTarget, (target) => {
    if (target && ready) void serveFocusTarget()
  })

  register(startStop)

  onMounted(async () => {
    await fetchProjects()
    form.projectId.value = projectToKeep(form.projectId.value)
    void fetchTags()
    void fetchIntegrations()
    void suggestions.fetch()
    await view.linkSection()?.preLoadActivities()
    await timer.fetchCurrent()
    await nextTick()
    const entry = timer.currentEntry.value as TimeEntry | null
    if (entry) {
      startTimeText.value = timeOfDay(entry.startTime)
      adopt(entry)
    }
    ready = true
    await serveFocusTarget()
  })

  onBeforeUnmount(() => {
    unregister(startStop)
    suggestions.cancel()
    // Edits not yet saved reach the entry before the user leaves the page.
    form.syncIfRunning().catch(() => undefined)
  })

  return {
    timer,
    form,
    suggestions,
    busy,
    menuGeneration,
    startTimeText,
    discardOpen,
    discardBusy,
    showDiscard,
    startStop,
    chooseProject,
    chooseTags,
    toggleBillable,
    chooseSuggestion,
    onDescriptionFocus,
    onDescriptionBlur: syncQuietly,
    commitStartTime,
    onDiscardClick,
    confirmDiscard,
  }
}

