// What the shortcuts do, shared by the in-app and the system-wide handler.
import { useRoute, useRouter } from 'vue-router'
import { trackingRefusal } from '@/core/role-gates'
import { hasCapability, windowLabel } from '@/core/shell'
import { useState } from '@/core/state'
import { showToast } from '@/core/ui/toast'
import type { FocusTarget } from '@/timer/bar/use-timer-bar'
import { showTimerFailure } from '@/timer/timer-failure-toast'
import { useContinueEntry } from '@/timer/use-continue-entry'
import { useTimer } from '@/timer/use-timer'
import { useTimerToggle } from '@/timer/use-timer-toggle'
import { useWidget } from '@/widget/use-widget'

/** The floating widget follows the shell's panel capability, not the platform's name. */
export function widgetShortcutAvailable(): boolean {
  return hasCapability('widget-panel')
}

export function useShortcutActions() {
  const router = useRouter()
  const route = useRoute()
  const { isRunning } = useTimer()
  const { toggle } = useTimerToggle()
  const { continueLast, continueOrStop } = useContinueEntry()
  const { toggleWidget } = useWidget()
  const focusTarget = useState<FocusTarget | null>('timer-focus-target', () => null)
  const helpOpen = useState('shortcuts-help', () => false)

  const goHome = () => {
    if (route.path !== '/') void router.push('/')
  }

  async function startStop(announce: boolean): Promise<void> {
    const wasRunning = isRunning.value
    try {
      const { handled } = await toggle()
      if (announce && !handled) showToast({ title: wasRunning ? 'Timer stopped' : 'Timer started', color: 'primary' })
    } catch (error) {
      showTimerFailure('Failed to toggle timer', error)
    }
  }

  /** A continue where the user's role makes no time entries (waited for while it loads): said, and nothing sent. */
  async function continueRefused(): Promise<boolean> {
    const refusal = await trackingRefusal()
    if (refusal === null) return false
    showToast({ title: 'Failed to continue entry', description: refusal, color: 'error' })
    return true
  }

  async function continueEntry(navigate: boolean): Promise<void> {
    if (await continueRefused()) return
    try {
      if (!(await continueLast())) {
        showToast({ title: 'No entries to continue', color: 'neutral' })
        return
      }
      showToast({ title: 'Timer continued', color: 'primary' })
      if (navigate) goHome()
    } catch (error) {
      showTimerFailure('Failed to continue entry', error)
    }
  }

  async function continueStop(navigate: boolean): Promise<void> {
    // Stopping stays open to every role.
    if (!isRunning.value && (await continueRefused())) return
    try {
      const { action, handled } = await continueOrStop()
      if (action === 'none') {
        showToast({ title: 'No entries to continue', color: 'neutral' })
        return
      }
      if (!handled) showToast({ title: action === 'stopped' ? 'Timer stopped' : 'Timer continued', color: 'primary' })
      if (navigate && action === 'continued') goHome()
    } catch (error) {
      showTimerFailure('Failed to continue entry', error)
    }
  }

  async function focus(target: FocusTarget): Promise<void> {
    focusTarget.value = target
    if (route.path === '/') return
    // A refused navigation leaves nobody to serve the request; it must not open a menu on a later visit.
    if (await router.push('/')) focusTarget.value = null
  }

  async function toggleFloatingWidget(): Promise<void> {
    // The main window holds the widget; the widget window cannot toggle itself.
    if (widgetShortcutAvailable() && windowLabel() === 'main') await toggleWidget()
  }

  function showHelp(): void {
    helpOpen.value = true
  }

  return { startStop, continueEntry, continueStop, focus, toggleFloatingWidget, showHelp }
}
