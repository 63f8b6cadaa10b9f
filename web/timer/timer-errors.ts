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
