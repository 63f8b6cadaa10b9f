// An earlier version's kept edits become the entries' drafts, marked not saved, and leave the old storage.
import { beforeEach, expect, it } from 'vitest'
import { draftFailure } from '../core/edit-draft'
import { entryDrafts, type EntryFields } from '../core/entry-drafts'
import type { User } from '../core/session-types'
import { resetAllState, useState } from '../core/state'
import { restoreKeptEdits } from './restore-kept-edits'

const oldKey = (kind: string, id: string) => `larkwheel-unsaved-edits:u1:${kind}:${id}`
const stored: EntryFields = { description: 'as stored', projectId: null, tagIds: ['alpha'], billable: true, startTime: '2026-03-07T10:00:00.000Z', endTime: null }

beforeEach(() => {
  localStorage.clear()
  resetAllState()
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'u1', email: 'u1@example.test', isAdmin: false }
})

it.each([
  { kind: 'form', changes: { description: 'typed in the bar', tagIds: ['beta'] }, shown: { description: 'typed in the bar', tagIds: ['alpha', 'beta'] } },
  { kind: 'row', changes: { billable: false, startTime: '2026-03-07T09:00:00.000Z' }, shown: { billable: false, startTime: '2026-03-07T09:00:00.000Z' } },
])('a kept $kind edit becomes the entry draft, not saved, and leaves the old storage', ({ kind, changes, shown }) => {
  localStorage.setItem(oldKey(kind, 'E1'), JSON.stringify({ format: 1, kind, entryId: 'E1', changes, reason: 'Service unavailable' }))
  restoreKeptEdits()
  expect(entryDrafts.values('E1', stored)).toMatchObject(shown)
  expect(draftFailure(entryDrafts.draft('E1'))).toEqual({ reason: 'Service unavailable' })
  expect(localStorage.getItem(oldKey(kind, 'E1'))).toBeNull()
})

it('leaves an edit made since in this version as it is', () => {
  entryDrafts.edit('E1', stored, 'description', 'typed since')
  localStorage.setItem(oldKey('row', 'E1'), JSON.stringify({ format: 1, kind: 'row', entryId: 'E1', changes: { description: 'older' }, reason: null }))
  restoreKeptEdits()
  expect(entryDrafts.values('E1', stored).description).toBe('typed since')
})
