// The one start/stop entry point for the top bar and the shortcuts; the timer bar takes it over while shown.
import { useTimer } from './use-timer'
import { useTimerForm } from './use-timer-form'

export type ToggleHandler = () => Promise<void>

// One handler slot per window, and one start/stop under way at a time.
let registered: ToggleHandler | null = null
let inFlight = false

/** Runs a start/stop action unless one is already under way in this window: a second press does nothing. */
export async function oneStartStopAtATime(action: () => Promise<void>): Promise<void> {
  if (inFlight) return
  inFlight = true
  try {
    await action()
  } finally {
    inFlight = false
  }
}

export function useTimerToggle() {
  const { currentEntry, isRunning, start, stop, updateCurrent } = useTimer()
  const form = useTimerForm()

  function register(handler: ToggleHandler): void {
    registered = handler
  }

  function unregister(handler: ToggleHandler): void {
    if (registered === handler) registered = null
  }

  async function toggle(): Promise<{ handled: boolean }> {
    if (registered) {
      await registered()
      return { handled: true }
    }
    await oneStartStopAtATime(async () => {
      if (isRunning.value) {
        // The stop means the entry shown at the press, whatever the save meanwhile brings.
        const shown = currentEntry.value
        await updateCurrent(form.formRequest())
        await stop(shown)
        form.resetFields()
      } else {
        await start(form.formRequest())
      }
    })
    return { handled: false }
  }

  return { register, unregister, toggle }
}
