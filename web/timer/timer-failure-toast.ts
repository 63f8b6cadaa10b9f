// The toast of a failed start or stop. A timer changed elsewhere is no failure of the user's: a warning
// says what the window shows now; anything else is the caller's failure with the service's reason.
import { showFailure } from '../core/ui/failure-toast'
import { showToast } from '../core/ui/toast'
import { TimerStartRefusedError, timerConflictNotice } from './timer-errors'

/** Warns when `error` is a start or stop that met a timer changed elsewhere; answers whether it was. */
export function showTimerConflict(error: unknown): boolean {
  const notice = timerConflictNotice(error)
  if (notice) showToast({ ...notice, color: 'warning' })
  return notice !== null
}

export function showTimerFailure(title: string, error: unknown): void {
  // A start the role refused is said as such, whichever control asked for it.
  if (error instanceof TimerStartRefusedError) showToast({ title: 'Failed to start timer', description: error.reason, color: 'error' })
  else if (!showTimerConflict(error)) showFailure(title, error)
}
