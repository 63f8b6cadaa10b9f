// The widget window's page state: it draws what the main window sends, sends each edit back, and
// drives its own window and panel. It keeps no timer and calls no service.
import { nextTick, onBeforeUnmount, onMounted, readonly, ref } from 'vue'
import { emitTo, invoke, listen, windowLabel, type Unlisten } from '../core/shell'
import { timeOfDay } from '../core/time-format'
import type { Id, SelectOption } from '../core/time-entry-types'
import { collapsedFrame, placeEditor, sameFrame, type EditorSide } from './editor-frame'
import {
  MAIN_WINDOW,
  TIMER_STATE,
  TIMER_TOGGLE,
  TIMER_UPDATE,
  WIDGET_DATA,
  WIDGET_READY,
  WIDGET_WINDOW,
  type TimerStateMessage,
  type TimerUpdateMessage,
  type WidgetDataMessage,
} from './messages'
import { applyFrame, focusWindow, readFrame, readScreen, type Frame } from './shell-window'
import { resolveStartTime } from './widget-fields'

/** How long after its own edit the page ignores the main window's echo of the editor fields. */
export const ECHO_QUIET_MS = 500
export const CURSOR_POLL_MS = 50

export function useWidgetPage() {
  const isRunning = ref(false)
  const formattedTime = ref('00:00:00')
  // Off until the main window says the role in its workspace starts timers.
  const startGate = ref<{ canStart: boolean; startRefusal: string | null }>({ canStart: false, startRefusal: null })
  const description = ref('')
  const projectId = ref<Id | null>(null)
  const tagIds = ref<Id[]>([])
  const billable = ref(true)
  const startTime = ref('')
  const startInput = ref('')
  const pillExpanded = ref(false)
  const editorOpen = ref(false)
  const editorSide = ref<EditorSide>('above')
  const descriptionFocused = ref(false)
  const startFocused = ref(false)
  const projects = ref<SelectOption[]>([])
  const tags = ref<SelectOption[]>([])
  const unsaved = ref<TimerStateMessage['unsaved']>(null)
  let quietUntil = 0

  const ownLabel = () => windowLabel() ?? WIDGET_WINDOW

  function onTimerState(message: TimerStateMessage): void {
    const wasRunning = isRunning.value
    isRunning.value = message.isRunning
    formattedTime.value = message.formattedTime
    startGate.value = { canStart: message.canStart, startRefusal: message.startRefusal }
    unsaved.value = message.unsaved ?? null
    if (wasRunning !== message.isRunning) quietUntil = 0
    if (Date.now() < quietUntil) return
    projectId.value = message.projectId
    tagIds.value = [...message.tagIds]
    billable.value = message.billable
    if (!descriptionFocused.value) description.value = message.description ?? ''
    if (!startFocused.value) {
      startTime.value = message.startTime ?? ''
      if (startTime.value) startInput.value = timeOfDay(startTime.value)
    }
  }

  function onWidgetData(message: WidgetDataMessage): void {
    projects.value = message.projects
    tags.value = message.tags
  }

  function sendUpdate(update: TimerUpdateMessage): void {
    quietUntil = Date.now() + ECHO_QUIET_MS
    emitTo(MAIN_WINDOW, TIMER_UPDATE, update).catch(() => undefined)
  }

  function chooseProject(id: Id | null): void {
    projectId.value = id
    sendUpdate({ projectId: id })
  }

  function editDescription(text: string): void {
    description.value = text
    sendUpdate({ description: text })
  }

  function chooseTags(ids: Id[]): void {
    tagIds.value = ids
    sendUpdate({ tagIds: [...ids] })
  }

  function toggleBillable(): void {
    billable.value = !billable.value
    sendUpdate({ billable: billable.value })
  }

  function editStartInput(text: string): void {
    startInput.value = text
  }

  function applyStartTime(): void {
    if (!startTime.value) return
    const result = resolveStartTime(startTime.value, startInput.value, new Date())
    startInput.value = result.text
    if (result.startTime) sendUpdate({ startTime: result.startTime })
  }

  function focusDescription(focused: boolean): void {
    descriptionFocused.value = focused
  }

  function focusStart(focused: boolean): void {
    startFocused.value = focused
  }

  /** Asks the main window to save the unsaved edits again: an update without fields. */
  function saveAgain(): Promise<void> {
    return emitTo(MAIN_WINDOW, TIMER_UPDATE, {}).catch(() => undefined)
  }

  function toggleTimer(): void {
    emitTo(MAIN_WINDOW, TIMER_TOGGLE).catch(() => undefined)
  }

  // Where the window was before the editor opened, and where the editor put it.
  let opened: { from: Frame; to: Frame } | null = null
  // What had the keyboard before the editor took it; it gets it back when the editor closes.
  let focusBeforeEditor: HTMLElement | null = null

  async function openEditor(): Promise<void> {
    const label = ownLabel()
    focusBeforeEditor = document.activeElement instanceof HTMLElement ? document.activeElement : null
    const from = await readFrame(label)
    const placement = placeEditor(from, await readScreen(label).catch(() => null))
    const to = placement.frame
    await applyFrame(label, to)
    opened = { from, to }
    editorSide.value = placement.side
    editorOpen.value = true
    await invoke('set_widget_interactive', { interactive: true })
    await nextTick()
    await focusWindow(label)
  }

  async function closeEditor(): Promise<void> {
    const label = ownLabel()
    editorOpen.value = false
    const returnFocus = focusBeforeEditor
    focusBeforeEditor = null
    await nextTick()
    if (returnFocus?.isConnected) returnFocus.focus()
    await invoke('set_widget_interactive', { interactive: false })
    const frame = await readFrame(label)
    // Not dragged while open: back exactly where it was, also when the editor had to be kept on screen.
    const target = opened && sameFrame(frame, opened.to) ? opened.from : collapsedFrame(frame, editorSide.value)
    opened = null
    await applyFrame(label, target)
    // The collapsed pill sits at the window's bottom again, ready to grow either way.
    editorSide.value = 'above'
  }

  function pollCursor(): void {
    if (editorOpen.value) return
    invoke<boolean>('is_cursor_over_widget')
      .then((over) => {
        pillExpanded.value = over === true || isRunning.value
      })
      .catch(() => undefined)
  }

  const unlisteners: Unlisten[] = []
  let poll: ReturnType<typeof setInterval> | null = null
  let unmounted = false

  onMounted(async () => {
    const removers = await Promise.all([
      listen<TimerStateMessage>(TIMER_STATE, (event) => onTimerState(event.payload)),
      listen<WidgetDataMessage>(WIDGET_DATA, (event) => onWidgetData(event.payload)),
    ])
    if (unmounted) {
      removers.forEach((remove) => remove())
      return
    }
    unlisteners.push(...removers)
    emitTo(MAIN_WINDOW, WIDGET_READY).catch(() => undefined)
    poll = setInterval(pollCursor, CURSOR_POLL_MS)
  })

  onBeforeUnmount(() => {
    unmounted = true
    unlisteners.splice(0).forEach((remove) => remove())
    if (poll !== null) clearInterval(poll)
  })

  return {
    isRunning: readonly(isRunning),
    formattedTime: readonly(formattedTime),
    startGate: readonly(startGate),
    description: readonly(description),
    projectId: readonly(projectId),
    tagIds: readonly(tagIds),
    billable: readonly(billable),
    startInput: readonly(startInput),
    pillExpanded: readonly(pillExpanded),
    editorOpen: readonly(editorOpen),
    editorSide: readonly(editorSide),
    projects: readonly(projects),
    tags: readonly(tags),
    unsaved: readonly(unsaved),
    chooseProject,
    editDescription,
    chooseTags,
    toggleBillable,
    editStartInput,
    applyStartTime,
    focusDescription,
    focusStart,
    toggleTimer,
    saveAgain,
    openEditor,
    closeEditor,
  }
}
