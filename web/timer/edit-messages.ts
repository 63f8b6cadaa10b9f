// What the user is told when their edits of a timer could not be saved. Every save of the form words it
// here, and none is ever followed by a success message for the same act.
import { errorMessage } from '../core/api'
import type { ToastOptions } from '../core/ui/toast'

export const NOT_SAVED_TITLE = 'Changes not saved'
export const NOT_SAVED_HINT = 'Your edits stay in the timer; they are saved again with the next change or at Stop.'
export const NOT_STOPPED_TITLE = 'Timer not stopped'
export const NOT_STOPPED_HINT = 'Your edits could not be saved and stay in the timer. Press Stop to try again.'
export const ENDED_ELSEWHERE_HINT = 'The timer was stopped elsewhere before your edits reached it. They stay on its entry in the list: save them again there.'
export const STOPPED_ENTRY_HINT = 'Your edits made while the timer stopped stay on its entry in the list. Save them again there.'
export const VIEWER_NOT_SAVED_HINT = 'Viewers can only stop a timer in this workspace.'

function described(error: unknown, hint: string): string {
  const reason = errorMessage(error)
  return reason ? `${hint} (${reason})` : hint
}

/** The toast of a failed save: `hint` says where the edits are now, the service's reason follows it. */
export function notSaved(error: unknown, hint = NOT_SAVED_HINT, title = NOT_SAVED_TITLE): ToastOptions {
  return { title, description: described(error, hint), color: 'error' }
}

export const viewerNotSaved = (): ToastOptions => ({ title: NOT_SAVED_TITLE, description: VIEWER_NOT_SAVED_HINT, color: 'warning' })
