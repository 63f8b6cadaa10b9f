// The report range and filters that the reports page and the export page share in this window.
import { computed, watch } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { useProjects } from '../core/requests/projects'
import { useState } from '../core/state'
import { useTags } from '../core/requests/tags'
import type { MenuItem } from '../core/ui/menu'
import { toDateKey } from '../core/time-format'
import { hasCriteria, type EntryCriteria } from './filter-entries'
import { datePresets, shiftedDayKey } from './report-range'
import { useClients } from '@/core/requests/clients'

export interface FilterOption<T> {
  label: string
  value: T
}

/** "Client", or "1 client" / "3 clients". */
export function countLabel(count: number, noun: string): string {
  if (count === 0) return noun.charAt(0).toUpperCase() + noun.slice(1)
  return `${count} ${noun}${count > 1 ? 's' : ''}`
}

export function billableLabel(value: boolean | null): string {
  return value === true ? 'Billable' : value === false ? 'Non-billable' : 'All'
}

/** Names of the chosen records, in list order, joined with ", ". */
function chosenNames(records: readonly { id: string; name: string }[], ids: readonly string[]): string {
  const chosen = new Set(ids)
  return records
    .filter((r) => chosen.has(r.id))
    .map((r) => r.name)
    .join(', ')
}

/**
 * Clients, projects, tags and members are a workspace's own: the choices of another workspace are dropped
 * at a switch, and also when the switch happened while no reports page was open. The dates and the
 * billable choice stay.
 */
function forgetOtherWorkspaceChoices(forget: () => void): void {
  const active = useActiveWorkspaceId()
  const choicesOf = useState<string | null>('report-filter-workspace', () => active.value)
  watch(
    active,
    (id) => {
      if (id === choicesOf.value) return
      choicesOf.value = id
      forget()
    },
    // Before any load keyed by the workspace runs, so that it never asks with the old choices.
    { immediate: true, flush: 'sync' },
  )
}

export function useReportFilters() {
  const dateFrom = useState('report-date-from', () => shiftedDayKey(new Date(), -30))
  const dateTo = useState('report-date-to', () => toDateKey(new Date()))
  const filterClientIds = useState<string[]>('report-filter-clients', () => [])
  const filterProjectIds = useState<string[]>('report-filter-projects', () => [])
  const filterTagIds = useState<string[]>('report-filter-tags', () => [])
  const filterBillable = useState<boolean | null>('report-filter-billable', () => null)
  const memberId = useState<string | null>('report-member-id', () => null)
  forgetOtherWorkspaceChoices(() => {
    filterClientIds.value = []
    filterProjectIds.value = []
    filterTagIds.value = []
    memberId.value = null
  })

  const { clients } = useClients()
  const { projects } = useProjects()
  const { tags } = useTags()
  const optionsOf = (records: readonly { id: string; name: string }[]) => records.map((r): FilterOption<string> => ({ label: r.name, value: r.id }))

  const criteria = computed<EntryCriteria>(() => ({
    clientIds: filterClientIds.value,
    projectIds: filterProjectIds.value,
    tagIds: filterTagIds.value,
    billable: filterBillable.value,
  }))
  const hasActiveFilters = computed(() => hasCriteria(criteria.value))

  function clearFilters(): void {
    filterClientIds.value = []
    filterProjectIds.value = []
    filterTagIds.value = []
    filterBillable.value = null
  }

  const presetItems: MenuItem[][] = datePresets(new Date()).map((group) =>
    group.map((preset) => ({
      label: preset.label,
      onSelect: () => {
        dateFrom.value = preset.from
        dateTo.value = preset.to
      },
    })),
  )

  return {
    dateFrom,
    dateTo,
    filterClientIds,
    filterProjectIds,
    filterTagIds,
    filterBillable,
    memberId,
    clientOptions: computed(() => optionsOf(clients.value)),
    projectOptions: computed(() => optionsOf(projects.value)),
    tagOptions: computed(() => optionsOf(tags.value)),
    billableOptions: [
      { label: 'All', value: null },
      { label: 'Billable', value: true },
      { label: 'Non-billable', value: false },
    ] as FilterOption<boolean | null>[],
    clientFilterLabel: computed(() => countLabel(filterClientIds.value.length, 'client')),
    projectFilterLabel: computed(() => countLabel(filterProjectIds.value.length, 'project')),
    tagFilterLabel: computed(() => countLabel(filterTagIds.value.length, 'tag')),
    billableFilterLabel: computed(() => billableLabel(filterBillable.value)),
    selectedClientNames: computed(() => chosenNames(clients.value, filterClientIds.value)),
    selectedProjectNames: computed(() => chosenNames(projects.value, filterProjectIds.value)),
    selectedTagNames: computed(() => chosenNames(tags.value, filterTagIds.value)),
    hasActiveFilters,
    criteria,
    clearFilters,
    presetItems,
  }
}
