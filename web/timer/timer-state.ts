// The window's running timer as a state machine: idle, starting (this window's start under way), running,
// stopping (this window's stop or discard under way). Only the service's answers move it, through the moves
// below; while this window starts or stops, that act decides what comes next, and a read answered meanwhile
// shows a state about to change. Stopping shows the timer stopped at once: the clock stands still and the
// window no longer counts it as running, while the entry stays the one its edits go into until the stop lands.
import { computed, readonly } from 'vue'
import { useState } from '../core/state'
import type { RunningTimer, TimeEntry } from '../core/time-entry-types'
import { useTimerTick } from './timer-tick'

export type TimerPhase = 'idle' | 'starting' | 'running' | 'stopping'

const MOVES: Record<TimerPhase, readonly TimerPhase[]> = {
  // A read shows a timer started elsewhere.
  idle: ['idle', 'starting', 'running'],
  // The start's answer, or the read after it was refused or lost.
  starting: ['running', 'idle'],
  // A read or a save's answer shows the entry changed, replaced or ended elsewhere.
  running: ['running', 'stopping', 'idle'],
  // The stop landed; it failed (the entry runs on) or was refused (the read shows what runs).
  stopping: ['idle', 'running'],
}

/** The shape of each phase: an entry exactly while running or stopping. */
export type TimerMove = { phase: 'idle' | 'starting'; entry: null } | { phase: 'running' | 'stopping'; entry: TimeEntry }

export function useTimerState() {
  const currentEntry = useState<RunningTimer>('timer-current', () => null)
  const storedPhase = useState<TimerPhase>('timer-phase', () => 'idle')
  const tick = useTimerTick()

  // The entry decides whether a timer is there (sign-out empties it from outside); the stored phase only
  // whether this window's own start or stop of it is under way.
  const phase = computed<TimerPhase>(() => {
    if (currentEntry.value === null) return storedPhase.value === 'starting' ? 'starting' : 'idle'
    return storedPhase.value === 'stopping' ? 'stopping' : 'running'
  })

  function moveTo(move: TimerMove): void {
    if (!MOVES[phase.value].includes(move.phase)) throw new Error(`The timer cannot go from ${phase.value} to ${move.phase}`)
    const before = phase.value === 'running' ? currentEntry.value : null
    storedPhase.value = move.phase
    currentEntry.value = move.entry
    if (move.phase === 'stopping') tick.freeze()
    // A new copy of the entry that ticks already goes on ticking; anything else starts afresh.
    else if (move.phase !== 'running' || before?.id !== move.entry.id || before.startTime !== move.entry.startTime) tick.restart(move.entry)
  }

  return {
    currentEntry: readonly(currentEntry),
    phase,
    elapsed: readonly(tick.elapsed),
    isRunning: computed(() => phase.value === 'running'),
    moveTo,
  }
}
