// How long the home page's entry list takes to group 10,000 entries, and what one tick of the running
// timer costs with them listed. Prints figures; asserts nothing. Run: npx tsx bench/web/timer-list.ts
import { computed, effect, shallowRef } from 'vue'
import { useState } from '../../web/core/state'
import { dayTotal, groupEntriesByDay } from '../../web/timer/entry-groups'
import type { RunningTimer, TimeEntry } from '../../web/core/time-entry-types'
import { useRunningSeconds } from '../../web/timer/use-running-seconds'
import { measure } from './measure'

const ENTRY_COUNT = 10_000
const descriptions = ['Code review', 'Standup', 'Design', 'Support', 'Planning', 'Writing', 'Research', 'Testing']

function makeEntries(count: number): TimeEntry[] {
  const entries: TimeEntry[] = []
  let start = Date.UTC(2026, 11, 16, 18)
  for (let i = 0; i < count; i++) {
    start -= (20 + (i % 7) * 9) * 60_000
    const duration = (10 + (i % 5) * 11) * 60
    entries.push({
      id: String(i + 1),
      description: descriptions[i % descriptions.length],
      projectId: `p${i % 4}`,
      project: null,
      startTime: new Date(start).toISOString(),
      endTime: new Date(start + duration * 1000).toISOString(),
      duration,
      billable: i % 3 !== 0,
      timeEntryTags: i % 2 ? [{ tag: { id: `t${i % 3}`, name: 'tag', color: '#888888' } }] : [],
      workspaceId: 'w1',
    })
  }
  return entries
}

const entries = makeEntries(ENTRY_COUNT)

const measureRow = (label: string, runs: number, work: () => void) => measure(label, runs, work, 52)

measureRow(`group ${ENTRY_COUNT} entries by day and merge`, 30, () => {
  groupEntriesByDay(entries)
})

// The list as the page wires it: the grouping depends on the entries, each day header on the tick.
const listed = shallowRef(entries)
let groupings = 0
const days = computed(() => {
  groupings += 1
  return groupEntriesByDay(listed.value)
})
const current = useState<RunningTimer>('timer-current', () => null)
const elapsed = useState('timer-elapsed', () => 0)
current.value = { ...entries[0], id: 'running', endTime: null, duration: null, startTime: new Date(Date.UTC(2026, 11, 16, 18)).toISOString() }
const { runningSecondsOnDate } = useRunningSeconds()
const headerTotals = days.value.map((day) =>
  computed(() => dayTotal(day, undefined, (key) => runningSecondsOnDate(key, { workspaceId: 'w1' }))),
)
// Stand-ins for the rendered headers: each re-reads its total, synchronously, when the tick moves.
let headerRuns = 0
for (const total of headerTotals) {
  effect(() => {
    headerRuns += 1
    return total.value
  })
}

const groupingsBefore = groupings
const headerRunsBefore = headerRuns
measureRow(`one tick with ${ENTRY_COUNT} entries listed (${days.value.length} days)`, 200, () => {
  elapsed.value += 1
})
console.log(`per tick: ${(headerRuns - headerRunsBefore) / 203} day totals recomputed, ${groupings - groupingsBefore} groupings rebuilt`)
