// The draft of the user's edits over a record: values, the request, marks settled only by what was sent.
import { describe, expect, it, vi } from 'vitest'
import { afterFailed, afterStored, draftChanges, draftFailure, draftMarks, draftValues, parseDraft, withEdit, withOtherWindow, withoutIds, type EditDraft, type FieldEdit } from './edit-draft'
import { resetAllState } from './state'

interface Entry {
  description: string
  billable: boolean
  tagIds: string[]
  /** A field whose value is an object (a map of choices). */
  rates: Record<string, number>
}
const record: Entry = { description: 'base', billable: true, tagIds: ['alpha'], rates: { p1: 10 } }

describe('a list field', () => {
  it.each([
    { case: 'a tag added, then the record loses another elsewhere', chosen: ['alpha', 'beta'], later: [], shown: ['beta'] },
    { case: 'a tag removed, then another is added elsewhere', chosen: [], later: ['alpha', 'gamma'], shown: ['gamma'] },
    { case: 'a tag added that another device also added', chosen: ['alpha', 'beta'], later: ['alpha', 'beta'], shown: ['alpha', 'beta'] },
    { case: 'a tag removed that another device also removed', chosen: [], later: [], shown: [] },
  ])('$case', ({ chosen, later, shown }) => {
    const draft = withEdit<Entry, 'tagIds'>({}, record, 'tagIds', chosen)
    const now = { ...record, tagIds: later }
    expect(draftValues(draft, now).tagIds).toEqual(shown)
    expect(draftChanges(draft, now)).toEqual({ tagIds: shown })
  })

  it('keeps the user\'s undo of their own choice, which holds once the save of the choice lands first', () => {
    const ticked = withEdit<Entry, 'tagIds'>({}, record, 'tagIds', ['alpha', 'beta'])
    const unticked = withEdit(ticked, record, 'tagIds', ['alpha'])
    expect(draftValues(unticked, record).tagIds).toEqual(['alpha'])
    expect(draftChanges(unticked, { ...record, tagIds: ['alpha', 'beta'] })).toEqual({ tagIds: ['alpha'] })
  })

  it.each([
    { case: 'a tag the user added is deleted elsewhere: their other choice stays, marked', chosen: ['alpha', 'beta', 'gamma'], gone: ['beta'], shown: ['alpha', 'gamma'] },
    { case: 'a tag the user removed is deleted elsewhere: their other removal stays', chosen: ['gamma'], gone: ['alpha'], shown: ['gamma'] },
    { case: 'the only tag the user added is deleted elsewhere: no edit left', chosen: ['alpha', 'beta'], gone: ['beta'], shown: null },
  ])('$case', ({ chosen, gone, shown }) => {
    const typed = withEdit<Entry, 'tagIds'>({}, record, 'tagIds', chosen)
    const draft = afterFailed(typed, draftMarks(typed), 'refused')
    const left = withoutIds(draft, 'tagIds', gone)
    if (shown === null) return expect(left).toEqual({})
    expect(draftValues(left, { ...record, tagIds: record.tagIds.filter((id) => !gone.includes(id)) }).tagIds).toEqual(shown)
    expect(draftFailure(left)).toEqual({ reason: 'refused' })
  })

  it('never shares the array the user chose', () => {
    const chosen = ['alpha', 'beta']
    const draft = withEdit<Entry, 'tagIds'>({}, record, 'tagIds', chosen)
    chosen.push('gamma')
    expect(draftValues(draft, record).tagIds).toEqual(['alpha', 'beta'])
  })

  it.each([
    { case: 'the list as it stands, over no edit', before: [] as string[][], chosen: ['alpha'], left: undefined },
    { case: 'the list as it stands, over an earlier choice', before: [['alpha', 'beta']], chosen: ['alpha', 'beta'], left: { added: ['beta'], removed: [] } },
  ])('a choice that changes nothing is no new edit: $case', ({ before, chosen, left }) => {
    const earlier = before.reduce<EditDraft<Entry>>((draft, tags) => withEdit(draft, record, 'tagIds', tags), {})
    const after = withEdit(earlier, record, 'tagIds', chosen)
    expect(after).toBe(earlier)
    expect(after.tagIds).toEqual(left && expect.objectContaining(left))
  })
})

describe('an object value', () => {
  it('is copied in and out: the draft never shares it with the record, the user\'s choice or the values shown', () => {
    const chosen = { p1: 20 }
    const shared = { ...record, rates: { p1: 10 } }
    const draft = withEdit<Entry, 'rates'>({}, shared, 'rates', chosen)
    chosen.p1 = 30
    shared.rates.p1 = 40
    draftValues(draft, record).rates.p1 = 50
    expect(draftValues(draft, record).rates).toEqual({ p1: 20 })
    expect(draft.rates).toMatchObject({ base: { p1: 10 } })
  })
})

describe('settling', () => {
  it('keeps an edit made while its save was under way', () => {
    const typed = withEdit<Entry, 'description'>({}, record, 'description', 'base A')
    const sent = draftMarks(typed)
    const typedOn = withEdit(typed, record, 'description', 'base A B')
    const left = afterStored(typedOn, sent)
    expect(draftChanges(left, record)).toEqual({ description: 'base A B' })
  })

  it('an earlier success leaves a later failure marked', () => {
    let draft: EditDraft<Entry> = withEdit<Entry, 'description'>({}, record, 'description', 'text')
    const textSave = draftMarks(draft)
    draft = withEdit(draft, record, 'billable', false)
    const billableSave = draftMarks(draft)
    draft = afterFailed(draft, billableSave, 'Service unavailable')
    draft = afterStored(draft, textSave)
    expect(draftChanges(draft, record)).toEqual({ billable: false })
    expect(draftFailure(draft)).toEqual({ reason: 'Service unavailable' })
  })

  it('a failure marks only what that request carried', () => {
    let draft: EditDraft<Entry> = withEdit<Entry, 'description'>({}, record, 'description', 'text')
    const sent = draftMarks(draft)
    draft = withEdit(draft, record, 'description', 'text typed on')
    expect(draftFailure(afterFailed(draft, sent, 'refused'))).toBeNull()
  })
})

describe('a stored draft', () => {
  const checks = {
    description: (v: unknown) => typeof v === 'string',
    billable: (v: unknown) => typeof v === 'boolean',
    tagIds: (v: unknown) => Array.isArray(v),
    rates: (v: unknown) => typeof v === 'object' && v !== null && !Array.isArray(v),
  }
  const stamp = { mark: 'w.1', at: 1 }
  it.each([
    { case: 'an unknown field', stored: { color: { value: 'red', base: 'blue', ...stamp } } },
    { case: 'a value of the wrong type', stored: { billable: { value: 'yes', base: true, ...stamp } } },
    { case: 'no mark', stored: { description: { value: 'x', base: '', at: 1 } } },
    { case: 'a mark of another format (a number)', stored: { description: { value: 'x', base: '', mark: 1, at: 1 } } },
    { case: 'no time', stored: { description: { value: 'x', base: '', mark: 'w.1' } } },
    { case: 'ids that are not strings', stored: { tagIds: { added: [1], removed: [], ...stamp } } },
    { case: 'a list edit of a value field', stored: { description: { added: ['x'], removed: [], ...stamp } } },
    { case: 'a value edit of a list field', stored: { tagIds: { value: ['x'], base: [], ...stamp } } },
    { case: 'not an object', stored: 'description' },
  ])('is refused with $case', ({ stored }) => {
    expect(parseDraft<Entry>(stored, checks)).toBeNull()
  })

  it('comes back as written', () => {
    const draft = withEdit(withEdit(withEdit<Entry, 'tagIds'>({}, record, 'tagIds', ['beta']), record, 'description', 'x'), record, 'rates', { p1: 5 })
    expect(parseDraft<Entry>(JSON.parse(JSON.stringify(draft)), checks)).toEqual(draft)
  })
})

describe('edits of other windows', () => {
  const edit = (value: string, mark: string, at: number, failure?: string | null): FieldEdit => ({ value, base: 'base', mark, at, ...(failure === undefined ? {} : { failure }) })
  const ours = edit('ours', 'a.1', 20)
  // What another window wrote over what storage held before (their copy of the draft, then ours).
  it.each([
    { case: 'their newer edit is taken', theirs: { description: edit('theirs', 'b.1', 30) }, before: {}, left: 'theirs' },
    { case: 'their older edit is not', theirs: { description: edit('theirs', 'b.1', 10) }, before: {}, left: 'ours' },
    { case: 'at the same time, the greater mark wins in every window', theirs: { description: edit('theirs', 'b.1', 20) }, before: {}, left: 'theirs' },
    { case: 'our very edit, marked failed there, carries the failure', theirs: { description: edit('ours', 'a.1', 20, 'refused') }, before: {}, left: 'ours', failure: 'refused' },
    { case: 'our very edit, dropped there (stored), leaves', theirs: {}, before: { description: ours }, left: undefined },
    { case: 'an older edit dropped there leaves ours, which they never saw', theirs: {}, before: { description: edit('older', 'b.1', 10) }, left: 'ours' },
  ])('$case', ({ theirs, before, left, failure }) => {
    const next = withOtherWindow<Entry>({ description: ours }, theirs, before)
    expect(draftValues(next, record).description).toBe(left ?? 'base')
    if (failure) expect(draftFailure(next)).toEqual({ reason: failure })
  })

  it('nothing newer there leaves our draft as it is: nothing to show again, nothing to write', () => {
    const draft: EditDraft<Entry> = { description: ours }
    expect(withOtherWindow(draft, { description: edit('theirs', 'b.1', 10) }, {})).toBe(draft)
  })
})

describe('marks', () => {
  it('of two windows at the same instant differ: a save in one never settles the other\'s edit', async () => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(2026, 2, 7, 12))
    // Each window: its own page, its own modules.
    vi.resetModules()
    const windowA = (await import('./edit-draft')).withEdit<Entry, 'description'>({}, record, 'description', 'typed in A')
    vi.resetModules()
    const windowB = (await import('./edit-draft')).withEdit<Entry, 'description'>({}, record, 'description', 'typed in B')
    vi.useRealTimers()
    expect(windowA.description!.mark).not.toBe(windowB.description!.mark)
    expect(afterStored(windowB, draftMarks(windowA))).toEqual(windowB)
  })

  it('of an earlier session of the window (a reload, a new sign-in) show its edits not saved', () => {
    const typed = withEdit<Entry, 'description'>({}, record, 'description', 'typed')
    expect(draftFailure(typed)).toBeNull()
    resetAllState()
    expect(draftFailure(typed)).toEqual({ reason: null })
  })
})
