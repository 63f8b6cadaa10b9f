// The running timer's one-second tick: the whole seconds since the running entry's start, recomputed from
// the clock at each beat, so a throttled background window is right at its next beat.
import { useState } from '../core/state'
import { wholeSecondsBetween } from '../core/entry-seconds'
import type { RunningTimer } from '../core/time-entry-types'

// Per window: the one interval.
let tick: ReturnType<typeof setInterval> | null = null

function secondsSince(startTime: string): number {
  return wholeSecondsBetween(Date.parse(startTime), Date.now())
}

export function useTimerTick() {
  const elapsed = useState('timer-elapsed', () => 0)
  const currentEntry = useState<RunningTimer>('timer-current', () => null)

  function cancel(): void {
    if (tick !== null) clearInterval(tick)
    tick = null
  }

  /** Counts from `entry`'s start, or shows 0 when no timer runs. */
  function restart(entry: RunningTimer): void {
    cancel()
    elapsed.value = entry ? secondsSince(entry.startTime) : 0
    if (!entry) return
    // The entry is read again each beat: sign-out empties it from outside.
    tick = setInterval(() => {
      const running = currentEntry.value
      if (running) {
        elapsed.value = secondsSince(running.startTime)
        return
      }
      cancel()
      elapsed.value = 0
    }, 1000)
  }

  /** Stands still at the time shown (a stop under way). */
  const freeze = cancel

  return { elapsed, restart, freeze }
}
