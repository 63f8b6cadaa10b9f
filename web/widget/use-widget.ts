// The main window's hold on the widget window: shown or hidden, the stored choice, and the events
// between the two windows.
import { readonly } from 'vue'
import { useAuth } from '../core/auth'
import { emitTo, isDesktopShell, listen, type Unlisten } from '../core/shell'
import { useState } from '../core/state'
import {
  TIMER_STATE,
  TIMER_TOGGLE,
  TIMER_UPDATE,
  TRAY_TOGGLE_WIDGET,
  WIDGET_DATA,
  WIDGET_READY,
  WIDGET_WINDOW,
  type TimerStateMessage,
  type TimerUpdateMessage,
  type WidgetDataMessage,
} from './messages'
import { hideWindow, showWindow, windowExists } from './shell-window'
import { loadPreference, storePreference } from './widget-preference'

export interface WidgetCommandHandlers {
  onToggle: () => void
  onUpdate: (message: TimerUpdateMessage) => void
  onReady: () => void
}

export function useWidget() {
  const visible = useState('widget-visible', () => false)
  const { user } = useAuth()

  // Only for a signed-in user: signed out, the widget window would show a corner of the sign-in page.
  async function showWidget(): Promise<void> {
    if (!isDesktopShell() || visible.value || !user.value) return
    if (!(await windowExists(WIDGET_WINDOW)) || !user.value) return
    await showWindow(WIDGET_WINDOW)
    visible.value = true
  }

  // Also when this page did not show it: a reloaded page finds the window as the last one left it.
  async function hideWidget(): Promise<void> {
    if (!isDesktopShell() || !(await windowExists(WIDGET_WINDOW))) return
    await hideWindow(WIDGET_WINDOW)
    visible.value = false
  }

  async function toggleWidget(): Promise<void> {
    if (visible.value) {
      await hideWidget().catch(() => undefined)
      await storePreference(false)
    } else {
      await showWidget().catch(() => undefined)
      await storePreference(true)
    }
  }

  function send(event: string, payload: unknown): void {
    if (!visible.value) return
    emitTo(WIDGET_WINDOW, event, payload).catch(() => {
      // The widget keeps its last state until the next message.
    })
  }

  const broadcastTimerState = (message: TimerStateMessage) => send(TIMER_STATE, message)
  const broadcastWidgetData = (message: WidgetDataMessage) => send(WIDGET_DATA, message)

  async function listenForWidgetCommands(handlers: WidgetCommandHandlers): Promise<Unlisten> {
    const removers = await Promise.all([
      listen(TIMER_TOGGLE, () => handlers.onToggle()),
      listen<TimerUpdateMessage>(TIMER_UPDATE, (event) => handlers.onUpdate(event.payload ?? {})),
      listen(WIDGET_READY, () => handlers.onReady()),
      listen(TRAY_TOGGLE_WIDGET, () => void toggleWidget()),
    ])
    return () => removers.forEach((remove) => remove())
  }

  return {
    isWidgetVisible: readonly(visible),
    showWidget,
    hideWidget,
    toggleWidget,
    broadcastTimerState,
    broadcastWidgetData,
    listenForWidgetCommands,
    loadPreference,
  }
}
