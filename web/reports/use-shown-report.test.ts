// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref } from 'vue'
import { entryAt } from '../core/testing/entries'
import { normalizeReport, shownFigures, type FigureChoice, type ShownFigures } from './effective-report'
import type { EntryCriteria } from './filter-entries'
import type { LoadedReport } from './use-detailed-report'

// The worker's answers come when the test says: each count waits for its own release.
const counts: { choice: FigureChoice; release: () => void }[] = []
vi.mock('./detailed/report-worker-client', () => ({
  countFigures: (report: LoadedReport['report'], choice: FigureChoice) =>
    new Promise<ShownFigures>((resolve) => counts.push({ choice, release: () => resolve(shownFigures(report, choice)) })),
}))
const { useShownReport } = await import('./use-shown-report')

const report = normalizeReport({
  entries: [
    entryAt(new Date(Date.UTC(2026, 2, 2, 9)), 60, { id: 'e1', billable: true }),
    entryAt(new Date(Date.UTC(2026, 2, 3, 9)), 30, { id: 'e2', billable: false }),
  ],
})
const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

afterEach(() => void counts.splice(0))

describe('useShownReport', () => {
  it('keeps the figures on screen while a count runs, and takes only the latest choice’s answer', async () => {
    const loaded = ref<LoadedReport | null>({ query: { dateFrom: '2026-03-02', dateTo: '2026-03-08' }, report })
    const criteria = ref<EntryCriteria>({})
    const scope = effectScope()
    const shown = scope.run(() => useShownReport(loaded, criteria, ref([])))!
    counts[0]!.release()
    await flush()
    expect(shown.value?.entries.map((e) => e.id)).toEqual(['e1', 'e2'])

    criteria.value = { billable: true }
    await nextTick()
    criteria.value = { billable: false }
    await nextTick()
    expect(counts.map((c) => [c.choice.criteria.billable, c.choice.days])).toEqual([[null, 7], [true, 7], [false, 7]])
    expect(shown.value?.entries.map((e) => e.id)).toEqual(['e1', 'e2'])
    counts[2]!.release()
    await flush()
    counts[1]!.release()
    await flush()
    expect(shown.value?.entries.map((e) => e.id)).toEqual(['e2'])
    expect(shown.value?.summary.totalDuration).toBe(1800)

    // The same range read again keeps its figures while counted; another range's never show.
    loaded.value = { query: { dateFrom: '2026-03-02', dateTo: '2026-03-08' }, report: { ...report } }
    await nextTick()
    expect(shown.value?.summary.totalDuration).toBe(1800)
    loaded.value = { query: { dateFrom: '2026-03-02', dateTo: '2026-03-09' }, report }
    await nextTick()
    expect(shown.value).toBeNull()
    counts.at(-1)!.release()
    await flush()
    expect(shown.value?.summary.avgPerDay).toBe(1800 / 8)

    loaded.value = null
    await nextTick()
    expect(shown.value).toBeNull()
    scope.stop()
  })
})
