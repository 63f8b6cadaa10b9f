// Which per-day rows a stacked chart draws (projects or tags) and in which order their items stack.
import { computed, toValue, type MaybeRefOrGetter } from 'vue'
import { breakdownKey } from './bar-segments'
import type { BreakdownRow, DayProjectTotal, DayTagTotal } from './chart-types'

export type BreakdownMode = 'project' | 'tag'

export const NO_PROJECT_COLOR = '#94a3b8'

export function breakdownRows(mode: BreakdownMode, byProject: readonly DayProjectTotal[] | null | undefined, byTag: readonly DayTagTotal[] | null | undefined): BreakdownRow[] {
  const tags = byTag ?? []
  if (mode === 'tag' && tags.length > 0) {
    return tags.map((row) => ({ date: row.date, id: row.tagId, name: row.tagName, color: row.tagColor, totalDuration: row.totalDuration }))
  }
  return (byProject ?? []).map((row) => ({
    date: row.date,
    id: row.projectId,
    name: row.projectName ?? 'No project',
    color: row.projectColor ?? NO_PROJECT_COLOR,
    totalDuration: row.totalDuration,
  }))
}

/** Distinct item keys by their total over all days, largest first; ties keep first-met order. */
export function itemOrderOf(rows: readonly BreakdownRow[]): string[] {
  const totals = new Map<string, number>()
  for (const row of rows) {
    const key = breakdownKey(row.id)
    totals.set(key, (totals.get(key) ?? 0) + Number(row.totalDuration))
  }
  return [...totals.keys()].sort((a, b) => totals.get(b)! - totals.get(a)!)
}

export function useChartBreakdown(
  mode: MaybeRefOrGetter<BreakdownMode>,
  byDayByProject: MaybeRefOrGetter<readonly DayProjectTotal[] | null | undefined>,
  byDayByTag: MaybeRefOrGetter<readonly DayTagTotal[] | null | undefined>,
) {
  const activeBreakdown = computed(() => breakdownRows(toValue(mode), toValue(byDayByProject), toValue(byDayByTag)))
  const itemOrder = computed(() => itemOrderOf(activeBreakdown.value))
  return { activeBreakdown, itemOrder }
}
