// The running timer's moves: only those the service's answers and this window's acts can make.
import { describe, expect, it } from 'vitest'
import { entryAt } from '../core/testing/entries'
import type { TimeEntry } from '../core/time-entry-types'
import { useTimerState, type TimerMove, type TimerPhase } from './timer-state'

const entry: TimeEntry = { ...entryAt(new Date(Date.now() - 60_000), 0, { id: 'A' }), endTime: null, duration: null }
const to = (phase: TimerPhase): TimerMove => (phase === 'running' || phase === 'stopping' ? { phase, entry } : { phase, entry: null })
/** The way from idle to each phase. */
const REACH: Record<TimerPhase, TimerPhase[]> = { idle: [], starting: ['starting'], running: ['running'], stopping: ['running', 'stopping'] }

describe('the timer state machine', () => {
  it.each<[TimerPhase, TimerPhase, boolean]>([
    ['idle', 'starting', true],
    ['idle', 'running', true],
    ['idle', 'stopping', false],
    ['starting', 'running', true],
    ['starting', 'idle', true],
    ['starting', 'stopping', false],
    ['starting', 'starting', false],
    ['running', 'stopping', true],
    ['running', 'idle', true],
    ['running', 'starting', false],
    ['stopping', 'idle', true],
    ['stopping', 'running', true],
    ['stopping', 'starting', false],
    ['stopping', 'stopping', false],
  ])('from %s to %s: %s', (from, next, allowed) => {
    const state = useTimerState()
    for (const phase of REACH[from]) state.moveTo(to(phase))
    const move = () => state.moveTo(to(next))
    if (allowed) move()
    else expect(move).toThrow(`The timer cannot go from ${from} to ${next}`)
    expect(state.phase.value).toBe(allowed ? next : from)
    expect(state.isRunning.value).toBe((allowed ? next : from) === 'running')
  })
})
