/**
 * A start refused because a timer already runs: one started on another device, or, `ownStart`, one this
 * window's earlier start left running although its answer was lost.
 */
export class TimerAlreadyRunningError extends Error {
  readonly code = 'TIMER_ALREADY_RUNNING'

  constructor(readonly ownStart = false) {
    super('Timer already running')
    this.name = 'TimerAlreadyRunningError'
  }
}

/** A start this window does not send: the user's role in the active workspace makes no time entries, or is not known. */
export class TimerStartRefusedError extends Error {
  constructor(readonly reason: string) {
    super(reason)
    this.name = 'TimerStartRefusedError'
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
  if (error instanceof TimerAlreadyRunningError && error.ownStart) {
    return { title: 'The timer is already running', description: 'Your earlier start reached the service although its answer was lost — showing it here.' }
  }
  if (isTimerAlreadyRunning(error)) return { title: 'A timer is already running', description: 'It was started on another device — showing it here.' }
  if (!(error instanceof TimerStopRefusedError)) return null
  return error.anotherRunning
    ? { title: 'Another timer is running', description: 'It was started elsewhere — showing it here.' }
    : { title: 'The timer was already stopped', description: 'It was stopped elsewhere.' }
}
