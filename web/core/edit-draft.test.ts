// The draft of the user's edits over a record: values, the request, marks settled only by what was sent.
import { describe, expect, it } from 'vitest'
import { afterFailed, afterStored, draftChanges, draftFailure, draftMarks, draftValues, parseDraft, withEdit, withoutIds, type EditDraft } from './edit-draft'

interface Entry {
  description: string
  billable: boolean
  tagIds: string[]
}
const record: Entry = { description: 'base', billable: true, tagIds: ['alpha'] }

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
  }
  it.each([
    { case: 'an unknown field', stored: { color: { value: 'red', base: 'blue', mark: 1 } } },
    { case: 'a value of the wrong type', stored: { billable: { value: 'yes', base: true, mark: 1 } } },
    { case: 'no mark', stored: { description: { value: 'x', base: '' } } },
    { case: 'ids that are not strings', stored: { tagIds: { added: [1], removed: [], mark: 1 } } },
    { case: 'not an object', stored: 'description' },
  ])('is refused with $case', ({ stored }) => {
    expect(parseDraft<Entry>(stored, checks)).toBeNull()
  })

  it('comes back as written', () => {
    const draft = withEdit(withEdit<Entry, 'tagIds'>({}, record, 'tagIds', ['beta']), record, 'description', 'x')
    expect(parseDraft<Entry>(JSON.parse(JSON.stringify(draft)), checks)).toEqual(draft)
  })
})
