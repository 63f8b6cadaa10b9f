// The running timer's moves: only those the service's answers and this window's acts can make.
import { afterEach, describe, expect, it, vi } from 'vitest'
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

  afterEach(() => vi.useRealTimers())

  // The clock stands still from the press; a stop that fails lets it run on from the entry's start.
  it.each<[string, TimerMove, number]>([
    ['stopped', { phase: 'idle', entry: null }, 0],
    ['failed', to('running'), 65],
  ])('a stop that %s: the clock stands still meanwhile, then shows how the stop ended', async (_, after, seconds) => {
    vi.useFakeTimers()
    vi.setSystemTime(Date.parse(entry.startTime) + 60_000)
    const state = useTimerState()
    state.moveTo(to('running'))
    state.moveTo(to('stopping'))
    vi.advanceTimersByTime(3000)
    expect(state.elapsed.value).toBe(60)
    state.moveTo(after)
    vi.advanceTimersByTime(2000)
    expect(state.elapsed.value).toBe(seconds)
  })
})
