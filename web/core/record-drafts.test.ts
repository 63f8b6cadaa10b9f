// Drafts kept from the first keystroke: a reload brings them back to their user, another window's save is
// followed unless the user typed here since, and storage that refuses leaves the draft in memory.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createDraftStore } from './record-drafts'
import type { User } from './session-types'
import { resetAllState, useState } from './state'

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
  localStorage.clear()
  reload()
  store = createDraftStore<Values>({ kind: 'test-entry', checks })
})
afterEach(() => vi.restoreAllMocks())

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
    expect(Object.values(store.draft('1'))[0]).toMatchObject({ failure: null })
  })

  it.each([
    { case: 'writing', method: 'setItem' as const },
    { case: 'reading', method: 'getItem' as const },
  ])('stays in memory when storage refuses $case', ({ method }) => {
    vi.spyOn(Storage.prototype, method).mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError')
    })
    store.edit('1', record, 'description', 'in memory')
    expect(store.values('1', record).description).toBe('in memory')
  })
})

describe('another window', () => {
  function otherWindowWrites(id: string, value: string | null): void {
    const key = `larkwheel-draft:u1:test-entry:${id}`
    const oldValue = localStorage.getItem(key)
    if (value === null) localStorage.removeItem(key)
    else localStorage.setItem(key, value)
    window.dispatchEvent(new StorageEvent('storage', { key, oldValue, newValue: value, storageArea: localStorage }))
  }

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

  it('that changed a restored draft is followed here', () => {
    store.edit('1', record, 'description', 'X')
    reload()
    const theirs = store.draft('1')
    store.edit('9', record, 'description', 'unrelated')
    otherWindowWrites('1', JSON.stringify({ format: 1, fields: { ...theirs, description: { value: 'Y', base: 'base', mark: 1 } } }))
    expect(store.values('1', record).description).toBe('Y')
  })

  it('does not take away what the user typed here since', () => {
    store.edit('1', record, 'description', 'typed here')
    otherWindowWrites('1', null)
    expect(store.values('1', record).description).toBe('typed here')
  })
})
