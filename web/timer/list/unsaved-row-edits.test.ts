// A row edit whose save fails is never lost: the row keeps the typed or chosen value (the entry's draft), says
// it is not saved, and keeps it through a reload of the list or of the page and a visit to another page, until
// a save stores it.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { showToast } from '../../core/ui/toast'
import type { User } from '../../core/session-types'
import { resetAllState, useState } from '../../core/state'
import { clearUserCaches } from '../../core/user-caches'
import { entryAt, updatedEntry } from '../../core/testing/entries'
import { apiError, createFakeApi, type FakeApi } from '../../core/testing/fake-api'
import { joinWorkspaces } from '../../core/testing/workspaces'
import type { TimeEntry, TimeEntryUpdateRequest } from '../../core/time-entry-types'
import BillableToggle from '../controls/BillableToggle.vue'
import ProjectMenu from '../controls/ProjectMenu.vue'
import TagMenu from '../controls/TagMenu.vue'
import { useEntryActions } from '../use-entry-actions'
import { useTimeEntries } from '../use-time-entries'
import EntryDateEditor from './EntryDateEditor.vue'
import TimeEntryList from './TimeEntryList.vue'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

// The service: one single entry on 6 March, two equal ones merged into a row on 4 March. Saves fail while `down`.
let stored: Map<string, TimeEntry>
let down = false


beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 2, 7, 12))
  signedIn()
  down = false
  stored = new Map(
    [
      entryAt(new Date(2026, 2, 6, 9), 30, { id: 'e1', description: 'Review', projectId: 'p1', tags: ['t1'] }),
      entryAt(new Date(2026, 2, 4, 15), 30, { id: 'g2', description: 'Plan' }),
      entryAt(new Date(2026, 2, 4, 14), 30, { id: 'g1', description: 'Plan' }),
    ].map((e) => [e.id, e]),
  )
  api = createFakeApi()
  api.on('GET', '/api/time-entries', () => ({ entries: [...stored.values()].sort((a, b) => Date.parse(b.startTime) - Date.parse(a.startTime)), total: stored.size }))
  api.on('GET', '/api/time-entries/daily-totals', () => ({ dailyTotals: [] }))
  api.on('GET', '/api/time-entries/current', () => null)
  api.on('GET', '/api/projects', () => [])
  api.on('GET', '/api/tags', () => [])
  api.on('PUT', /^\/api\/time-entries\/\w+$/, ({ path, body }) => {
    if (down) return apiError(503, 'Service unavailable')
    const id = path.split('/').pop()!
    stored.set(id, updatedEntry(stored.get(id)!, body as TimeEntryUpdateRequest))
    return stored.get(id)
  })
  vi.mocked(showToast).mockClear()
})
afterEach(() => vi.useRealTimers())

/** A window of a signed-in user: fresh at each page load. */
function signedIn(): void {
  joinWorkspaces({ w1: 'owner' })
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }
}

let reload: () => Promise<unknown> = async () => {}
// The home page's list: its entry store, and the actions that save rows.
const HomeList = defineComponent(() => {
  const store = useTimeEntries(() => ({ limit: 50 }))
  const actions = useEntryActions(store)
  reload = () => store.refresh()
  return () => h(TimeEntryList, { entries: store.entries.value, onSave: actions.save, onSaveGroup: actions.saveGroup })
})
const stubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' }, RouterLink: { template: '<a><slot /></a>' } }

async function openList(): Promise<VueWrapper> {
  const wrapper = mount(HomeList, { global: { stubs }, attachTo: document.body })
  await flushPromises()
  return wrapper
}

// Row 0 is the single entry's, row 1 the merged row's.
type Row = 0 | 1
const input = (w: VueWrapper, row: Row, testId: string) => w.findAll<HTMLInputElement>(`[data-testid="${testId}"]`)[row]!
const typeAndLeave = (testId: string, text: string) => async (w: VueWrapper, row: Row) => {
  await input(w, row, testId).setValue(text)
  await input(w, row, testId).trigger('blur')
}
const leaveAgain = (testId: string) => (w: VueWrapper, row: Row) => input(w, row, testId).trigger('blur')
const saveAgainButton = (w: VueWrapper, row: Row) => w.findAll('[data-testid="entry-save-again"]').find((b) => rowOf(w, row).element.contains(b.element))!.trigger('click')
const rowOf = (w: VueWrapper, row: Row) => w.findAll('[data-testid="entry-row"], [data-testid="entry-group-row"]')[row]!
const shownText = (testId: string) => (w: VueWrapper, row: Row) => input(w, row, testId).element.value
const shownProp =
  (component: typeof ProjectMenu | typeof TagMenu | typeof BillableToggle | typeof EntryDateEditor, prop: string) =>
  (w: VueWrapper, row: Row) =>
    JSON.stringify(((w.findAllComponents(component as never)[row] as unknown as VueWrapper).props() as Record<string, unknown>)[prop])
const pick = (side: 'start' | 'end', day: number) => (w: VueWrapper, row: Row) => {
  w.findAllComponents(EntryDateEditor)[row]!.vm.$emit('pick', side, { year: 2026, month: 3, day })
}

const fields = [
  { field: 'description', row: 0, edit: typeAndLeave('entry-description', 'Review EDIT'), again: leaveAgain('entry-description'), shown: shownText('entry-description'), typed: 'Review EDIT' },
  { field: 'project', row: 0, edit: (w: VueWrapper) => w.findAllComponents(ProjectMenu)[0]!.vm.$emit('update:modelValue', 'p2'), again: saveAgainButton, shown: shownProp(ProjectMenu, 'modelValue'), typed: '"p2"' },
  { field: 'tags', row: 0, edit: (w: VueWrapper) => w.findAllComponents(TagMenu)[0]!.vm.$emit('update:modelValue', ['t1', 't2']), again: saveAgainButton, shown: shownProp(TagMenu, 'modelValue'), typed: '["t1","t2"]' },
  { field: 'billable', row: 0, edit: (w: VueWrapper) => w.findAll('button[aria-label^="Billable"]')[0]!.trigger('click'), again: saveAgainButton, shown: shownProp(BillableToggle, 'billable'), typed: 'false' },
  { field: 'start time', row: 0, edit: typeAndLeave('entry-start-time', '815'), again: leaveAgain('entry-start-time'), shown: shownText('entry-start-time'), typed: '08:15' },
  { field: 'end time', row: 0, edit: typeAndLeave('entry-end-time', '1000'), again: leaveAgain('entry-end-time'), shown: shownText('entry-end-time'), typed: '10:00' },
  { field: 'duration', row: 0, edit: typeAndLeave('entry-duration', '1:00:00'), again: leaveAgain('entry-duration'), shown: shownText('entry-duration'), typed: '01:00:00' },
  { field: 'start date', row: 0, edit: pick('start', 5), again: saveAgainButton, shown: shownProp(EntryDateEditor, 'startDate'), typed: '{"year":2026,"month":3,"day":5}' },
  { field: 'end date', row: 0, edit: pick('end', 7), again: saveAgainButton, shown: shownProp(EntryDateEditor, 'endDate'), typed: '{"year":2026,"month":3,"day":7}' },
  { field: 'merged description', row: 1, edit: typeAndLeave('entry-description', 'Plan EDIT'), again: leaveAgain('entry-description'), shown: shownText('entry-description'), typed: 'Plan EDIT' },
  { field: 'merged project', row: 1, edit: (w: VueWrapper) => w.findAllComponents(ProjectMenu)[1]!.vm.$emit('update:modelValue', 'p2'), again: saveAgainButton, shown: shownProp(ProjectMenu, 'modelValue'), typed: '"p2"' },
  { field: 'merged tags', row: 1, edit: (w: VueWrapper) => w.findAllComponents(TagMenu)[1]!.vm.$emit('update:modelValue', ['t2']), again: saveAgainButton, shown: shownProp(TagMenu, 'modelValue'), typed: '["t2"]' },
  { field: 'merged billable', row: 1, edit: (w: VueWrapper) => w.findAll('button[aria-label^="Billable"]')[1]!.trigger('click'), again: saveAgainButton, shown: shownProp(BillableToggle, 'billable'), typed: 'false' },
] as const

const successToasts = () => vi.mocked(showToast).mock.calls.filter(([toast]) => toast.color !== 'error')

/** What the user sees of the row now: the value, and whether it is marked not saved. */
function expectRow(w: VueWrapper, { row, shown, typed }: (typeof fields)[number], marked: boolean): void {
  expect(shown(w, row)).toBe(typed)
  expect(rowOf(w, row).find('[data-testid="entry-unsaved"]').exists()).toBe(marked)
}

// Each field goes through every way the page can go while its save fails, then is saved again.
it.each(fields)('$field: a failed save keeps the value, marked, through a reload of the list, a visit elsewhere and a page reload, until a save stores it', async (field) => {
  let wrapper = await openList()
  down = true
  await field.edit(wrapper, field.row)
  await flushPromises()
  expectRow(wrapper, field, true)
  expect(rowOf(wrapper, field.row).get('[data-testid="entry-unsaved"]').attributes('title')).toBe('Not saved: Service unavailable')

  await reload()
  await flushPromises()
  expectRow(wrapper, field, true)

  // Another page and back: the window's memory is left.
  wrapper.unmount()
  wrapper = await openList()
  expectRow(wrapper, field, true)

  // A reload of the page or a restart of the app: nothing of the window's memory is left, the storage is.
  wrapper.unmount()
  resetAllState()
  signedIn()
  wrapper = await openList()
  expectRow(wrapper, field, true)
  expect(successToasts()).toEqual([])

  down = false
  await field.again(wrapper, field.row)
  await flushPromises()
  expectRow(wrapper, field, false)
  expect(successToasts().length).toBeGreaterThan(0)
  wrapper.unmount()
})

// The page goes (a closed tab, a quit) while the user types in a row; the next page is of a reload or of a
// new sign-in in the same window: the text was never sent, so the row says so until "Save again" stores it.
it.each([
  { case: 'a reload', next: () => (resetAllState(), signedIn()) },
  { case: 'a sign-out and a new sign-in', next: () => ((useState<User | null>('auth-user', () => null).value = null), clearUserCaches(), signedIn()) },
])('text typed into a row, never sent, shows not saved after $case, and "Save again" stores it', async ({ next }) => {
  const before = await openList()
  await input(before, 0, 'entry-description').setValue('typed, never sent')
  before.unmount()
  next()
  const wrapper = await openList()
  expect(shownText('entry-description')(wrapper, 0)).toBe('typed, never sent')
  expect(rowOf(wrapper, 0).get('[data-testid="entry-unsaved"]').attributes('title')).toBe('Not saved')
  await saveAgainButton(wrapper, 0)
  await flushPromises()
  expect(stored.get('e1')!.description).toBe('typed, never sent')
  expect(rowOf(wrapper, 0).find('[data-testid="entry-unsaved"]').exists()).toBe(false)
  wrapper.unmount()
})

it('a tag deleted elsewhere while the row\'s tag choice is not saved leaves the user\'s other choice, and only it is sent', async () => {
  const wrapper = await openList()
  down = true
  await wrapper.findAllComponents(TagMenu)[0]!.vm.$emit('update:modelValue', ['t1', 't2'])
  await flushPromises()
  // Another device deletes the tag t1: the entry has no tag left.
  stored.set('e1', { ...stored.get('e1')!, timeEntryTags: [] })
  await reload()
  await flushPromises()
  expect(wrapper.findAllComponents(TagMenu)[0]!.props('modelValue')).toEqual(['t2'])

  down = false
  await saveAgainButton(wrapper, 0)
  await flushPromises()
  expect(api.sent('PUT', '/api/time-entries/e1').at(-1)?.body).toEqual({ tagIds: ['t2'] })
  wrapper.unmount()
})
