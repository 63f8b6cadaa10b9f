// How long an entry has lasted, as every list shows it: a finished entry's stored seconds, a running one's
// seconds so far, moving each second. The window's own running entry takes the timer's count, so that its row
// and the timer bar never differ; another running entry (a member's, in a report) counts from its start.
import { onScopeDispose, ref } from 'vue'
import { wholeSecondsBetween } from '../core/entry-seconds'
import { useState } from '../core/state'
import type { RunningTimer, TimeEntry } from '../core/time-entry-types'

// One clock per window, ticking while any list that may show a running entry is on screen.
const now = ref(Date.now())
let lists = 0
let tick: ReturnType<typeof setInterval> | null = null

function followClock(): void {
  if (lists++ === 0) {
    now.value = Date.now()
    tick = setInterval(() => (now.value = Date.now()), 1000)
  }
  onScopeDispose(() => {
    if (--lists > 0 || tick === null) return
    clearInterval(tick)
    tick = null
  })
}

export function useLiveSeconds(): (entry: Pick<TimeEntry, 'id' | 'startTime' | 'endTime' | 'duration'>) => number {
  const currentEntry = useState<RunningTimer>('timer-current', () => null)
  const elapsed = useState('timer-elapsed', () => 0)
  followClock()
  return (entry) => {
    if (entry.endTime) return entry.duration ?? 0
    if (currentEntry.value?.id === entry.id) return elapsed.value
    return wholeSecondsBetween(Date.parse(entry.startTime), now.value)
  }
}
