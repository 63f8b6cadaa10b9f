// Drafts kept from the first keystroke: a reload brings them back to their user, marked not saved; another
// window's newer edits are followed and never written back; storage that refuses leaves the draft in memory.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { draftFailure } from './edit-draft'
import { createDraftStore } from './record-drafts'
import { recordKey, writeInLine } from './save-line'
import type { User } from './session-types'
import { resetAllState, useState } from './state'
import { breakStorage } from './testing/broken-storage'
import { apiError, deferred } from './testing/fake-api'
import { clearUserCaches } from './user-caches'

interface Values {
  description: string
  tagIds: string[]
}
const checks = { description: (v: unknown) => typeof v === 'string', tagIds: (v: unknown) => Array.isArray(v) }
const record: Values = { description: 'base', tagIds: ['alpha'] }

function signIn(id: string): void {
  useState<User | null>('auth-user', () => null).value = { id, name: id, email: `${id}@example.test`, isAdmin: false }
}

/** A fresh page over the same storage: a new window state, the same user signed in. */
function reload(user = 'u1') {
  resetAllState()
  signIn(user)
}

let store: ReturnType<typeof createDraftStore<Values>>
beforeEach(() => {
  reload()
  store = createDraftStore<Values>({ kind: 'test-entry', checks })
})

const storedKey = (id: string) => `larkwheel-draft:u1:test-entry:${id}`

describe('a kept draft', () => {
  it('is back after a reload from the first keystroke, for its user only', () => {
    store.edit('1', record, 'description', 'typed, never sent')
    reload()
    expect(store.values('1', record).description).toBe('typed, never sent')
    reload('u2')
    expect(store.values('1', record).description).toBe('base')
  })

  it('is dropped from storage once a save stores it', async () => {
    store.edit('1', record, 'description', 'stored')
    await store.save('1', () => record, async () => 'ok')
    reload()
    expect(store.draft('1')).toEqual({})
  })

  it('keeps an edit the save leaves out unfinished, and settles the others it carried', async () => {
    store.edit('1', record, 'description', 'half typed')
    store.edit('1', record, 'tagIds', ['alpha', 'beta'])
    const sent: unknown[] = []
    await store.save('1', () => record, async (changes) => sent.push(changes), (field, value) => field === 'description' && value === 'half typed')
    expect(sent).toEqual([{ description: 'half typed', tagIds: ['alpha', 'beta'] }])
    expect(Object.keys(store.draft('1'))).toEqual(['description'])
    expect(store.values('1', record)).toEqual({ description: 'half typed', tagIds: ['alpha'] })
  })

  it('stays marked after a failed save, across a reload', async () => {
    store.edit('1', record, 'description', 'refused')
    await expect(store.save('1', () => record, () => Promise.reject(new Error('down')))).rejects.toThrow('down')
    reload()
    expect(store.values('1', record).description).toBe('refused')
    expect(draftFailure(store.draft('1'))).toEqual({ reason: null })
  })

  // Typed here and never sent, then the window goes on, or a new page or sign-in takes the draft back.
  it.each([
    { case: 'the same page', then: () => undefined, marked: null },
    { case: 'a reload', then: () => reload(), marked: { reason: null } },
    { case: 'a sign-out and a new sign-in', then: () => (clearUserCaches(), signIn('u1')), marked: { reason: null } },
  ])('an edit never sent shows not saved after $case', ({ then, marked }) => {
    store.edit('1', record, 'description', 'typed')
    then()
    expect(store.values('1', record).description).toBe('typed')
    expect(draftFailure(store.draft('1'))).toEqual(marked)
  })

  it.each([
    { case: 'stored: gone from it', answer: 'stored', after: { description: 'base', failure: null } },
    { case: 'refused: marked with the reason', answer: 'refused', after: { description: 'sent', failure: { reason: 'Service unavailable' } } },
  ])('a save under way at a sign-out settles its user\'s kept draft, $case', async ({ answer, after }) => {
    store.edit('1', record, 'description', 'sent')
    let settle!: (stored: boolean) => void
    const saving = store
      .save('1', () => record, () => new Promise((resolve, reject) => (settle = (stored) => (stored ? resolve('ok') : reject(apiError(503, 'Service unavailable'))))))
      .catch(() => null)
    await Promise.resolve()
    clearUserCaches()
    useState<User | null>('auth-user', () => null).value = null
    settle(answer === 'stored')
    await saving
    signIn('u1')
    expect({ description: store.values('1', record).description, failure: draftFailure(store.draft('1')) }).toEqual(after)
  })

  it('a save asked for by one user that leaves once another signed in sends nothing of theirs', async () => {
    store.edit('1', record, 'description', 'by u1')
    const inFlight = deferred<void>()
    void writeInLine(recordKey('test-entry', '1'), () => inFlight.promise)
    const sent: unknown[] = []
    const saving = store.save('1', () => record, async (changes) => sent.push(changes))
    clearUserCaches()
    signIn('u2')
    store.edit('1', record, 'description', 'by u2')
    inFlight.resolve()
    expect(await saving).toBeNull()
    expect(sent).toEqual([])
    expect(store.values('1', record).description).toBe('by u2')
  })

  it.each([
    { case: 'writing', methods: ['setItem', 'removeItem'] as const },
    { case: 'reading', methods: ['getItem', 'key'] as const },
    { case: 'anything', methods: ['getItem', 'setItem', 'removeItem', 'key'] as const },
  ])('stays in memory, and saves, when storage refuses $case', async ({ methods }) => {
    breakStorage(methods, () => new DOMException('full', 'QuotaExceededError'))
    store.edit('1', record, 'description', 'in memory')
    expect(store.values('1', record).description).toBe('in memory')
    expect(store.keptIds()).toEqual(['1'])
    const sent: unknown[] = []
    await store.save('1', () => record, async (changes) => sent.push(changes))
    expect(sent).toEqual([{ description: 'in memory' }])
    expect(store.draft('1')).toEqual({})
  })

  // A stored draft this format did not write, or of an edit the field cannot hold.
  it.each([
    { case: 'another format', stored: { format: 3, fields: { description: { value: 'x', base: 'base', mark: 'w.1', at: 1 } } } },
    { case: 'no format', stored: { fields: { description: { value: 'x', base: 'base', mark: 'w.1', at: 1 } } } },
    { case: 'a list edit of the text', stored: { format: 2, fields: { description: { added: ['x'], removed: [], mark: 'w.1', at: 1 } } } },
    { case: 'a value edit of the list', stored: { format: 2, fields: { tagIds: { value: ['x'], base: [], mark: 'w.1', at: 1 } } } },
    { case: 'a number', stored: 7 },
  ])('is not taken as an edit when of $case', ({ stored }) => {
    localStorage.setItem(storedKey('1'), JSON.stringify(stored))
    expect(store.draft('1')).toEqual({})
    expect(store.values('1', record)).toEqual(record)
  })

  it('of the format before is taken, not saved', () => {
    localStorage.setItem(storedKey('1'), JSON.stringify({ format: 1, fields: { description: { value: 'kept', base: 'base', mark: 1700000000000 } } }))
    expect(store.values('1', record).description).toBe('kept')
    expect(draftFailure(store.draft('1'))).toEqual({ reason: null })
  })
})

describe('another window', () => {
  /** The other window's write of the draft of `id` (null: it dropped it), as its storage event tells this one. */
  function otherWindowWrites(id: string, value: string | null, oldValue = localStorage.getItem(storedKey(id))): void {
    const key = storedKey(id)
    if (value === null) localStorage.removeItem(key)
    else localStorage.setItem(key, value)
    window.dispatchEvent(new StorageEvent('storage', { key, oldValue, newValue: value, storageArea: localStorage }))
  }
  const theirs = (description: string, at: number) => JSON.stringify({ format: 2, fields: { description: { value: description, base: 'base', mark: `other.${at}`, at } } })

  it.each([
    { case: 'shown here', failHere: false },
    { case: 'whose save failed here', failHere: true },
  ])('that stored a restored draft $case drops it here', async ({ failHere }) => {
    store.edit('1', record, 'description', 'X')
    reload()
    expect(store.values('1', record).description).toBe('X')
    if (failHere) await store.save('1', () => record, () => Promise.reject(new Error('down'))).catch(() => undefined)
    otherWindowWrites('1', null)
    expect(store.values('1', record).description).toBe('base')
  })

  it.each([
    { case: 'newer: taken, not saved here', at: () => Date.now() + 60_000, shown: 'theirs', marked: { reason: null } },
    { case: 'older: not taken', at: () => 1, shown: 'typed here', marked: null },
  ])('an edit of it $case, and never written back', ({ at, shown, marked }) => {
    store.edit('1', record, 'description', 'typed here')
    const written = theirs('theirs', at())
    otherWindowWrites('1', written)
    expect(store.values('1', record).description).toBe(shown)
    expect(draftFailure(store.draft('1'))).toEqual(marked)
    expect(localStorage.getItem(storedKey('1'))).toBe(written)
  })

  it('that drops its older edit takes away nothing typed here since', () => {
    const older = theirs('older', 1)
    otherWindowWrites('1', older)
    store.edit('1', record, 'description', 'typed here')
    otherWindowWrites('1', null, older)
    expect(store.values('1', record).description).toBe('typed here')
  })
})

describe('two windows typing into one field', () => {
  interface Page {
    store: ReturnType<typeof createDraftStore<Values>>
    hear: (event: StorageEvent) => void
  }
  let actor: Page | null = null
  const pages: Page[] = []
  const heard: { to: Page; event: StorageEvent }[] = []

  /** A window of the same profile: its own modules and state, the shared storage, u1 signed in. */
  async function openPage(): Promise<Page> {
    vi.resetModules()
    const drafts = await import('./record-drafts')
    const state = await import('./state')
    state.useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'u1', email: 'u1@example.test', isAdmin: false }
    const listeners: EventListener[] = []
    const addEventListener = window.addEventListener
    window.addEventListener = ((type: string, listener: EventListener) => void (type === 'storage' && listeners.push(listener))) as typeof addEventListener
    try {
      const page: Page = { store: drafts.createDraftStore<Values>({ kind: 'test-entry', checks }), hear: (event) => listeners.forEach((listener) => listener(event)) }
      pages.push(page)
      return page
    } finally {
      window.addEventListener = addEventListener
    }
  }

  // Storage tells every other window of each write, as a browser does.
  beforeEach(() => {
    pages.length = 0
    heard.length = 0
    const real = localStorage
    const write = (key: string, newValue: string | null) => {
      const oldValue = real.getItem(key)
      if (newValue === null) real.removeItem(key)
      else real.setItem(key, newValue)
      for (const page of pages) if (page !== actor) heard.push({ to: page, event: new StorageEvent('storage', { key, oldValue, newValue }) })
    }
    vi.stubGlobal('localStorage', {
      getItem: (key: string) => real.getItem(key),
      setItem: write,
      removeItem: (key: string) => write(key, null),
      key: (index: number) => real.key(index),
      get length() {
        return real.length
      },
    })
    vi.useFakeTimers({ toFake: ['Date'] })
  })
  afterEach(() => vi.useRealTimers())

  /** Delivers the events due, and those they cause, up to `limit`; answers how many were delivered. */
  function deliver(limit = 500): number {
    let delivered = 0
    for (let next = heard.shift(); next && delivered < limit; next = heard.shift(), delivered += 1) {
      actor = next.to
      next.to.hear(next.event)
    }
    return delivered
  }

  it('hear one event per keystroke of the other, never an echo, and both end on the newest text', async () => {
    const [a, b] = [await openPage(), await openPage()]
    let delivered = 0
    for (let i = 1; i <= 20; i += 1) {
      for (const [page, name] of [[a, 'A'], [b, 'B']] as const) {
        vi.setSystemTime(Date.now() + 10)
        actor = page
        page.store.edit('1', record, 'description', `${name}${i}`)
        delivered += deliver()
      }
    }
    expect(delivered).toBe(40)
    expect([a.store.values('1', record).description, b.store.values('1', record).description]).toEqual(['B20', 'B20'])
    expect(JSON.parse(localStorage.getItem(storedKey('1'))!).fields.description.value).toBe('B20')
  })
})
