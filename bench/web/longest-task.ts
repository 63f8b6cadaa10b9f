// The longest task on a page's main thread while an action runs, read from a Chromium trace: what
// freezes the page. Work on other threads (a worker, the compositor) is left out.
import type { Browser, Page } from 'playwright-core'

export interface LongestTask {
  /** The most processor time one main-thread task took (thread time: what it costs on a quiet machine). */
  cpuMs: number
  /** The longest one main-thread task lasted by the clock (on a busy machine it includes waiting for a core). */
  wallMs: number
  /**
   * What the task of the most processor time did: processor ms by the name of the traced events within it
   * ("FunctionCall", "UpdateLayoutTree", "Layout", "MinorGC"…), most first; nested events count in each.
   */
  within: Array<[string, number]>
}

interface TraceEvent {
  name: string
  ph: string
  pid: number
  tid: number
  ts: number
  dur?: number
  tdur?: number
  args?: { name?: string; data?: { frames?: Array<{ processId?: number }>; processId?: number } }
}

// "toplevel" holds every task a thread runs; the timeline categories name the page's own renderer.
const CATEGORIES = ['toplevel', 'devtools.timeline']
const TASK_NAMES = new Set(['ThreadControllerImpl::RunTask', 'RunTask'])

/** The longest main-thread task of the page's renderer in a trace's events (exported for its own check). */
export function longestTaskOf(events: readonly TraceEvent[]): LongestTask {
  const mainThreads = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`))
  // The renderers that held the page's frames; without that record, every renderer's main thread.
  const pagePids = new Set<number>()
  for (const e of events) {
    if (e.name === 'TracingStartedInBrowser') for (const frame of e.args?.data?.frames ?? []) if (frame.processId) pagePids.add(frame.processId)
    if (e.name === 'FrameCommittedInBrowser' && e.args?.data?.processId) pagePids.add(e.args.data.processId)
  }
  let busiest: TraceEvent | undefined
  let wallMs = 0
  for (const e of events) {
    if (e.ph !== 'X' || !TASK_NAMES.has(e.name) || !mainThreads.has(`${e.pid}:${e.tid}`)) continue
    if (pagePids.size > 0 && !pagePids.has(e.pid)) continue
    if ((e.tdur ?? 0) > (busiest?.tdur ?? 0)) busiest = e
    wallMs = Math.max(wallMs, (e.dur ?? 0) / 1000)
  }
  return { cpuMs: (busiest?.tdur ?? 0) / 1000, wallMs, within: busiest ? eventsWithin(events, busiest) : [] }
}

function eventsWithin(events: readonly TraceEvent[], task: TraceEvent): Array<[string, number]> {
  const end = task.ts + (task.dur ?? 0)
  const byName = new Map<string, number>()
  for (const e of events) {
    if (e === task || e.ph !== 'X' || e.pid !== task.pid || e.tid !== task.tid || TASK_NAMES.has(e.name) || e.ts < task.ts || e.ts >= end) continue
    byName.set(e.name, (byName.get(e.name) ?? 0) + (e.tdur ?? 0) / 1000)
  }
  return [...byName].sort((a, b) => b[1] - a[1])
}

/** Runs `action` while the browser traces `page`, and answers its result with the longest main-thread task meanwhile. */
export async function longestTask<T>(browser: Browser, page: Page, action: () => Promise<T>): Promise<LongestTask & { result: T }> {
  await browser.startTracing(page, { categories: CATEGORIES })
  let result: T
  try {
    result = await action()
    // A task is written to the trace once it ends: one more frame lets the last one in.
    await page.evaluate('new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)))')
  } catch (failure) {
    await browser.stopTracing()
    throw failure
  }
  const trace = await browser.stopTracing()
  const { traceEvents } = JSON.parse(trace.toString()) as { traceEvents: TraceEvent[] }
  return { ...longestTaskOf(traceEvents), result }
}

/** The median of each figure over runs, and every run's, for a report line; with `detail`, what the busiest task of each run did. */
export function runsText(runs: readonly LongestTask[], detail = false): string {
  const median = (pick: (r: LongestTask) => number) => [...runs].map(pick).sort((a, b) => a - b)[Math.floor(runs.length / 2)] ?? 0
  const line = `median cpu ${median((r) => r.cpuMs).toFixed(0)} ms / wall ${median((r) => r.wallMs).toFixed(0)} ms  (runs, cpu/wall: ${runs.map((r) => `${r.cpuMs.toFixed(0)}/${r.wallMs.toFixed(0)}`).join(', ')})`
  if (!detail) return line
  return [line, ...runs.map((r) => `      within: ${r.within.slice(0, 6).map(([name, ms]) => `${name} ${ms.toFixed(0)}`).join(', ')}`)].join('\n')
}
