import { expect, it } from 'vitest'
import { effectScope } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { useReportFilters } from './use-report-filters'

const choices = (filters: ReturnType<typeof useReportFilters>) => ({
  clients: filters.filterClientIds.value,
  projects: filters.filterProjectIds.value,
  tags: filters.filterTagIds.value,
  billable: filters.filterBillable.value,
  member: filters.memberId.value,
  range: [filters.dateFrom.value, filters.dateTo.value],
})

it.each([
  ['while the reports page is open', true],
  ['while no reports page is open', false],
])("forgets another workspace's clients, projects, tags and member at a switch %s", (_, open) => {
  const active = useActiveWorkspaceId()
  active.value = 'w1'
  const scope = effectScope()
  const filters = scope.run(useReportFilters)!
  filters.filterClientIds.value = ['c1']
  filters.filterProjectIds.value = ['p1']
  filters.filterTagIds.value = ['t1']
  filters.filterBillable.value = true
  filters.memberId.value = 'u2'
  filters.dateFrom.value = '2026-03-01'
  filters.dateTo.value = '2026-03-31'
  if (!open) scope.stop()
  active.value = 'w2'
  const after = open ? filters : effectScope().run(useReportFilters)!
  expect(choices(after)).toEqual({ clients: [], projects: [], tags: [], billable: true, member: null, range: ['2026-03-01', '2026-03-31'] })
  scope.stop()
})
