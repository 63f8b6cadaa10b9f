// The longest task on a page's main thread while an action runs, read from a Chromium trace: what
// freezes the page. Work on other threads (a worker, the compositor) is left out.
import type { Browser, Page } from 'playwright-core'

export interface LongestTask {
  /** The most processor time one main-thread task took (thread time: what it costs on a quiet machine). */
  cpuMs: number
  /** The longest one main-thread task lasted by the clock (on a busy machine it includes waiting for a core). */
  wallMs: number
}

interface TraceEvent {
  name: string
  ph: string
  pid: number
  tid: number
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
  let cpuMs = 0
  let wallMs = 0
  for (const e of events) {
    if (e.ph !== 'X' || !TASK_NAMES.has(e.name) || !mainThreads.has(`${e.pid}:${e.tid}`)) continue
    if (pagePids.size > 0 && !pagePids.has(e.pid)) continue
    cpuMs = Math.max(cpuMs, (e.tdur ?? 0) / 1000)
    wallMs = Math.max(wallMs, (e.dur ?? 0) / 1000)
  }
  return { cpuMs, wallMs }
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

/** "cpu 123 ms / wall 456 ms" for a report line. */
export const taskText = ({ cpuMs, wallMs }: LongestTask) => `cpu ${cpuMs.toFixed(0)} ms / wall ${wallMs.toFixed(0)} ms`

/** The median of each figure over runs, and every run's, for a report line. */
export function runsText(runs: readonly LongestTask[]): string {
  const median = (pick: (r: LongestTask) => number) => [...runs].map(pick).sort((a, b) => a - b)[Math.floor(runs.length / 2)] ?? 0
  return `median ${taskText({ cpuMs: median((r) => r.cpuMs), wallMs: median((r) => r.wallMs) })}  (runs, cpu/wall: ${runs.map((r) => `${r.cpuMs.toFixed(0)}/${r.wallMs.toFixed(0)}`).join(', ')})`
}
