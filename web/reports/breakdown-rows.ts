// Rows of the by-project, by-tag and by-client lists: key, name and colour with their fallbacks, and the share.
import { NO_PROJECT_COLOR } from './charts/use-chart-breakdown'
import type { ClientTotal, ProjectTotal, TagTotal } from './types'

export interface BreakdownListRow {
  key: string
  name: string
  color: string
  totalDuration: number
}

/** The row's share of the total in whole percent; 0 when the total is 0. */
export function sharePercent(seconds: number, total: number): number {
  return total > 0 ? Math.round((seconds / total) * 100) : 0
}

export const projectRow = (p: ProjectTotal): BreakdownListRow => ({
  key: p.projectId ?? 'none',
  name: p.projectName ?? 'No project',
  color: p.projectColor ?? NO_PROJECT_COLOR,
  totalDuration: p.totalDuration,
})

export const tagRow = (t: TagTotal): BreakdownListRow => ({ key: t.tagId, name: t.tagName, color: t.tagColor ?? NO_PROJECT_COLOR, totalDuration: t.totalDuration })

export const clientRow = (c: ClientTotal): BreakdownListRow => ({
  key: c.clientId ?? 'none',
  name: c.clientName ?? 'No client',
  color: c.clientColor ?? NO_PROJECT_COLOR,
  totalDuration: c.totalDuration,
})
