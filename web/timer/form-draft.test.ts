import { describe, expect, it } from 'vitest'
import { editedValues, marksAfterSave, type EditMarks, type FormValues } from './form-draft'

const form: FormValues = { description: 'Report', projectId: 'p1', tagIds: ['t1', 't2'], billable: false }

describe('editedValues', () => {
  it.each<[string, EditMarks, Partial<FormValues>]>([
    ['nothing edited: nothing to send, whatever the form holds', {}, {}],
    ['the tags edited', { tagIds: 3 }, { tagIds: ['t1', 't2'] }],
    ['the project and the flag edited', { projectId: 1, billable: 2 }, { projectId: 'p1', billable: false }],
  ])('%s', (_, marks, sent) => {
    expect(editedValues(form, marks)).toEqual(sent)
  })
})

describe('marksAfterSave', () => {
  it.each<[string, EditMarks, EditMarks, EditMarks]>([
    ['a saved field is no longer unsaved', { description: 4 }, { description: 4 }, {}],
    ['a field typed again while the save was under way stays unsaved', { description: 5 }, { description: 4 }, { description: 5 }],
    ['a field the save did not carry stays unsaved', { description: 4, tagIds: 6 }, { description: 4 }, { tagIds: 6 }],
  ])('%s', (_, marks, saved, left) => {
    expect(marksAfterSave(marks, saved)).toEqual(left)
  })
})
