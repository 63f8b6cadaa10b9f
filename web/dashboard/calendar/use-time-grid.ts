// The data and the interactions of a week or day time grid: tracked and planned entries of a range in the
// active workspace, edge resizing that saves on release, and the editor opened on free time or a planned
// block. A dragged edge of a tracked entry is the user's edit of its time, kept in the entry's draft and
// saved through its line like a row's; a planned block's goes through the block's line and takes the dragged
// time out of its editor's draft. While a range loads nothing is drawn, so nothing of the previous range can be
// dragged; another member's grid is read-only, since only its owner may change an entry.
import { computed, onBeforeUnmount, ref, watch } from 'vue'
import { errorMessage } from '@/core/api'
import { instanceKind } from '@/core/latest-request'
import { entryDrafts, entryFields } from '@/core/entry-drafts'
import { saveEntryEdits } from '@/core/lines/time-entries'
import { fetchEveryTimeEntry } from '@/core/requests/time-entries'
import { showToast } from '@/core/ui/toast'
import { useScopedLoad, writeForWorkspace } from '@/core/workspace-scope'
import type { TimeEntry } from '@/core/time-entry-types'
import type { ScheduledEntry } from '@/core/scheduled-entry-types'
import { fetchScheduledEntries } from '@/core/requests/scheduled-entries'
import { dragPlannedBlock } from '@/core/lines/scheduled-entries'
import { useDrawnInSlices } from '@/core/drawn-in-slices'
import { GRID, blockDate, resizeBody, resizedBox, type AnchorRect, type BlockPlacement, type CalendarBlock, type ResizeEdge } from './time-grid'

export interface GridRange {
  from: string
  to: string
  limit: number
}

export interface BlockResize {
  block: CalendarBlock
  /** The block's own day (that of its start), whatever column or date is shown meanwhile. */
  dateKey: string
  edge: ResizeEdge
  initialMouseY: number
  /** The workspace of the data the block was drawn from: where its change is saved. */
  workspaceId: string | null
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

interface GridEntries {
  tracked: TimeEntry[]
  planned: ScheduledEntry[]
}

export interface TimeGridOptions {
  range: () => GridRange
  memberId: () => string | null
  /** Another member's time: shown, never changed. */
  readOnly: () => boolean
}

export function useTimeGrid(options: TimeGridOptions) {
  const scope = useScopedLoad<GridEntries, GridRange & { memberId: string | null }>({
    kind: instanceKind('calendar-grid'),
    key: () => ({ ...options.range(), memberId: options.memberId() }),
    load: async ({ from, to, limit, memberId }, { workspaceId }) => {
      const query = memberId ? { from, to, memberId } : { from, to }
      // `limit` is a page: a day or week with more entries is read page after page, so its footer counts them all.
      const [tracked, scheduled] = await Promise.all([
        fetchEveryTimeEntry({ ...query, limit }, workspaceId),
        fetchScheduledEntries(query, workspaceId),
      ])
      return { tracked, planned: scheduled?.entries ?? [] }
    },
    failure: 'Failed to load the calendar',
  })
  const tracked = computed(() => scope.data.value?.tracked ?? [])
  const planned = computed(() => scope.data.value?.planned ?? [])
  const loaded = computed(() => scope.data.value !== null)
  const editable = computed(() => loaded.value && !options.readOnly())
  const resize = ref<BlockResize | null>(null)
  const popover = ref<GridPopover | null>(null)

  const blocks = computed(() => [...tracked.value.map((e) => toBlock('actual', e)), ...planned.value.map((e) => toBlock('scheduled', e))])
  const drawn = useDrawnInSlices(() => blocks.value.length)

  // A new range, member or workspace drops the data at once: a drag or an editor on it ends with it.
  watch(loaded, (isLoaded) => {
    if (isLoaded) return
    stopListening()
    resize.value = null
    popover.value = null
  })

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
    if (state.currentTop === state.originalTop && state.currentHeight === state.originalHeight) {
      resize.value = null
      return
    }
    const body = resizeBody({ block: state.block, edge: state.edge, dateKey: state.dateKey, top: state.currentTop, height: state.currentHeight })
    const id = state.block.id
    try {
      if (state.block.type === 'scheduled') {
        await writeForWorkspace(state.workspaceId, (workspaceId) => dragPlannedBlock(id, body, workspaceId))
      } else {
        await saveDraggedTimes(id, body)
      }
    } catch (failure) {
      showToast({ title: 'Failed to save the change', description: errorMessage(failure), color: 'error' })
    }
    // The block keeps its dragged size until the reload shows what the service kept.
    resize.value = null
    await scope.reload()
  }

  /** The dragged edge goes into the entry's draft (the edge left alone does not), and the draft is saved. */
  async function saveDraggedTimes(id: string, times: { startTime?: string; endTime?: string }): Promise<void> {
    const latest = () => tracked.value.find((entry) => entry.id === id)
    const entry = latest()
    if (!entry) return
    const stored = entryFields(entry)
    for (const field of ['startTime', 'endTime'] as const) {
      const time = times[field]
      if (time !== undefined && Date.parse(time) !== Date.parse(stored[field] ?? '')) entryDrafts.edit(id, stored, field, time)
    }
    await saveEntryEdits(entry, () => latest() ?? entry)
  }

  function stopListening() {
    document.removeEventListener('pointermove', onMove)
    document.removeEventListener('pointerup', onUp)
  }

  function startResize(block: CalendarBlock, edge: ResizeEdge, event: PointerEvent, placement: BlockPlacement) {
    event.preventDefault()
    event.stopPropagation()
    // One change at a time: the resize under way (or still saving) ends with a reload that would drop a new drag.
    if (!editable.value || resize.value) return
    resize.value = {
      block,
      dateKey: blockDate(block),
      workspaceId: scope.workspaceId.value,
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
    if (dragJustEnded || !editable.value) return
    const top = column.top + (startHour - GRID.startHour) * GRID.hourHeight
    const anchor = { top, left: column.left, right: column.right, bottom: top + GRID.hourHeight, width: column.width, height: GRID.hourHeight }
    popover.value = { kind: 'new', date, startHour, anchor, preview: null }
  }

  function openEdit(block: CalendarBlock, rect: DOMRect) {
    if (dragJustEnded || !editable.value) return
    const entry = planned.value.find((e) => e.id === block.id)
    if (!entry) return
    popover.value = { kind: 'edit', entry, anchor: { top: rect.top, left: rect.left, right: rect.right, bottom: rect.bottom, width: rect.width, height: rect.height } }
  }

  function setPreview(preview: PlanPreview) {
    if (popover.value?.kind === 'new') popover.value = { ...popover.value, preview }
  }

  return {
    tracked,
    planned,
    blocks,
    drawn,
    loaded,
    editable,
    error: scope.error,
    workspaceId: scope.workspaceId,
    resize,
    popover,
    fetchEntries: scope.reload,
    startResize,
    openNew,
    openEdit,
    setPreview,
  }
}
