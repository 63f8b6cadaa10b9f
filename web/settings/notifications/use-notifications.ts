// The reminder preferences, the page's notification permission and the window's reminder checker.
// Reminders run in the main window (or a browser tab) only: the widget window shares the stored
// preferences and would otherwise show every reminder a second time.
import { computed, effectScope, markRaw, readonly, watch } from 'vue'
import { readPreference, writePreference } from '@/core/kept-preferences'
import { isDesktopShell, isPrimaryWindow } from '@/core/shell'
import { useState } from '@/core/state'
import { useTimer } from '@/timer/use-timer'
import { clampIdleThreshold, loadPreferences, NOTIFICATION_STORAGE_KEY, type NotificationPreferences } from './preferences'
import { dueReminders, type ReminderClock } from './reminders'

export type NotificationPermissionState = 'granted' | 'denied' | 'default'

/** Whether reminders can be turned on, and if not, whose refusal it is. */
export type NotificationAvailability = 'available' | 'blocked-by-browser' | 'no-desktop-service'

export const NO_DESKTOP_SERVICE_TEXT = 'This desktop has no notification service, so reminders cannot be shown'

export const CHECK_INTERVAL_MS = 60_000

interface Checker extends ReminderClock {
  interval: ReturnType<typeof setInterval> | null
}

function notificationApi(): typeof Notification | null {
  return typeof window !== 'undefined' && 'Notification' in window ? window.Notification : null
}

export function useNotifications() {
  const settings = useState<NotificationPreferences>('notification-settings', () => loadPreferences(readPreference(NOTIFICATION_STORAGE_KEY)))
  const permission = useState<NotificationPermissionState>('notification-permission', () => notificationApi()?.permission ?? 'default')
  const timer = useTimer()
  let created = false
  const checker = useState<Checker>('notification-checker', () => {
    created = true
    return markRaw({ idleSince: Date.now(), endOfWorkdayHandled: false, interval: null })
  }).value

  // What the switch shows: reminders are on only while they can also be shown (a permission lost
  // since they were turned on, or never kept by the web view, turns them off in fact).
  const active = computed(() => settings.value.enabled && permission.value === 'granted')
  // The shell grants its own pages notifications whenever the desktop has a notification service and
  // denies them only when it has none: there a denial is never the user's, and no setting lifts it.
  const availability = computed<NotificationAvailability>(() => {
    if (permission.value !== 'denied') return 'available'
    return isDesktopShell() ? 'no-desktop-service' : 'blocked-by-browser'
  })

  function save(): void {
    writePreference(NOTIFICATION_STORAGE_KEY, JSON.stringify(settings.value))
  }

  function notify(title: string, body: string): void {
    const api = notificationApi()
    if (!api || !settings.value.enabled || api.permission !== 'granted') return
    new api(title, { body, icon: '/favicon.ico', silent: false })
  }

  function checkNotifications(running: boolean): void {
    if (!isPrimaryWindow()) return
    for (const reminder of dueReminders(settings.value, checker, running, Date.now())) notify(reminder.title, reminder.body)
  }

  function startInterval(): void {
    if (checker.interval !== null || !isPrimaryWindow()) return
    // The timer's real state: a check that took every timer as stopped would use up the day's
    // end-of-workday span without ever showing the reminder.
    checker.interval = setInterval(() => checkNotifications(timer.isRunning.value), CHECK_INTERVAL_MS)
  }

  function stopInterval(): void {
    if (checker.interval !== null) clearInterval(checker.interval)
    checker.interval = null
  }

  async function toggleEnabled(): Promise<void> {
    if (active.value) {
      settings.value.enabled = false
      stopInterval()
      save()
      return
    }
    const api = notificationApi()
    if (api && api.permission !== 'granted') permission.value = await api.requestPermission()
    else if (api) permission.value = 'granted'
    if (permission.value !== 'granted') return
    settings.value.enabled = true
    // The idle clock stood still while reminders were off; idle time counts from now.
    checker.idleSince = Date.now()
    startInterval()
    save()
  }

  function updateIdleThreshold(minutes: number): void {
    settings.value.idleThreshold = clampIdleThreshold(minutes)
    save()
  }

  function updateEndOfWorkday(time: string): void {
    settings.value.endOfWorkday = time
    save()
  }

  if (created) {
    // The running timer checks once a minute; detached so that it lives as long as the page.
    effectScope(true).run(() => {
      watch(
        () => (timer.isRunning.value ? Math.floor(timer.elapsed.value / 60) : 0),
        (minute, previous) => {
          if (minute > previous) checkNotifications(true)
        },
      )
    })
    if (settings.value.enabled) startInterval()
  }

  return {
    settings: readonly(settings),
    permission: readonly(permission),
    availability,
    active,
    toggleEnabled,
    updateIdleThreshold,
    updateEndOfWorkday,
    checkNotifications,
    notify,
  }
}
