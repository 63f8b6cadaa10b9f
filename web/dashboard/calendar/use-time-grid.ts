// The data and the interactions of a week or day time grid: tracked and planned entries of a range,
// edge resizing that saves on release, and the editor opened on free time or a planned block.
import { computed, onBeforeUnmount, ref, shallowRef } from 'vue'
import { apiFetch } from '@/core/api'
import { beginRequest } from '@/core/latest-request'
import type { TimeEntry } from '@/timer/types'
import type { ScheduledEntry } from './calendar-types'
import { GRID, resizeBody, resizedBox, type AnchorRect, type BlockPlacement, type CalendarBlock, type ResizeEdge } from './time-grid'

export interface GridRange {
  from: string
  to: string
  limit: number
}

export interface BlockResize {
  block: CalendarBlock
  dateKey: string
  edge: ResizeEdge
  initialMouseY: number
  originalTop: number
  originalHeight: number
  currentTop: number
  currentHeight: number
}

export interface PlanPreview {
  description: string
  projectColor: string
  startTime: string
  endTime: string
}

export type GridPopover =
  | { kind: 'edit'; entry: ScheduledEntry; anchor: AnchorRect }
  | { kind: 'new'; date: string; startHour: number; anchor: AnchorRect; preview: PlanPreview | null }

function toBlock(type: CalendarBlock['type'], entry: TimeEntry | ScheduledEntry): CalendarBlock {
  return {
    type,
    id: entry.id,
    startTime: entry.startTime,
    endTime: entry.endTime,
    duration: entry.duration,
    description: entry.description ?? '',
    project: entry.project ? { name: entry.project.name, color: entry.project.color } : null,
  }
}

export function useTimeGrid(options: { range: () => GridRange; memberId: () => string | null }) {
  const tracked = shallowRef<TimeEntry[]>([])
  const planned = shallowRef<ScheduledEntry[]>([])
  const loading = ref(false)
  const resize = ref<BlockResize | null>(null)
  const popover = ref<GridPopover | null>(null)

  const blocks = computed(() => [...tracked.value.map((e) => toBlock('actual', e)), ...planned.value.map((e) => toBlock('scheduled', e))])

  async function fetchEntries(): Promise<void> {
    const { from, to, limit } = options.range()
    const memberId = options.memberId()
    const query = memberId ? { from, to, memberId } : { from, to }
    const isNewest = beginRequest('calendar-grid')
    loading.value = true
    let answers: [TimeEntry[], ScheduledEntry[]]
    try {
      const [entries, scheduled] = await Promise.all([
        apiFetch<{ entries: TimeEntry[] }>('/api/time-entries', { query: { ...query, limit } }),
        apiFetch<{ entries: ScheduledEntry[] }>('/api/scheduled-entries', { query }),
      ])
      answers = [entries?.entries ?? [], scheduled?.entries ?? []]
    } catch {
      answers = [[], []]
    }
    if (!isNewest()) return
    ;[tracked.value, planned.value] = answers
    loading.value = false
  }

  function onMove(event: PointerEvent) {
    const state = resize.value
    if (!state) return
    const box = resizedBox(state, event.clientY - state.initialMouseY)
    state.currentTop = box.top
    state.currentHeight = box.height
  }

  // The browser ends a drag with a click where the pointer was let go, often on free time or on
  // another block: that click belongs to the drag and opens no editor.
  let dragJustEnded = false

  async function onUp() {
    stopListening()
    dragJustEnded = true
    setTimeout(() => (dragJustEnded = false))
    const state = resize.value
    if (!state) return
    if (state.currentTop !== state.originalTop || state.currentHeight !== state.originalHeight) {
      const body = resizeBody({ block: state.block, edge: state.edge, dateKey: state.dateKey, top: state.currentTop, height: state.currentHeight })
      const base = state.block.type === 'scheduled' ? '/api/scheduled-entries/' : '/api/time-entries/'
      try {
        await apiFetch(`${base}${encodeURIComponent(state.block.id)}`, { method: 'PUT', body })
      } catch {
        // The reload below shows what the service kept.
      }
      await fetchEntries()
    }
    resize.value = null
  }

  function stopListening() {
    document.removeEventListener('pointermove', onMove)
    document.removeEventListener('pointerup', onUp)
  }

  function startResize(block: CalendarBlock, dateKey: string, edge: ResizeEdge, event: PointerEvent, placement: BlockPlacement) {
    event.preventDefault()
    event.stopPropagation()
    resize.value = {
      block,
      dateKey,
      edge,
      initialMouseY: event.clientY,
      originalTop: placement.top,
      originalHeight: placement.height,
      currentTop: placement.top,
      currentHeight: placement.height,
    }
    document.addEventListener('pointermove', onMove)
    document.addEventListener('pointerup', onUp)
  }

  onBeforeUnmount(stopListening)

  function openNew(date: string, startHour: number, column: DOMRect) {
    if (dragJustEnded) return
    const top = column.top + (startHour - GRID.startHour) * GRID.hourHeight
    const anchor = { top, left: column.left, right: column.right, bottom: top + GRID.hourHeight, width: column.width, height: GRID.hourHeight }
    popover.value = { kind: 'new', date, startHour, anchor, preview: null }
  }

  function openEdit(block: CalendarBlock, rect: DOMRect) {
    if (dragJustEnded) return
    const entry = planned.value.find((e) => e.id === block.id)
    if (!entry) return
    popover.value = { kind: 'edit', entry, anchor: { top: rect.top, left: rect.left, right: rect.right, bottom: rect.bottom, width: rect.width, height: rect.height } }
  }

  function setPreview(preview: PlanPreview) {
    if (popover.value?.kind === 'new') popover.value = { ...popover.value, preview }
  }

  return { tracked, planned, blocks, loading, resize, popover, fetchEntries, startResize, openNew, openEdit, setPreview }
}
