// The window's copy of the running timer, put together from composables with one job each: the state
// machine (timer-state), the tick (timer-tick), the reads (timer-reads) and this window's acts
// (timer-actions). Only the service's answers change it.
import { computed } from 'vue'
import { formatDuration } from '../core/time-format'
import { useTimerActions } from './timer-actions'
import { useTimerReads } from './timer-reads'
import { useTimerState } from './timer-state'

export function useTimer() {
  const state = useTimerState()
  const reads = useTimerReads()
  const actions = useTimerActions()

  return {
    currentEntry: state.currentEntry,
    phase: state.phase,
    elapsed: state.elapsed,
    formattedTime: computed(() => formatDuration(state.elapsed.value)),
    isRunning: state.isRunning,
    fetchCurrent: reads.fetchCurrent,
    fetchCurrentNoticed: reads.fetchCurrentNoticed,
    ...actions,
  }
}
