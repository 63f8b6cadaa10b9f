// What a refused plan or timer start says: the service's reason, else what the client knows of it.
import { errorMessage } from '@/core/api'
import { TimerAlreadyRunningError } from '@/timer/timer-errors'

export function planFailure(failure: unknown, fallback: string): string {
  if (failure instanceof TimerAlreadyRunningError) return 'A timer is already running'
  return errorMessage(failure) ?? fallback
}
