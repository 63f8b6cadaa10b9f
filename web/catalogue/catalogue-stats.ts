// Statistic cells of the catalogue lists, and client figures summed from their projects' figures.
import type { Client, Project, ProjectStats, ProjectStatsEntry } from '../core/workspace-types'
import { addEarnings, formatCurrencyTotals, type Earning } from '../core/money'
import { formatHms } from '../core/time-format'

export interface StatCell {
  value: string
  label?: string
}

const NONE: StatCell = { value: '—' }

/** A project's or tag's total: shown whenever the statistics know the record, even at zero. */
export function totalCell(stats: { totalDuration: number } | undefined): StatCell {
  return stats ? { value: formatHms(stats.totalDuration), label: 'total' } : NONE
}

/** This month: shown only when it is not zero. */
export function monthCell(stats: { monthDuration: number } | undefined): StatCell {
  return stats?.monthDuration ? { value: formatHms(stats.monthDuration), label: 'this month' } : NONE
}

export function hasPositiveEarning(earnings: readonly Earning[] | undefined): boolean {
  return (earnings ?? []).some((earning) => earning.total > 0)
}

export function earnedCell(earnings: readonly Earning[] | undefined): StatCell {
  return hasPositiveEarning(earnings) ? { value: formatCurrencyTotals(earnings), label: 'earned' } : NONE
}

/** The "Earned" card's text. */
export function earnedText(earnings: readonly Earning[]): string {
  return hasPositiveEarning(earnings) ? formatCurrencyTotals(earnings) : '—'
}

/** A client's figures over its projects that the statistics know; currencies are kept apart. */
export function clientTotals(client: Client, projects: readonly Project[], stats: ProjectStats): ProjectStatsEntry {
  let totals: ProjectStatsEntry = { totalDuration: 0, monthDuration: 0, earnings: [] }
  for (const project of projects) {
    const row = project.clientId === client.id ? stats[project.id] : undefined
    if (!row) continue
    totals = {
      totalDuration: totals.totalDuration + row.totalDuration,
      monthDuration: totals.monthDuration + row.monthDuration,
      earnings: addEarnings(totals.earnings, row.earnings),
    }
  }
  return totals
}

/** A client's total or month cell: zero shows "—". */
export function clientDurationCell(seconds: number, label: string): StatCell {
  return seconds ? { value: formatHms(seconds), label } : NONE
}

export function projectCountLabel(count: number): string {
  return count === 1 ? 'project' : 'projects'
}
