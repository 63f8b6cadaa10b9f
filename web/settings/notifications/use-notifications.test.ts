import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { installFakeShell } from '@/core/testing/fake-shell'
import { useState } from '@/core/state'
import { entryAt } from '@/core/testing/entries'
import type { RunningTimer } from '@/core/time-entry-types'
import { NOTIFICATION_STORAGE_KEY } from './preferences'
import { useNotifications } from './use-notifications'

// A stand-in for the web view's notification interface: a settable permission, a scripted answer
// to the request, and every notification shown.
class FakeNotification {
  static permission: NotificationPermission = 'granted'
  static answer: NotificationPermission = 'granted'
  static shown: Array<{ title: string; body?: string; icon?: string; silent?: boolean }> = []
  static async requestPermission(): Promise<NotificationPermission> {
    FakeNotification.permission = FakeNotification.answer
    return FakeNotification.answer
  }
  constructor(title: string, options: NotificationOptions = {}) {
    FakeNotification.shown.push({ title, body: options.body, icon: options.icon, silent: options.silent ?? undefined })
  }
}

const MINUTE = 60_000
const titles = () => FakeNotification.shown.map((n) => n.title)
const store = (value: unknown) => localStorage.setItem(NOTIFICATION_STORAGE_KEY, typeof value === 'string' ? value : JSON.stringify(value))
const stored = () => JSON.parse(localStorage.getItem(NOTIFICATION_STORAGE_KEY) ?? 'null')

function runTimer(since: Date) {
  const current = useState<RunningTimer>('timer-current', () => null)
  current.value = { ...entryAt(since, 0), endTime: null, duration: null }
}

/** Moves the clock on; a running timer's tick counts its seconds as the real tick would. */
function advance(ms: number) {
  const current = useState<RunningTimer>('timer-current', () => null)
  const elapsed = useState('timer-elapsed', () => 0)
  for (let left = ms; left > 0; left -= 1000) {
    vi.advanceTimersByTime(Math.min(1000, left))
    if (current.value) elapsed.value = Math.floor((Date.now() - new Date(current.value.startTime).getTime()) / 1000)
  }
}

beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2026, 2, 9, 9, 0) })
  FakeNotification.permission = 'granted'
  FakeNotification.answer = 'granted'
  FakeNotification.shown = []
  vi.stubGlobal('Notification', FakeNotification)
})

afterEach(() => {
  vi.clearAllTimers()
  vi.useRealTimers()
})

describe('preferences', () => {
  it.each([
    ['nothing stored', null, { enabled: false, idleThreshold: 30, endOfWorkday: '18:00' }],
    ['only enabled', { enabled: true }, { enabled: true, idleThreshold: 30, endOfWorkday: '18:00' }],
    ['every key', { enabled: true, idleThreshold: 45, endOfWorkday: '' }, { enabled: true, idleThreshold: 45, endOfWorkday: '' }],
    ['not JSON', '{enabled', { enabled: false, idleThreshold: 30, endOfWorkday: '18:00' }],
    ['a null end of workday', { enabled: true, endOfWorkday: null }, { enabled: true, idleThreshold: 30, endOfWorkday: '18:00' }],
    ['values of the wrong type', { enabled: 'yes', idleThreshold: '45', endOfWorkday: 1800 }, { enabled: false, idleThreshold: 30, endOfWorkday: '18:00' }],
    ['a time that is no time of day', { idleThreshold: 0, endOfWorkday: '25:99' }, { enabled: false, idleThreshold: 0, endOfWorkday: '18:00' }],
  ])('%s', (_, value, expected) => {
    if (value !== null) store(value)
    expect(useNotifications().settings.value).toEqual(expected)
  })

  it.each([
    [3, 5],
    [500, 120],
    [Number(''), 5],
    [Number.NaN, 5],
    [45, 45],
  ])('the idle threshold %s is stored as %s', (typed, kept) => {
    const { settings, updateIdleThreshold } = useNotifications()
    updateIdleThreshold(typed)
    expect(settings.value.idleThreshold).toBe(kept)
    expect(stored().idleThreshold).toBe(kept)
  })

  it('starts checking at page load when stored as enabled', () => {
    store({ enabled: true })
    useNotifications()
    advance(30 * MINUTE)
    expect(FakeNotification.shown).toEqual([
      { title: 'Timer idle', body: "You haven't tracked time in 30 minutes.", icon: '/favicon.ico', silent: false },
    ])
  })
})

describe('the idle reminder', () => {
  it('comes every threshold while nothing runs, never while a timer runs', () => {
    store({ enabled: true, idleThreshold: 30 })
    useNotifications()
    advance(29 * MINUTE)
    expect(titles()).toEqual([])
    advance(MINUTE)
    expect(titles()).toEqual(['Timer idle'])
    advance(30 * MINUTE)
    expect(titles()).toEqual(['Timer idle', 'Timer idle'])

    runTimer(new Date())
    advance(90 * MINUTE)
    expect(titles()).toHaveLength(2)
  })

  it('comes despite a stored end of workday of the wrong type', () => {
    store({ enabled: true, idleThreshold: 5, endOfWorkday: null })
    useNotifications()
    advance(5 * MINUTE)
    expect(titles()).toEqual(['Timer idle'])
  })

  it('goes on when the end of workday is cleared', () => {
    store({ enabled: true, idleThreshold: 5 })
    const { updateEndOfWorkday } = useNotifications()
    updateEndOfWorkday('')
    expect(stored().endOfWorkday).toBe('')
    advance(5 * MINUTE)
    expect(titles()).toEqual(['Timer idle'])
  })
})

describe('the end-of-workday reminder', () => {
  it('comes once a day to a running timer, from the once-a-minute checks alone', () => {
    vi.setSystemTime(new Date(2026, 2, 9, 17, 50, 30))
    store({ enabled: true, idleThreshold: 0 })
    useNotifications()
    runTimer(new Date())
    // Only the 60-second interval checks here (the timer's own tick is left still): it must pass
    // the real running state, or it would use up the day's span without a reminder.
    vi.advanceTimersByTime(12 * MINUTE)
    expect(titles()).toEqual(['End of workday'])
    vi.advanceTimersByTime(5 * 60 * MINUTE)
    expect(titles()).toEqual(['End of workday'])
    vi.advanceTimersByTime(19 * 60 * MINUTE)
    expect(titles()).toEqual(['End of workday', 'End of workday'])
  })

  it('is not shown when no timer runs in the two minutes after the end, and not later that day', () => {
    vi.setSystemTime(new Date(2026, 2, 9, 17, 59, 30))
    store({ enabled: true, idleThreshold: 0 })
    const { checkNotifications } = useNotifications()
    vi.advanceTimersByTime(3 * MINUTE)
    checkNotifications(true)
    expect(titles()).toEqual([])
  })
})

describe('turning reminders on', () => {
  it.each([
    ['granted already', 'granted', 'granted', true],
    ['granted on request', 'default', 'granted', true],
    ['refused on request', 'default', 'denied', false],
    ['blocked', 'denied', 'denied', false],
  ] as const)('%s', async (_, before, answer, on) => {
    FakeNotification.permission = before
    FakeNotification.answer = answer
    const { settings, permission, toggleEnabled } = useNotifications()
    await toggleEnabled()
    expect(settings.value.enabled).toBe(on)
    expect(permission.value).toBe(answer)
    expect(localStorage.getItem(NOTIFICATION_STORAGE_KEY) !== null).toBe(on)
  })

  it('never turns on without a notification interface', async () => {
    vi.stubGlobal('Notification', undefined)
    delete (window as { Notification?: unknown }).Notification
    const { settings, permission, toggleEnabled } = useNotifications()
    await toggleEnabled()
    expect(settings.value.enabled).toBe(false)
    expect(permission.value).toBe('default')
  })

  it('counts idle time from the moment they are turned on, not from the page load', async () => {
    const { toggleEnabled } = useNotifications()
    runTimer(new Date())
    advance(120 * MINUTE)
    useState<RunningTimer>('timer-current', () => null).value = null
    await toggleEnabled()
    advance(29 * MINUTE)
    expect(titles()).toEqual([])
    advance(MINUTE)
    expect(titles()).toEqual(['Timer idle'])
  })

  it('turning off stops the checks', async () => {
    store({ enabled: true, idleThreshold: 5 })
    const { toggleEnabled } = useNotifications()
    await toggleEnabled()
    advance(60 * MINUTE)
    expect(titles()).toEqual([])
    expect(stored().enabled).toBe(false)
  })
})

it('the widget window never reminds: the main window does', () => {
  store({ enabled: true, idleThreshold: 5 })
  installFakeShell({ label: 'widget' })
  useNotifications()
  advance(30 * MINUTE)
  expect(titles()).toEqual([])
})
