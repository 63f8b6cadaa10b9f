// What the timer bar does: its start/stop action, clearing and discarding. The user's acts are recorded by
// `useBarEdits`, the start time by `useStartTimeEdit`, the focus shortcuts served by `useFocusRequests`;
// the form shows the running entry's draft by itself, and keeps what the user typed through every failure.
import { computed, nextTick, onBeforeUnmount, onMounted, ref, watch } from 'vue'
import { useIntegrations } from '../../core/integrations'
import { useProjects } from '../../core/requests/projects'
import { useTags } from '../../core/requests/tags'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import type { TimerLinkSectionOps } from '../links/use-timer-link-section'
import { showPushFailures } from '../push-toasts'
import { showTimerFailure } from '../timer-failure-toast'
import type { TimeEntry } from '../../core/time-entry-types'
import { useFormRecords } from '../use-form-records'
import { useSaveEdits } from '../use-save-edits'
import { useStopTimer } from '../use-stop-timer'
import { useTimer } from '../use-timer'
import { useTimerForm } from '../use-timer-form'
import { useTimerSuggestions } from '../use-timer-suggestions'
import { oneStartStopAtATime, useTimerToggle } from '../use-timer-toggle'
import { useBarEdits } from './use-bar-edits'
import { useFocusRequests } from './use-focus-requests'
import { useStartTimeEdit } from './use-start-time-edit'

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
  const { saveEdits } = useSaveEdits()
  const { register, unregister } = useTimerToggle()
  const { fetch: fetchProjects } = useProjects()
  const { fetch: fetchTags } = useTags()
  const { fetch: fetchIntegrations } = useIntegrations()
  const suggestions = useTimerSuggestions(() => timer.currentEntry.value?.workspaceId)
  const edits = useBarEdits(view.linkSection, suggestions)
  const startTime = useStartTimeEdit()
  const focusRequests = useFocusRequests(view)
  useFormRecords()

  const busy = ref(false)
  const menuGeneration = ref(0)
  const discardOpen = ref(false)
  const discardBusy = ref(false)

  const hasFormContent = computed(
    () => form.description.value !== '' || form.projectId.value !== null || form.tagIds.value.length > 0,
  )
  const showDiscard = computed(
    () => timer.isRunning.value || hasFormContent.value || (view.linkSection()?.pendingLinkCount ?? 0) > 0,
  )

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
        const { stopped, editsStored } = await stopShownTimer()
        clearForm()
        // Edits left not saved are told with the stop, in one toast.
        void editsStored.then((stored) => {
          if (stored) showToast({ title: 'Timer stopped' })
          showPushFailures(stopped.pushResults)
        })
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

  // The form follows the running entry by itself; the link section takes the entry's activity choices.
  watch(
    () => timer.currentEntry.value as TimeEntry | null,
    (entry, previous) => {
      if (entry) view.linkSection()?.syncActivityIdsFromEntry(entry)
      // The timer ended (here or elsewhere): the form has emptied itself; so do the pending links.
      else if (previous) view.linkSection()?.clearPendingState()
    },
  )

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

  register(startStop)

  onMounted(async () => {
    await fetchProjects()
    void fetchTags()
    void fetchIntegrations()
    void suggestions.fetch()
    await view.linkSection()?.preLoadActivities()
    await timer.fetchCurrent()
    await nextTick()
    const entry = timer.currentEntry.value as TimeEntry | null
    startTime.showEntryStart()
    if (entry) view.linkSection()?.syncActivityIdsFromEntry(entry)
    await focusRequests.barReady()
  })

  onBeforeUnmount(() => {
    unregister(startStop)
    suggestions.cancel()
    // Edits not yet saved reach the entry before the user leaves the page; a failure is told, and the
    // edits stay in the window's form, shown again when the user comes back.
    void saveEdits()
  })

  return {
    timer,
    form,
    suggestions,
    busy,
    menuGeneration,
    startTimeText: startTime.startTimeText,
    discardOpen,
    discardBusy,
    showDiscard,
    startStop,
    ...edits,
    commitStartTime: startTime.commitStartTime,
    onDiscardClick,
    confirmDiscard,
  }
}
