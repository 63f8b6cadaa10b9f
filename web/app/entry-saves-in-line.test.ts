// Every screen that writes an entry (a row, a merged row, the report's list, the calendar's drag) sends only
// what the user changed, through the entry's one line of saves: whatever the network does to the first save
// (slow, refused, its answer lost) or a delete asked for meanwhile, the service ends with the user's last
// value, each save sent once and in the order made, and nothing lands on an entry after its delete.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { draftFailure } from '@/core/edit-draft'
import { entryDrafts, type EntryFields } from '@/core/entry-drafts'
import type { User } from '@/core/session-types'
import { useState } from '@/core/state'
import { entryAt, updatedEntry } from '@/core/testing/entries'
import { apiError, createFakeApi, deferred, type FakeApi } from '@/core/testing/fake-api'
import { joinWorkspaces } from '@/core/testing/workspaces'
import type { TimeEntry, TimeEntryUpdateRequest } from '@/core/time-entry-types'
import CalendarDayView from '@/dashboard/calendar/CalendarDayView.vue'
import ReportsEntriesSection from '@/reports/ReportsEntriesSection.vue'
import { useDetailedReport } from '@/reports/use-detailed-report'
import ProjectMenu from '@/timer/controls/ProjectMenu.vue'
import TagMenu from '@/timer/controls/TagMenu.vue'
import TimeEntryList from '@/timer/list/TimeEntryList.vue'
import { useEntryActions } from '@/timer/use-entry-actions'
import { useTimeEntries } from '@/timer/use-time-entries'

let api: FakeApi
vi.mock('@/core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
  // The report's read, which a page sends through a worker, answered by the same fake.
  apiFetchThrough: (...[path, options]: Parameters<FakeApi['apiFetch']>) => api.apiFetch(path, options),
}))
vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

// The service. The first PUT of each entry answers as the case says; every later one is stored at once.
type FirstSave = 'slow' | 'refused' | 'lost'
let stored: Map<string, TimeEntry>
let firstSave: FirstSave
let slowAnswers: Array<() => void>
/** What reached the service, in order: "PUT id {body}", "stored id", "DELETE id". */
let log: string[]


function serve(): void {
  api = createFakeApi()
  const listed = () => [...stored.values()].sort((a, b) => Date.parse(b.startTime) - Date.parse(a.startTime))
  api.on('GET', '/api/time-entries', () => ({ entries: listed(), total: stored.size }))
  api.on('GET', '/api/time-entries/daily-totals', () => ({ dailyTotals: [] }))
  api.on('GET', '/api/reports/detailed', () => ({ entries: listed() }))
  api.on('GET', '/api/scheduled-entries', () => ({ entries: [] }))
  for (const path of ['/api/projects', '/api/tags', '/api/integrations']) api.on('GET', path, () => [])
  const answered = new Set<string>()
  api.on('PUT', /^\/api\/time-entries\/[\w-]+$/, async ({ path, body }) => {
    const id = path.split('/').pop()!
    log.push(`PUT ${id} ${JSON.stringify(body)}`)
    const first = !answered.has(id)
    answered.add(id)
    if (first && firstSave === 'refused') return apiError(503, 'Service unavailable')
    if (first && firstSave === 'slow') await new Promise<void>((resolve) => slowAnswers.push(resolve))
    if (!stored.has(id)) return apiError(404, 'Time entry not found')
    stored.set(id, updatedEntry(stored.get(id)!, body as TimeEntryUpdateRequest))
    log.push(`stored ${id}`)
    // Stored, but the answer never reaches the page.
    if (first && firstSave === 'lost') return new TypeError('Failed to fetch')
    return stored.get(id)
  })
  api.on('DELETE', /^\/api\/time-entries\/[\w-]+$/, ({ path }) => {
    const id = path.split('/').pop()!
    log.push(`DELETE ${id}`)
    stored.delete(id)
    return undefined
  })
}

let mounted: VueWrapper[] = []
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 2, 7, 12))
  joinWorkspaces({ w1: 'owner' })
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }
  slowAnswers = []
  log = []
})
afterEach(() => {
  // Every save answers in the end, so that no later case waits behind an entry's line.
  for (const answer of slowAnswers) answer()
  for (const wrapper of mounted) wrapper.unmount()
  mounted = []
  vi.useRealTimers()
  document.body.innerHTML = ''
})

const stubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' }, RouterLink: { template: '<a><slot /></a>' } }
async function open(component: Parameters<typeof mount>[0], props: Record<string, unknown> = {}): Promise<VueWrapper> {
  const wrapper = mount(component, { props, global: { stubs }, attachTo: document.body })
  mounted.push(wrapper)
  await flushPromises()
  return wrapper
}

// The pages: the home list and the report's list, each with the actions its page gives them.
let listActions: ReturnType<typeof useEntryActions>
const HomeList = defineComponent(() => {
  const store = useTimeEntries(() => ({ limit: 50 }))
  listActions = useEntryActions(store)
  return () => h(TimeEntryList, { entries: store.entries.value, onSave: listActions.save, onSaveGroup: listActions.saveGroup })
})
const ReportList = defineComponent(() => {
  const report = useDetailedReport(() => ({ dateFrom: '2026-03-01', dateTo: '2026-03-07' }))
  listActions = useEntryActions(report.writes)
  return () => report.loaded.value && h(ReportsEntriesSection, { entries: [...report.loaded.value.report.entries], writes: report.writes })
})

async function typeAndLeave(w: VueWrapper, testId: string, text: string): Promise<void> {
  const input = w.get<HTMLInputElement>(`[data-testid="${testId}"]`)
  await input.setValue(text)
  await input.trigger('blur')
}

/** Drags the bottom edge of the entry's block in the day view by `minutes`. */
function dragEnd(w: VueWrapper, id: string, minutes: number): void {
  const pixels = (minutes / 60) * 64
  w.get(`[data-block="actual:${id}"] [data-edge="bottom"]`).element.dispatchEvent(new PointerEvent('pointerdown', { clientY: 500, bubbles: true, cancelable: true }))
  document.dispatchEvent(new PointerEvent('pointermove', { clientY: 500 + pixels }))
  document.dispatchEvent(new PointerEvent('pointerup', { clientY: 500 + pixels }))
}

const at = (hours: number, minutes: number) => new Date(2026, 2, 6, hours, minutes).toISOString()

interface Place {
  name: string
  /** The entries the service holds; those of `edited` are the ones the user edits. */
  entries: () => TimeEntry[]
  edited: string[]
  field: keyof EntryFields
  /** The values the user's first and second edits give the field. */
  values: [unknown, unknown]
  open(): Promise<VueWrapper>
  edit(w: VueWrapper, n: 1 | 2): Promise<unknown> | unknown
}

const review = () => [entryAt(new Date(2026, 2, 6, 9), 30, { id: 'e1', description: 'Review', projectId: 'p0' })]
const places: Place[] = [
  {
    name: 'row description',
    entries: review,
    edited: ['e1'],
    field: 'description',
    values: ['Review 1', 'Review 2'],
    open: () => open(HomeList),
    edit: (w, n) => typeAndLeave(w, 'entry-description', `Review ${n}`),
  },
  {
    name: 'row project',
    entries: review,
    edited: ['e1'],
    field: 'projectId',
    values: ['p1', 'p2'],
    open: () => open(HomeList),
    edit: (w, n) => w.getComponent(ProjectMenu).vm.$emit('update:modelValue', `p${n}`),
  },
  {
    name: 'row times',
    entries: review,
    edited: ['e1'],
    field: 'startTime',
    values: [at(8, 1), at(8, 2)],
    open: () => open(HomeList),
    edit: (w, n) => typeAndLeave(w, 'entry-start-time', `08:0${n}`),
  },
  {
    // Tags, a list field: each entry keeps its own choice over its own tags.
    name: 'group row',
    entries: () => [
      entryAt(new Date(2026, 2, 6, 15), 30, { id: 'g2', description: 'Plan', tags: ['t0'] }),
      entryAt(new Date(2026, 2, 6, 14), 30, { id: 'g1', description: 'Plan', tags: ['t0'] }),
    ],
    edited: ['g1', 'g2'],
    field: 'tagIds',
    values: [['t0', 't1'], ['t1']],
    open: () => open(HomeList),
    edit: (w, n) => w.getComponent(TagMenu).vm.$emit('update:modelValue', n === 1 ? ['t0', 't1'] : ['t1']),
  },
  {
    name: 'report edit',
    entries: review,
    edited: ['e1'],
    field: 'description',
    values: ['Review 1', 'Review 2'],
    async open() {
      const w = await open(ReportList)
      await w.get('button[aria-pressed="false"]').trigger('click')
      return w
    },
    edit: (w, n) => typeAndLeave(w, 'entry-description', `Review ${n}`),
  },
  {
    // The second edit comes from the entry's row, made while the drag's save may still be under way.
    name: 'calendar drag',
    entries: review,
    edited: ['e1'],
    field: 'endTime',
    values: [at(10, 0), at(10, 15)],
    async open() {
      const list = await open(HomeList)
      const day = await open(CalendarDayView, { date: '2026-03-06', memberId: null })
      return Object.assign(day, { list })
    },
    edit: (w, n) => (n === 1 ? dragEnd(w, 'e1', 30) : typeAndLeave((w as unknown as { list: VueWrapper }).list, 'entry-end-time', '10:15')),
  },
]

const puts = (id: string) => log.filter((line) => line.startsWith(`PUT ${id} `)).map((line) => JSON.parse(line.slice(`PUT ${id} `.length)) as object)
const fieldOf = (entry: TimeEntry | undefined, field: keyof EntryFields) =>
  field === 'tagIds' ? entry?.timeEntryTags.map((item) => item.tag.id) : entry?.[field as keyof TimeEntry]

const cases = places.flatMap((place) => (['slow', 'refused', 'lost'] as const).map((first) => ({ ...place, first })))

it.each(cases)('$name: a $first first save, then a second edit: the last value is stored, each edit sent once and in order', async (place) => {
  stored = new Map(place.entries().map((entry) => [entry.id, entry]))
  firstSave = place.first
  serve()
  const page = await place.open()

  await place.edit(page, 1)
  await flushPromises()
  await place.edit(page, 2)
  await flushPromises()
  if (place.first === 'slow') {
    // The second save waits for the first: nothing of it has left yet.
    for (const id of place.edited) expect(puts(id)).toEqual([{ [place.field]: place.values[0] }])
    for (const answer of slowAnswers) answer()
    await flushPromises()
  }

  for (const id of place.edited) {
    expect(puts(id)).toEqual([{ [place.field]: place.values[0] }, { [place.field]: place.values[1] }])
    expect(fieldOf(stored.get(id), place.field)).toEqual(place.values[1])
    expect(draftFailure(entryDrafts.draft(id))).toBeNull()
  }
})

it.each(places)('$name: a delete asked for during a save leaves after it, and nothing is sent after the delete', async (place) => {
  stored = new Map(place.entries().map((entry) => [entry.id, entry]))
  firstSave = 'slow'
  serve()
  const page = await place.open()
  await place.edit(page, 1)
  await flushPromises()

  listActions.askDelete(place.edited)
  const deleted = listActions.confirmDelete()
  await flushPromises()
  expect(log.some((line) => line.startsWith('DELETE'))).toBe(false)
  for (const answer of slowAnswers) answer()
  await deleted
  await flushPromises()

  for (const id of place.edited) {
    expect(log.filter((line) => line.endsWith(` ${id}`) || line.startsWith(`PUT ${id} `))).toEqual([`PUT ${id} ${JSON.stringify({ [place.field]: place.values[0] })}`, `stored ${id}`, `DELETE ${id}`])
    expect(entryDrafts.keptIds()).not.toContain(id)
  }
  expect(stored.size).toBe(place.entries().length - place.edited.length)
})
