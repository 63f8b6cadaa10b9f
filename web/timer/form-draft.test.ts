import { describe, expect, it } from 'vitest'
import { changedFields, followEntry, type FormValues } from './form-draft'

const shown: FormValues = { description: 'Report', projectId: 'p1', tagIds: ['t1', 't2'], billable: true }

describe('changedFields', () => {
  it.each<[string, Partial<FormValues>, Partial<FormValues>]>([
    ['nothing changed', {}, {}],
    ['the same tags in another order', { tagIds: ['t2', 't1'] }, {}],
    ['a tag removed', { tagIds: ['t2'] }, { tagIds: ['t2'] }],
    ['the project cleared and the flag flipped', { projectId: null, billable: false }, { projectId: null, billable: false }],
  ])('%s', (_, edit, changes) => {
    expect(changedFields({ ...shown, ...edit }, shown)).toEqual(changes)
  })
})

describe('followEntry', () => {
  it('keeps what the user changed and takes the rest from the entry as it is now', () => {
    const form = { ...shown, tagIds: ['t3'] }
    const next = { ...shown, description: 'Renamed elsewhere', tagIds: ['t1'] }
    expect(followEntry(form, shown, next)).toEqual({ ...next, tagIds: ['t3'] })
  })
})
