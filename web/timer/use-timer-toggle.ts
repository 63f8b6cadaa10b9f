// The one start/stop entry point for the top bar and the shortcuts; the timer bar takes it over while shown.
import { useStopTimer } from './use-stop-timer'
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
  const { isRunning } = useTimer()
  const form = useTimerForm()
  const { stopShownTimer } = useStopTimer()

  function register(handler: ToggleHandler): void {
    registered = handler
  }

  function unregister(handler: ToggleHandler): void {
    if (registered === handler) registered = null
  }

  /** `handled`: the user has been told already (by the timer bar, or by a stop whose edits were not saved). */
  async function toggle(): Promise<{ handled: boolean }> {
    if (registered) {
      await registered()
      return { handled: true }
    }
    // The next press may come once the stop has landed; the answer waits for the edits to be stored.
    let edits: Promise<boolean> | null = null
    await oneStartStopAtATime(async () => {
      if (isRunning.value) edits = (await stopShownTimer()).editsStored
      else await form.startFromForm()
    })
    return { handled: edits !== null && !(await edits) }
  }

  return { register, unregister, toggle }
}
