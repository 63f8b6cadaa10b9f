// What the user is told when their edits of a timer could not be saved. Every save of the form words it
// here, and none is ever followed by a success message for the same act.
import type { ToastOptions } from '../core/ui/toast'

export const NOT_SAVED_TITLE = 'Changes not saved'
export const NOT_SAVED_HINT = 'Your edits stay in the timer, marked not saved; they are saved again with the next change or at Stop.'
export const STOPPED_NOT_SAVED_HINT = 'The timer stopped. Your edits stay on its entry in the list, marked not saved: save them again there.'
export const ENDED_ELSEWHERE_HINT = 'The timer was stopped elsewhere before your edits reached it. They stay on its entry in the list: save them again there.'
export const VIEWER_NOT_SAVED_HINT = 'Viewers can only stop a timer in this workspace.'

/** The toast of a failed save: `hint` says where the edits are now, the service's reason follows it. */
export function notSaved(reason: string | null, hint = NOT_SAVED_HINT): ToastOptions {
  return { title: NOT_SAVED_TITLE, description: reason ? `${hint} (${reason})` : hint, color: 'error' }
}

export const viewerNotSaved = (): ToastOptions => ({ title: NOT_SAVED_TITLE, description: VIEWER_NOT_SAVED_HINT, color: 'warning' })
