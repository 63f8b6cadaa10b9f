// What the main window and the widget window say to each other through the shell's events.
import type { Id, SelectOption } from '../core/time-entry-types'

export const TIMER_STATE = 'timer:state'
export const WIDGET_DATA = 'widget:data'
export const WIDGET_READY = 'widget:ready'
export const TIMER_TOGGLE = 'timer:toggle'
export const TIMER_UPDATE = 'timer:update'
export const TRAY_TOGGLE_WIDGET = 'tray:toggle-widget'

export const MAIN_WINDOW = 'main'
export const WIDGET_WINDOW = 'widget'

/** The main window's running timer and timer form, as the widget draws them. */
export interface TimerStateMessage {
  isRunning: boolean
  formattedTime: string
  description: string
  projectId: Id | null
  projectColor: string
  tagIds: Id[]
  billable: boolean
  startTime: string | null
  /** Whether the user's role in the active workspace starts timers: false too while it is not known yet. */
  canStart: boolean
  /** Why not, when the role is known. */
  startRefusal: string | null
  /** The user's edits a save could not store, and why (the service's words), or null. */
  unsaved: { reason: string | null } | null
}

export interface WidgetDataMessage {
  projects: SelectOption[]
  tags: SelectOption[]
}

/** One edit made in the widget; the receiver applies every member that is present. With none, it saves the unsaved edits again. */
export interface TimerUpdateMessage {
  description?: string
  projectId?: Id | null
  tagIds?: Id[]
  billable?: boolean
  startTime?: string
}
