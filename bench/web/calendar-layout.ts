// How long the week grid takes to lay out 500 blocks (tracked and planned, many overlapping) over its
// seven day columns. Prints figures; asserts nothing.
// Run: TZ=UTC npx tsx --tsconfig web/tsconfig.json bench/web/calendar-layout.ts
import { blockDate, GRID, layoutDayBlocks, type CalendarBlock } from '../../web/dashboard/calendar/time-grid'

const BLOCK_COUNT = 500
const monday = Date.UTC(2030, 2, 4)

function makeBlocks(count: number): CalendarBlock[] {
  const blocks: CalendarBlock[] = []
  for (let i = 0; i < count; i++) {
    const day = i % 7
    // Starts spread over the grid's hours in 5-minute steps, so that many blocks of a day overlap.
    const start = monday + day * 86_400_000 + (7 * 60 + ((i * 37) % (15 * 60))) * 60_000
    const duration = (10 + (i % 9) * 13) * 60
    blocks.push({
      type: i % 4 === 0 ? 'scheduled' : 'actual',
      id: String(i + 1),
      startTime: new Date(start).toISOString(),
      endTime: i % 97 === 0 ? null : new Date(start + duration * 1000).toISOString(),
      duration: i % 5 === 0 ? null : duration,
      description: 'Block',
      project: null,
    })
  }
  return blocks
}

function layoutWeek(blocks: readonly CalendarBlock[]): number {
  const byDay = new Map<string, CalendarBlock[]>()
  for (const block of blocks) byDay.set(blockDate(block), [...(byDay.get(blockDate(block)) ?? []), block])
  let placed = 0
  const options = { hourHeight: GRID.hourHeight, startHour: GRID.startHour, endHour: GRID.endHour, minHeight: 22 }
  for (const dayBlocks of byDay.values()) placed += layoutDayBlocks(dayBlocks, options).length
  return placed
}

const blocks = makeBlocks(BLOCK_COUNT)
for (let i = 0; i < 5; i++) layoutWeek(blocks)
const runs = 200
const times: number[] = []
for (let i = 0; i < runs; i++) {
  const started = performance.now()
  layoutWeek(blocks)
  times.push(performance.now() - started)
}
times.sort((a, b) => a - b)
const at = (q: number) => times[Math.min(times.length - 1, Math.floor(q * times.length))]!.toFixed(3)
console.log(`layoutDayBlocks, a week of ${BLOCK_COUNT} blocks: median ${at(0.5)} ms, p95 ${at(0.95)} ms over ${runs} runs`)
