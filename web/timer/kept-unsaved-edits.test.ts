// Edits a save could not store outlive the page: a reload (or a restart, or a closed window) brings them
// back, to the user who made them only, where "Save again" sends them; a save that stores them forgets them.
// Each page load here is a fresh window state over the same local storage.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import type { User } from '../core/session-types'
import { resetAllState, useState } from '../core/state'
import { entryAt } from '../core/testing/entries'
import { apiError, createFakeApi, type FakeApi } from '../core/testing/fake-api'
import { joinWorkspaces } from '../core/testing/workspaces'
import type { TimeEntry, TimeEntryUpdateRequest } from '../core/time-entry-types'
import { showToast } from '../core/ui/toast'
import { clearUserCaches } from '../core/user-caches'
import TimerControls from './bar/TimerControls.vue'
import { keepEdit, keptEdits } from './kept-edits'
import { dropUnsaved, keepUnsaved } from './list/row-unsaved'
import TimeEntryList from './list/TimeEntryList.vue'
import { useEntryActions } from './use-entry-actions'
import { useTimeEntries } from './use-time-entries'
import { useTimerForm } from './use-timer-form'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../core/ui/toast', () => ({ showToast: vi.fn() }))

// The service: "A" runs (or ended, or is gone), "E" ended earlier. Every save fails while `down`.
let entries: Map<string, TimeEntry>
let runningId: string | null
let down: boolean

const ended = (id: string, description: string, hour: number) => entryAt(new Date(2026, 2, 7, hour), 30, { id, description })
const runningA = () => ({ ...entryAt(new Date(2026, 2, 7, 10, 15), 0, { id: 'A', description: 'Report' }), endTime: null, duration: null })

function signIn(id: string): void {
  useState<User | null>('auth-user', () => null).value = { id, name: id, email: `${id}@example.test`, isAdmin: false }
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 2, 7, 12))
  entries = new Map([['A', runningA()], ['E', ended('E', 'Review', 8)]])
  runningId = 'A'
  down = false
  api = createFakeApi()
  api.on('GET', '/api/time-entries', () => {
    const listed = [...entries.values()].filter((entry) => entry.id !== runningId)
    return { entries: listed, total: listed.length }
  })
  api.on('GET', '/api/time-entries/daily-totals', () => ({ dailyTotals: [] }))
  api.on('GET', '/api/time-entries/current', () => (runningId ? entries.get(runningId) : null))
  api.on('GET', '/api/time-entries/suggestions', () => [])
  for (const path of ['/api/projects', '/api/tags', '/api/integrations']) api.on('GET', path, () => [])
  api.on('PUT', /^\/api\/time-entries\/\w+$/, ({ path, body }) => {
    if (down) return apiError(503, 'Service unavailable')
    const id = path.split('/').pop()!
    entries.set(id, { ...entries.get(id)!, ...(body as TimeEntryUpdateRequest) } as TimeEntry)
    return entries.get(id)
  })
  vi.mocked(showToast).mockClear()
  openWindow('u1')
})

let wrapper: VueWrapper | null = null
afterEach(() => {
  wrapper?.unmount()
  wrapper = null
  vi.useRealTimers()
  document.body.innerHTML = ''
})

// The home page: the timer bar over the list of entries.
const Home = defineComponent(() => {
  const store = useTimeEntries(() => ({ limit: 50 }))
  const actions = useEntryActions(store)
  return () => h('div', [h(TimerControls), h(TimeEntryList, { entries: store.entries.value, onSave: actions.save, onSaveGroup: actions.saveGroup })])
})
const stubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' }, RouterLink: { template: '<a><slot /></a>' } }

/** A fresh window of `userId`: nothing in memory, the same storage. */
function openWindow(userId: string): void {
  resetAllState()
  joinWorkspaces({ w1: 'owner' })
  signIn(userId)
}

async function openHome(): Promise<VueWrapper> {
  wrapper = mount(Home, { global: { stubs }, attachTo: document.body })
  await flushPromises()
  return wrapper
}

/** The page goes (its last save fails too while the service is down) and a fresh one of `userId` opens. */
async function reload(userId = 'u1'): Promise<VueWrapper> {
  wrapper?.unmount()
  await flushPromises()
  document.body.innerHTML = ''
  openWindow(userId)
  return openHome()
}

const barText = (w: VueWrapper) => w.get<HTMLInputElement>('[data-testid="timer-description"]').element.value
const markTitle = (w: VueWrapper, testId: string) => {
  const mark = w.find(`[data-testid="${testId}"]`)
  return mark.exists() ? mark.attributes('title') : null
}
const rowTexts = (w: VueWrapper) => w.findAll<HTMLInputElement>('[data-testid="entry-description"]').map((input) => input.element.value)

async function typeInBar(w: VueWrapper, text: string): Promise<void> {
  const field = w.get<HTMLInputElement>('[data-testid="timer-description"]')
  field.element.focus()
  await field.setValue(text)
  await field.trigger('blur')
  await flushPromises()
}

async function typeInRow(w: VueWrapper, text: string): Promise<void> {
  const field = w.get<HTMLInputElement>('[data-testid="entry-description"]')
  await field.setValue(text)
  await field.trigger('blur')
  await flushPromises()
}

const NOT_SAVED = 'Not saved: Service unavailable'

describe('a page load brings kept edits back', () => {
  // Each case: the edit made before the reload, what changed at the service meanwhile, who opens the page,
  // and what the page shows: the bar's text and mark, the rows' texts, a row's mark.
  it.each([
    { name: 'the running entry: into the bar', typed: 'bar', meanwhile: () => undefined, user: 'u1', bar: ['Report EDIT', NOT_SAVED], rows: ['Review'], rowMark: null },
    { name: 'an entry that ended meanwhile: into its row', typed: 'bar', meanwhile: () => ((runningId = null), entries.set('A', ended('A', 'Report', 10))), user: 'u1', bar: ['', null], rows: ['Report EDIT', 'Review'], rowMark: NOT_SAVED },
    { name: 'an entry deleted meanwhile: nowhere, and nothing said', typed: 'bar', meanwhile: () => ((runningId = null), entries.delete('A')), user: 'u1', bar: ['', null], rows: ['Review'], rowMark: null },
    { name: 'a row edit: into its row', typed: 'row', meanwhile: () => undefined, user: 'u1', bar: ['Report', null], rows: ['Review EDIT'], rowMark: NOT_SAVED },
    { name: 'another user\'s bar edit: never', typed: 'bar', meanwhile: () => undefined, user: 'u2', bar: ['Report', null], rows: ['Review'], rowMark: null },
    { name: 'another user\'s row edit: never', typed: 'row', meanwhile: () => undefined, user: 'u2', bar: ['Report', null], rows: ['Review'], rowMark: null },
  ])('$name', async ({ typed, meanwhile, user, bar, rows, rowMark }) => {
    const before = await openHome()
    down = true
    if (typed === 'bar') await typeInBar(before, 'Report EDIT')
    else await typeInRow(before, 'Review EDIT')
    meanwhile()

    const after = await reload(user)
    expect([barText(after), markTitle(after, 'timer-unsaved')]).toEqual(bar)
    expect(rowTexts(after)).toEqual(rows)
    expect(markTitle(after, 'entry-unsaved')).toBe(rowMark)
    // Only the failures of the first page were told.
    expect(vi.mocked(showToast).mock.calls.filter(([toast]) => toast.color !== 'error')).toEqual([])
  })

  it.each([
    ['the bar', 'bar', 'timer-save-again', 'A', 'Report EDIT'],
    ['a row', 'row', 'entry-save-again', 'E', 'Review EDIT'],
  ])('"Save again" in %s after the reload stores the edit, and the next reload shows it stored and unmarked', async (_, typed, button, id, text) => {
    const before = await openHome()
    down = true
    if (typed === 'bar') await typeInBar(before, 'Report EDIT')
    else await typeInRow(before, 'Review EDIT')
    const after = await reload()
    down = false
    await after.get(`[data-testid="${button}"]`).trigger('click')
    await flushPromises()
    expect(entries.get(id)!.description).toBe(text)
    expect(keptEdits()).toEqual([])

    const again = await reload()
    expect([barText(again), markTitle(again, 'timer-unsaved'), markTitle(again, 'entry-unsaved')]).toEqual(
      typed === 'bar' ? ['Report EDIT', null, null] : ['Report', null, null],
    )
    expect(rowTexts(again)).toEqual(typed === 'bar' ? ['Review'] : ['Review EDIT'])
  })

  it('a sign-out keeps them for the same user, who finds them after signing in again', async () => {
    const before = await openHome()
    down = true
    await typeInBar(before, 'Report EDIT')
    await typeInRow(before, 'Review EDIT')
    before.unmount()
    wrapper = null
    await flushPromises()
    useState<User | null>('auth-user', () => null).value = null
    clearUserCaches()
    joinWorkspaces({ w1: 'owner' })
    signIn('u1')
    const after = await openHome()
    expect([barText(after), markTitle(after, 'timer-unsaved')]).toEqual(['Report EDIT', NOT_SAVED])
    expect([rowTexts(after), markTitle(after, 'entry-unsaved')]).toEqual([['Review EDIT'], NOT_SAVED])
  })
})

describe('stored values this code did not write are ignored', () => {
  const key = (kind: string, id: string, user = 'u1') => `larkwheel-unsaved-edits:${user}:${kind}:${id}`
  const good = { format: 1, kind: 'row', entryId: 'E', changes: { description: 'Review EDIT' }, reason: 'Service unavailable' }

  it.each([
    ['not JSON', '{"format":1,'],
    ['JSON null', 'null'],
    ['an older format', JSON.stringify({ ...good, format: 0 })],
    ['no format', JSON.stringify({ ...good, format: undefined })],
    ['another entry than its key', JSON.stringify({ ...good, entryId: 'A' })],
    ['a list of changes', JSON.stringify({ ...good, changes: ['description'] })],
    ['no changes', JSON.stringify({ ...good, changes: {} })],
    ['an unknown field', JSON.stringify({ ...good, changes: { description: 'x', tokens: 'x' } })],
    ['a field of the wrong type', JSON.stringify({ ...good, changes: { description: 42 } })],
    ['a start that is no time', JSON.stringify({ ...good, changes: { startTime: 'soon' } })],
    ['a reason that is no text', JSON.stringify({ ...good, reason: { text: 'x' } })],
  ])('%s: the row shows the stored entry, and a good kept edit beside it still comes back', async (_, value) => {
    localStorage.setItem(key('row', 'E'), value)
    localStorage.setItem(key('form', 'A'), JSON.stringify({ format: 1, kind: 'form', entryId: 'A', changes: { description: 'Report EDIT' }, reason: null }))
    const page = await openHome()
    expect(rowTexts(page)).toEqual(['Review'])
    expect(markTitle(page, 'entry-unsaved')).toBeNull()
    expect([barText(page), markTitle(page, 'timer-unsaved')]).toEqual(['Report EDIT', 'Not saved'])
  })
})

describe('storage that is full or refused', () => {
  const quota = () => {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
  }
  const refused = () => {
    throw new DOMException('Access is denied for this document.', 'SecurityError')
  }

  it.each([
    ['full', () => vi.spyOn(Storage.prototype, 'setItem').mockImplementation(quota)],
    ['refused', () => (['setItem', 'getItem', 'removeItem', 'key'] as const).forEach((method) => vi.spyOn(Storage.prototype, method).mockImplementation(refused))],
  ])('%s: the edits stay marked in the window, and "Save again" still stores them', async (_, breakStorage) => {
    breakStorage()
    const page = await openHome()
    down = true
    await typeInBar(page, 'Report EDIT')
    await typeInRow(page, 'Review EDIT')
    expect([barText(page), markTitle(page, 'timer-unsaved')]).toEqual(['Report EDIT', NOT_SAVED])
    expect([rowTexts(page), markTitle(page, 'entry-unsaved')]).toEqual([['Review EDIT'], NOT_SAVED])
    // Each failure was told as ever.
    expect(vi.mocked(showToast).mock.calls.map(([toast]) => toast.title)).toEqual(['Changes not saved', 'Failed to update'])

    down = false
    await page.get('[data-testid="timer-save-again"]').trigger('click')
    await page.get('[data-testid="entry-save-again"]').trigger('click')
    await flushPromises()
    expect([entries.get('A')!.description, entries.get('E')!.description]).toEqual(['Report EDIT', 'Review EDIT'])
    expect(page.find('[data-testid="timer-unsaved"]').exists() || page.find('[data-testid="entry-unsaved"]').exists()).toBe(false)
  })
})

describe('two windows of the same user', () => {
  const kept = () => keptEdits().map((edit) => `${edit.kind} ${edit.entryId} ${JSON.stringify(edit.changes)}`).sort()

  it('a window never erases the edits another kept, unless it stores or replaces them', async () => {
    // The first window keeps a row edit of "E" and a bar edit of "A".
    keepUnsaved(['E'], { description: 'first window' }, null)
    keepEdit({ kind: 'form', entryId: 'A', changes: { description: 'first window' }, reason: null })
    keepUnsaved(['F'], { description: 'first window' }, null)

    // A second window, opened before: its own failures and stores touch only their entries.
    openWindow('u1')
    keepUnsaved(['G'], { description: 'second window' }, null)
    dropUnsaved(['H'])
    useTimerForm().reset()
    expect(kept()).toEqual([
      'form A {"description":"first window"}',
      'row E {"description":"first window"}',
      'row F {"description":"first window"}',
      'row G {"description":"second window"}',
    ])

    // It stores "F" and replaces "E": those change, the rest stays.
    dropUnsaved(['F'])
    keepUnsaved(['E'], { description: 'second window' }, null)
    expect(kept()).toEqual(['form A {"description":"first window"}', 'row E {"description":"second window"}', 'row G {"description":"second window"}'])
  })
})

describe('a save that stores the edits forgets them', () => {
  it.each([
    ['the bar\'s "Save again"', async (w: VueWrapper) => w.get('[data-testid="timer-save-again"]').trigger('click')],
    ['leaving the bar\'s description again', async (w: VueWrapper) => typeInBar(w, 'Report EDIT')],
    ['a stop, whose save goes first', async (w: VueWrapper) => w.get('[aria-label="Stop timer"]').trigger('click')],
    ['the row\'s "Save again"', async (w: VueWrapper) => w.get('[data-testid="entry-save-again"]').trigger('click')],
    ['leaving the row\'s description again', async (w: VueWrapper) => typeInRow(w, 'Review EDIT')],
  ])('%s', async (_, store) => {
    api.on('POST', '/api/time-entries/stop', () => ({ ...entries.get('A')!, endTime: new Date().toISOString() }))
    const page = await openHome()
    down = true
    await typeInBar(page, 'Report EDIT')
    await typeInRow(page, 'Review EDIT')
    const before = keptEdits().map((edit) => `${edit.kind} ${edit.entryId}`).sort()
    expect(before).toEqual(['form A', 'row E'])

    down = false
    await store(page)
    await flushPromises()
    const left = keptEdits().map((edit) => `${edit.kind} ${edit.entryId}`)
    expect(left).toHaveLength(1)
    expect(before).toContain(left[0])
  })
})
