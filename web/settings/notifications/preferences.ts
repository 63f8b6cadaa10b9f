// The reminder preferences kept in local storage, and the limits the controls hold them to.
import { z } from 'zod'

export interface NotificationPreferences {
  enabled: boolean
  /** Minutes without a running timer before "Timer idle"; 0 or less turns that reminder off. */
  idleThreshold: number
  /** "HH:MM" local time of the end-of-workday reminder; empty turns it off. */
  endOfWorkday: string
}

export const NOTIFICATION_STORAGE_KEY = 'larkwheel-notification-settings'
export const IDLE_MIN = 5
export const IDLE_MAX = 120

export const DEFAULT_PREFERENCES: Readonly<NotificationPreferences> = { enabled: false, idleThreshold: 30, endOfWorkday: '18:00' }

// Each stored key is read on its own: one value of the wrong type (hand-edited, or written by an
// older build) falls back to its default and leaves the others as stored.
const storedKeys = {
  enabled: z.boolean(),
  idleThreshold: z.number(),
  endOfWorkday: z.union([z.literal(''), z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/)]),
} satisfies Record<keyof NotificationPreferences, z.ZodType>

function storedValue<K extends keyof NotificationPreferences>(keys: Record<string, unknown>, key: K): NotificationPreferences[K] {
  const parsed = storedKeys[key].safeParse(keys[key])
  return parsed.success ? (parsed.data as NotificationPreferences[K]) : DEFAULT_PREFERENCES[key]
}

/** The defaults with the valid stored keys laid over them; a text that is not JSON gives the defaults. */
export function loadPreferences(stored: string | null): NotificationPreferences {
  let saved: unknown = null
  try {
    saved = stored === null ? null : JSON.parse(stored)
  } catch {
    saved = null
  }
  const keys = saved !== null && typeof saved === 'object' && !Array.isArray(saved) ? (saved as Record<string, unknown>) : {}
  return {
    enabled: storedValue(keys, 'enabled'),
    idleThreshold: storedValue(keys, 'idleThreshold'),
    endOfWorkday: storedValue(keys, 'endOfWorkday'),
  }
}

/** An empty or unreadable input counts as the lowest value. */
export function clampIdleThreshold(minutes: number): number {
  if (!Number.isFinite(minutes)) return IDLE_MIN
  return Math.min(IDLE_MAX, Math.max(IDLE_MIN, minutes))
}
