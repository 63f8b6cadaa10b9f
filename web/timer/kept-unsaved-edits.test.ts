// The timer's edits outlive the page from the first keystroke: a reload (or a restart, or a closed window)
// brings them back, to the user who made them only, marked not saved (a save failed, or none was sent), and
// "Save again" sends them; a save that stores them forgets them; another window's changes to them are followed. They are
// the running entry's draft, which its row shows once the timer ended. Each page load here is a fresh window
// state over the same local storage.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import type { User } from '../core/session-types'
import { resetAllState, useState } from '../core/state'
import { breakStorage } from '../core/testing/broken-storage'
import { entryAt } from '../core/testing/entries'
import { apiError, createFakeApi, deferred, type FakeApi } from '../core/testing/fake-api'
import { joinWorkspaces } from '../core/testing/workspaces'
import type { TimeEntry, TimeEntryUpdateRequest } from '../core/time-entry-types'
import { showToast } from '../core/ui/toast'
import { clearUserCaches } from '../core/user-caches'
import TimerControls from './bar/TimerControls.vue'
import TagMenu from './controls/TagMenu.vue'
import { draftFailure } from '../core/edit-draft'
import { entryDrafts, entryFields } from '../core/entry-drafts'
import TimeEntryList from './list/TimeEntryList.vue'
import { useEntryActions } from './use-entry-actions'
import { useTimeEntries } from './use-time-entries'
import { useTimer } from './use-timer'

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
  api.on('POST', '/api/time-entries/stop', () => {
    const stopped = { ...entries.get(runningId!)!, endTime: new Date().toISOString() }
    entries.set(stopped.id, stopped)
    runningId = null
    return stopped
  })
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


const NOT_SAVED = 'Not saved: Service unavailable'

/** The user's edit of entry `id` kept in its draft, and whether it is marked not saved. */
function keptOf(id: string) {
  const draft = entryDrafts.draft(id)
  return { description: entryDrafts.values(id, entryFields(entries.get(id) ?? runningA())).description, failed: draftFailure(draft) !== null }
}

describe('a page load brings the timer\'s edits back', () => {
  // Each case: how the edit was left, what changed at the service meanwhile, who opens the page, and what
  // the bar shows (its text and mark) and the entry's draft holds.
  it.each([
    { name: 'a failed save of the running entry: into the bar, marked', failing: true, meanwhile: () => undefined, user: 'u1', bar: ['Report EDIT', NOT_SAVED], draft: { description: 'Report EDIT', failed: true } },
    { name: 'text typed, never sent (a closed tab, a quit): into the bar, marked not saved', failing: false, meanwhile: () => undefined, user: 'u1', bar: ['Report EDIT', 'Not saved'], draft: { description: 'Report EDIT', failed: true } },
    { name: 'an entry that ended meanwhile: not in the bar, kept in its draft for its row', failing: true, meanwhile: () => ((runningId = null), entries.set('A', ended('A', 'Report', 10))), user: 'u1', bar: ['', null], draft: { description: 'Report EDIT', failed: true } },
    { name: 'another user\'s edit: never', failing: true, meanwhile: () => undefined, user: 'u2', bar: ['Report', null], draft: { description: 'Report', failed: false } },
  ])('$name', async ({ failing, meanwhile, user, bar, draft }) => {
    const before = await openHome()
    down = true
    if (failing) await typeInBar(before, 'Report EDIT')
    else await before.get<HTMLInputElement>('[data-testid="timer-description"]').setValue('Report EDIT')
    meanwhile()
    // A tab closed or a shell quit: the page goes without a last save.
    wrapper = null
    document.body.innerHTML = ''
    openWindow(user)
    const after = await openHome()
    expect([barText(after), markTitle(after, 'timer-unsaved')]).toEqual(bar)
    expect(keptOf('A')).toEqual(draft)
    expect(rowTexts(after)).toEqual(runningId ? ['Review'] : expect.arrayContaining(['Review']))
    // Only the failures of the first page were told.
    expect(vi.mocked(showToast).mock.calls.filter(([toast]) => toast.color !== 'error')).toEqual([])
  })

  it('"Save again" after the reload stores the edit, and the next reload shows it stored and unmarked', async () => {
    const before = await openHome()
    down = true
    await typeInBar(before, 'Report EDIT')
    const after = await reload()
    down = false
    await after.get('[data-testid="timer-save-again"]').trigger('click')
    await flushPromises()
    expect(entries.get('A')!.description).toBe('Report EDIT')
    expect(entryDrafts.keptIds()).toEqual([])
    const again = await reload()
    expect([barText(again), markTitle(again, 'timer-unsaved')]).toEqual(['Report EDIT', null])
  })

  it('a sign-out keeps them for the same user, who finds them after signing in again', async () => {
    const before = await openHome()
    down = true
    await typeInBar(before, 'Report EDIT')
    before.unmount()
    wrapper = null
    await flushPromises()
    useState<User | null>('auth-user', () => null).value = null
    clearUserCaches()
    joinWorkspaces({ w1: 'owner' })
    signIn('u1')
    const after = await openHome()
    expect([barText(after), markTitle(after, 'timer-unsaved')]).toEqual(['Report EDIT', NOT_SAVED])
  })

  // The edit's save when the user signed out, and what the next sign-in in the same window shows: the
  // edit marked not saved, or stored and unmarked; never the typed text unmarked and never sent.
  it.each([
    { case: 'typed, never sent', acts: ['typed'], answer: null, bar: ['Report EDIT', 'Not saved'], stored: 'Report' },
    { case: 'a slow save that stores it after the sign-out', acts: ['left'], answer: 'stores', bar: ['Report EDIT', null], stored: 'Report EDIT' },
    { case: 'a slow save that fails after the sign-out', acts: ['left'], answer: 'fails', bar: ['Report EDIT', NOT_SAVED], stored: 'Report' },
    { case: 'a save waiting behind a slow one', acts: ['left', 'left again'], answer: 'stores', bar: ['Report EDIT 2', 'Not saved'], stored: 'Report EDIT' },
  ])('a sign-out, then a new sign-in: $case', async ({ acts, answer, bar, stored }) => {
    const slow = deferred<boolean>()
    api.on('PUT', '/api/time-entries/A', ({ body }) =>
      slow.promise.then((stores) => (stores ? (entries.set('A', { ...entries.get('A')!, ...(body as object) }), entries.get('A')) : apiError(503, 'Service unavailable'))),
    )
    const before = await openHome()
    for (const act of acts) {
      const text = act === 'left again' ? 'Report EDIT 2' : 'Report EDIT'
      if (act === 'typed') await before.get<HTMLInputElement>('[data-testid="timer-description"]').setValue(text)
      else await typeInBar(before, text)
    }
    before.unmount()
    wrapper = null
    useState<User | null>('auth-user', () => null).value = null
    clearUserCaches()
    if (answer) slow.resolve(answer === 'stores')
    await flushPromises()
    joinWorkspaces({ w1: 'owner' })
    signIn('u1')
    const after = await openHome()
    expect([barText(after), markTitle(after, 'timer-unsaved')]).toEqual(bar)
    expect(entries.get('A')!.description).toBe(stored)
    // The page's last save, as it goes, answers too: the entry's line is free for the next test.
    slow.resolve(false)
  })

  it('the idle form\'s text too, which starts the next timer', async () => {
    runningId = null
    entries.set('A', ended('A', 'Report', 10))
    const before = await openHome()
    await before.get<HTMLInputElement>('[data-testid="timer-description"]').setValue('Next thing')
    wrapper = null
    openWindow('u1')
    const after = await openHome()
    expect(barText(after)).toBe('Next thing')
  })
})

describe('storage that is full or refused', () => {
  const quota = () => new DOMException('The quota has been exceeded.', 'QuotaExceededError')
  const refused = () => new DOMException('Access is denied for this document.', 'SecurityError')

  it.each([
    ['full', () => breakStorage(['setItem'], quota)],
    ['refused', () => breakStorage(['setItem', 'getItem', 'removeItem', 'key'], refused)],
  ])('%s: the edits stay marked in the window, and "Save again" still stores them', async (_, breakStorage) => {
    breakStorage()
    const page = await openHome()
    down = true
    await typeInBar(page, 'Report EDIT')
    expect([barText(page), markTitle(page, 'timer-unsaved')]).toEqual(['Report EDIT', NOT_SAVED])
    expect(vi.mocked(showToast).mock.calls.map(([toast]) => toast.title)).toEqual(['Changes not saved'])
    down = false
    await page.get('[data-testid="timer-save-again"]').trigger('click')
    await flushPromises()
    expect(entries.get('A')!.description).toBe('Report EDIT')
    expect(page.find('[data-testid="timer-unsaved"]').exists()).toBe(false)
  })
})

describe('another window of the same user', () => {
  const key = 'larkwheel-draft:u1:entry:A'
  const stored = (description: string, failure?: string) =>
    JSON.stringify({ format: 2, fields: { description: { value: description, base: 'Report', mark: `other.${description}`, at: Date.now() + 1, ...(failure ? { failure } : {}) } } })

  /** The other window writes its draft of "A" (null: a save of it stored it), as its storage event tells this one. */
  function otherWindowWrites(value: string | null): void {
    const oldValue = localStorage.getItem(key)
    if (value === null) localStorage.removeItem(key)
    else localStorage.setItem(key, value)
    window.dispatchEvent(new StorageEvent('storage', { key, oldValue, newValue: value, storageArea: localStorage }))
  }

  it('is followed: its newer edit shows in the bar, not saved here, and once it stored it this window\'s Stop stores nothing stale', async () => {
    localStorage.setItem(key, stored('X', 'Service unavailable'))
    const page = await openHome()
    expect([barText(page), markTitle(page, 'timer-unsaved')]).toEqual(['X', NOT_SAVED])

    otherWindowWrites(stored('Y'))
    await flushPromises()
    expect([barText(page), markTitle(page, 'timer-unsaved')]).toEqual(['Y', 'Not saved'])

    entries.set('A', { ...entries.get('A')!, description: 'Y' })
    otherWindowWrites(null)
    await useTimer().fetchCurrent()
    await flushPromises()
    expect(barText(page)).toBe('Y')

    await page.get('[aria-label="Stop timer"]').trigger('click')
    await flushPromises()
    expect(api.requests.filter((r) => r.method !== 'GET').map((r) => r.method)).toEqual(['POST'])
    expect(entries.get('A')!.description).toBe('Y')
  })
})

describe('a save that stores the edits forgets them', () => {
  it.each([
    ['the bar\'s "Save again"', async (w: VueWrapper) => w.get('[data-testid="timer-save-again"]').trigger('click')],
    ['leaving the bar\'s description again', async (w: VueWrapper) => typeInBar(w, 'Report EDIT')],
    ['a stop, whose save goes first', async (w: VueWrapper) => w.get('[aria-label="Stop timer"]').trigger('click')],
  ])('%s', async (_, store) => {
    const page = await openHome()
    down = true
    await typeInBar(page, 'Report EDIT')
    expect(entryDrafts.keptIds()).toEqual(['A'])
    down = false
    await store(page)
    await flushPromises()
    expect(entryDrafts.keptIds()).toEqual([])
    expect(entries.get('A')!.description).toBe('Report EDIT')
  })
})

describe('a failure marks only the edits its save carried', () => {
  it('an earlier text save that succeeds late leaves the later billable failure marked, across a reload', async () => {
    const page = await openHome()
    const slow = deferred<TimeEntry>()
    api.on('PUT', '/api/time-entries/A', ({ body }) => {
      if ('billable' in (body as object)) return apiError(503, 'Service unavailable')
      return slow.promise.then(() => (entries.set('A', { ...entries.get('A')!, ...(body as object) }), entries.get('A')))
    })
    await typeInBar(page, 'Report EDIT')
    await page.get('[data-testid="timer-bar"] [aria-label^="Billable"]').trigger('click')
    await flushPromises()
    slow.resolve(entries.get('A')!)
    await flushPromises()
    expect([entries.get('A')!.description, entries.get('A')!.billable]).toEqual(['Report EDIT', true])
    expect(markTitle(page, 'timer-unsaved')).toBe(NOT_SAVED)
    const after = await reload()
    expect(markTitle(after, 'timer-unsaved')).toBe(NOT_SAVED)
    expect(draftFailure(entryDrafts.draft('A'))).toEqual({ reason: 'Service unavailable' })
    expect(entryDrafts.values('A', entryFields(entries.get('A')!)).billable).toBe(false)
  })

  it('a tag deleted elsewhere takes only itself from the user\'s choice, which stays marked and Stop stores', async () => {
    entries.set('A', { ...entryAt(new Date(2026, 2, 7, 10, 15), 0, { id: 'A', description: 'Report', tags: ['alpha'] }), endTime: null, duration: null })
    let tags = ['alpha', 'beta', 'gamma']
    api.on('GET', '/api/tags', () => tags.map((id) => ({ id, name: id, color: '#888888' })))
    const page = await openHome()
    down = true
    page.getComponent(TagMenu).vm.$emit('update:modelValue', ['alpha', 'beta', 'gamma'])
    await flushPromises()
    expect(markTitle(page, 'timer-unsaved')).toBe(NOT_SAVED)
    // Another device deletes "gamma", one of the user's two new tags.
    tags = ['alpha', 'beta']
    const after = await reload()
    expect([after.getComponent(TagMenu).props('modelValue'), markTitle(after, 'timer-unsaved')]).toEqual([['alpha', 'beta'], NOT_SAVED])
    down = false
    await after.get('[aria-label="Stop timer"]').trigger('click')
    await flushPromises()
    expect(api.sent('PUT', '/api/time-entries/A').at(-1)?.body).toEqual({ tagIds: ['alpha', 'beta'] })
    expect(runningId).toBeNull()
  })

})
