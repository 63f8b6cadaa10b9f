// The main window's end of the widget: keeps the widget told about the timer and the lists while it
// is shown, and carries out its start, stop and edit requests on this window's timer.
import { onBeforeUnmount, onMounted, watch, type WatchStopHandle } from 'vue'
import { useAuth } from '../core/auth'
import { useRoleGates } from '../core/role-gates'
import { hasCapability, isDesktopShell, type Unlisten } from '../core/shell'
import { useProjectTagOptions } from '../timer/use-project-tag-options'
import { useTimer } from '../timer/use-timer'
import { useTimerForm } from '../timer/use-timer-form'
import { showTimerConflict, showTimerFailure } from '../timer/timer-failure-toast'
import { TimerStartRefusedError } from '../timer/timer-errors'
import { useFormRecords } from '../timer/use-form-records'
import { useSaveEdits } from '../timer/use-save-edits'
import { useStopTimer } from '../timer/use-stop-timer'
import { oneStartStopAtATime } from '../timer/use-timer-toggle'
import { updateRequestOf, widgetDataMessage } from './message-builders'
import type { TimerUpdateMessage } from './messages'
import { useWidget } from './use-widget'

export function useWidgetManager(): void {
  const widget = useWidget()
  const timer = useTimer()
  const form = useTimerForm()
  const { stopShownTimer } = useStopTimer()
  const { saveEdits } = useSaveEdits()
  // The choices of the running entry's workspace, which may not be the active one.
  const { projects, tags, projectColor } = useProjectTagOptions(() => timer.currentEntry.value?.workspaceId)
  const { user } = useAuth()
  const gates = useRoleGates()

  const sendState = () =>
    widget.broadcastTimerState({
      isRunning: timer.isRunning.value,
      formattedTime: timer.formattedTime.value,
      description: form.description.value,
      projectId: form.projectId.value,
      projectColor: projectColor(form.projectId.value),
      tagIds: [...form.tagIds.value],
      billable: form.billable.value,
      startTime: timer.currentEntry.value?.startTime ?? null,
      canStart: gates.value.track,
      startRefusal: gates.value.trackRefusal,
      unsaved: form.unsaved.value ? { reason: form.unsaved.value.reason } : null,
    })
  const sendData = () => widget.broadcastWidgetData(widgetDataMessage(projects.value, tags.value))
  const sendBoth = () => {
    sendState()
    sendData()
  }

  // The window's one start/stop at a time: a widget press while the bar starts a timer does nothing.
  function onToggle(): Promise<void> {
    return oneStartStopAtATime(async () => {
      try {
        if (timer.isRunning.value) {
          // The stop leaves at once; the edits are stored into the stopped entry after it, and a failure told once.
          await stopShownTimer()
        } else {
          await form.startFromForm()
        }
      } catch (error) {
        // A start the role refuses is said; a timer changed elsewhere is shown by now and said so; after any
        // other failure the widget shows what the service has.
        if (error instanceof TimerStartRefusedError) showTimerFailure('Failed to start timer', error)
        else if (!showTimerConflict(error)) await timer.fetchCurrent()
      }
    })
  }

  /**
   * An edit the user made in the widget: theirs, as if made in the bar, kept in the draft at once and saved
   * through the entry's line (edits sent while a save is under way join the next one); one without fields
   * is "Save again".
   */
  function onUpdate(message: TimerUpdateMessage): void {
    const edits = updateRequestOf(message)
    if (edits.description !== undefined) form.edit('description', edits.description)
    if (edits.projectId !== undefined) form.edit('projectId', edits.projectId)
    if (edits.tagIds !== undefined) form.edit('tagIds', [...edits.tagIds])
    if (edits.billable !== undefined) form.edit('billable', edits.billable)
    // A start time alone, while nothing runs, changes nothing.
    if (edits.startTime) form.editStart(edits.startTime)
    if (timer.isRunning.value) void saveEdits()
  }

  const watchers: WatchStopHandle[] = []
  let unlisten: Unlisten | null = null
  let unmounted = false

  async function showWhenEnabled(): Promise<void> {
    if ((await widget.loadPreference()) && !unmounted) await widget.showWidget().catch(() => undefined)
  }

  onMounted(async () => {
    if (!isDesktopShell() || !hasCapability('widget-panel')) return
    useFormRecords()
    watchers.push(
      watch(
        [timer.isRunning, timer.formattedTime, timer.elapsed, form.description, form.projectId, form.tagIds, form.billable, form.unsaved, gates],
        sendState,
        { deep: true },
      ),
      watch([projects, tags], sendData, { immediate: true }),
      // Every showing starts from the current state, so a re-shown widget never draws a timer that
      // ended while it was hidden; a sign-in here also reaches a widget that was signed out.
      watch(widget.isWidgetVisible, (visible) => visible && sendBoth()),
      watch(user, sendBoth),
      // Signed out, the widget would show a corner of the sign-in page: it waits for the next sign-in.
      watch(
        () => user.value !== null,
        (signedIn) => void (signedIn ? showWhenEnabled() : widget.hideWidget().catch(() => undefined)),
      ),
    )
    const remove = await widget.listenForWidgetCommands({ onToggle: () => void onToggle(), onUpdate, onReady: sendBoth })
    if (unmounted) {
      remove()
      return
    }
    unlisten = remove
    if (user.value) await showWhenEnabled()
    else await widget.hideWidget().catch(() => undefined)
  })

  onBeforeUnmount(() => {
    unmounted = true
    watchers.splice(0).forEach((stop) => stop())
    unlisten?.()
    void widget.hideWidget().catch(() => undefined)
  })
}
