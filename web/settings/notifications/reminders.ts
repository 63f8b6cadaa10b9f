// The reminder rules: which reminders one check brings, given the preferences, the clock and the timer.
import type { NotificationPreferences } from './preferences'

export interface ReminderClock {
  /** When the idle time began: the checker's start or the last reset. */
  idleSince: number
  /** Whether today's end-of-workday span has already been handled. */
  endOfWorkdayHandled: boolean
}

export interface Reminder {
  title: string
  body: string
}

const END_OF_WORKDAY_SPAN_MS = 120_000

function idleReminder(preferences: NotificationPreferences, clock: ReminderClock, running: boolean, now: number): Reminder | null {
  if (running || preferences.idleThreshold <= 0) {
    clock.idleSince = now
    return null
  }
  if (now - clock.idleSince < preferences.idleThreshold * 60_000) return null
  clock.idleSince = now
  return { title: 'Timer idle', body: `You haven't tracked time in ${preferences.idleThreshold} minutes.` }
}

function endOfWorkdayReminder(preferences: NotificationPreferences, clock: ReminderClock, running: boolean, now: number): Reminder | null {
  if (preferences.endOfWorkday === '') return null
  const [hours, minutes] = preferences.endOfWorkday.split(':').map(Number)
  const target = new Date(now)
  target.setHours(hours ?? 0, minutes ?? 0, 0, 0)
  const sinceEnd = now - target.getTime()
  if (Number.isNaN(sinceEnd)) return null
  if (sinceEnd < 0) {
    clock.endOfWorkdayHandled = false
    return null
  }
  if (sinceEnd >= END_OF_WORKDAY_SPAN_MS || clock.endOfWorkdayHandled) return null
  clock.endOfWorkdayHandled = true
  return running ? { title: 'End of workday', body: "Your workday is over. Don't forget to stop your timer!" } : null
}

/** Runs one check, moving the clock as it goes, and answers the reminders to show. */
export function dueReminders(preferences: NotificationPreferences, clock: ReminderClock, running: boolean, now: number): Reminder[] {
  if (!preferences.enabled) return []
  return [idleReminder(preferences, clock, running, now), endOfWorkdayReminder(preferences, clock, running, now)].filter(
    (reminder): reminder is Reminder => reminder !== null,
  )
}
