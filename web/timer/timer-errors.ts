/** A start refused because a timer already runs (perhaps one started on another device). */
export class TimerAlreadyRunningError extends Error {
  readonly code = 'TIMER_ALREADY_RUNNING'

  constructor() {
    super('Timer already running')
    this.name = 'TimerAlreadyRunningError'
  }
}

export function isTimerAlreadyRunning(error: unknown): boolean {
  return (error as { code?: unknown } | null)?.code === 'TIMER_ALREADY_RUNNING'
}

/**
 * A stop refused because the entry this window showed no longer runs: it was stopped elsewhere, and
 * perhaps another one started. The window shows the service's timer by then.
 */
export class TimerStopRefusedError extends Error {
  readonly code = 'TIMER_STOP_REFUSED'

  constructor(readonly anotherRunning: boolean) {
    super(anotherRunning ? 'Another timer is running' : 'No timer is running')
    this.name = 'TimerStopRefusedError'
  }
}

export interface TimerConflictNotice {
  title: string
  description: string
}

/** What to tell the user when a start or stop met a timer changed elsewhere; null for any other failure. */
export function timerConflictNotice(error: unknown): TimerConflictNotice | null {
  if (isTimerAlreadyRunning(error)) return { title: 'A timer is already running', description: 'It was started on another device — showing it here.' }
  if (!(error instanceof TimerStopRefusedError)) return null
  return error.anotherRunning
    ? { title: 'Another timer is running', description: 'It was started elsewhere — showing it here.' }
    : { title: 'The timer was already stopped', description: 'It was stopped elsewhere.' }
}
