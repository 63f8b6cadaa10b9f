import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import type { CustomFieldMappings } from '@/core/integration-types'
import { customFieldBody, customFieldEntries, fieldRules, readCustomFieldCopy, readFieldId, tagChoice, type FieldListState } from './custom-fields'
import FieldChoice from './FieldChoice.vue'

const list: FieldListState = {
  available: true,
  fields: [
    { id: 3, name: 'Overtime', format: 'bool' },
    { id: 4, name: 'Work type', format: 'list', possibleValues: ['Regular', 'Travel'] },
    { id: 5, name: 'Note' },
  ],
}
const hidden: FieldListState = { available: false, fields: [] }

describe('fieldRules', () => {
  it.each<[string, FieldListState, number | null, string | null, { stale: boolean; yesNo: boolean; showTypeChoice: boolean; values: string[] }]>([
    ['no field', list, null, null, { stale: false, yesNo: false, showTypeChoice: false, values: [] }],
    ['a yes/no field', list, 3, null, { stale: false, yesNo: true, showTypeChoice: false, values: ['1', '0'] }],
    ['a list field', list, 4, null, { stale: false, yesNo: false, showTypeChoice: false, values: ['Regular', 'Travel'] }],
    ['a known field without format', list, 5, null, { stale: false, yesNo: false, showTypeChoice: true, values: [] }],
    ['a known field without format typed yes/no', list, 5, 'bool', { stale: false, yesNo: true, showTypeChoice: true, values: ['1', '0'] }],
    ['a field the tracker no longer has', list, 77, 'bool', { stale: true, yesNo: true, showTypeChoice: false, values: ['1', '0'] }],
    ['a typed id while the list is hidden', hidden, 77, null, { stale: false, yesNo: false, showTypeChoice: true, values: [] }],
    ['a typed id typed yes/no while the list is hidden', hidden, 77, 'bool', { stale: false, yesNo: true, showTypeChoice: true, values: ['1', '0'] }],
  ])('%s', (_name, fields, fieldId, format, expected) => {
    const rules = fieldRules(fields, fieldId, format)
    expect({ stale: rules.stale, yesNo: rules.yesNo, showTypeChoice: rules.showTypeChoice, values: rules.valueOptions.map((o) => o.value) }).toEqual(expected)
  })

  it.each([
    ['', null],
    ['  ', null],
    ['12', 12],
    ['0', null],
    ['-3', null],
    ['1.5', null],
  ])('reads the typed field id %j as %j', (text, id) => {
    expect(readFieldId(text)).toBe(id)
  })

  it('sets a yes/no field to Yes at once and any other field to an empty value, without type', () => {
    expect(tagChoice(list, 3, null)).toEqual({ fieldId: 3, value: '1', format: null })
    expect(tagChoice(list, 4, null)).toEqual({ fieldId: 4, value: '', format: null })
    expect(tagChoice(hidden, 8, 'bool')).toEqual({ fieldId: 8, value: '1', format: 'bool' })
  })
})

describe('custom-field body', () => {
  const stored: CustomFieldMappings = {
    tags: [
      { tagId: 'design', fieldId: 3, value: '1', format: 'bool' },
      { tagId: 'elsewhere', fieldId: 4, value: 'Travel' },
      { tagId: 'travel', fieldId: 4, value: 'Travel' },
    ],
    billable: { fieldId: 5, trueValue: 'yes' },
  }

  it('round-trips a stored map, with the rows of tags of other workspaces', () => {
    const copy = readCustomFieldCopy(stored)
    expect(copy.billable).toEqual({ fieldId: 5, trueValue: 'yes', falseValue: '', format: null })
    expect(customFieldBody(copy)).toEqual(stored)
  })

  it.each<[string, Parameters<typeof customFieldBody>[0]['billable'], CustomFieldMappings['billable']]>([
    ['no field', { fieldId: null, trueValue: 'x', falseValue: '', format: null }, undefined],
    ['a field without values', { fieldId: 3, trueValue: '', falseValue: '', format: 'bool' }, undefined],
    ['only the not-billable value', { fieldId: 3, trueValue: '', falseValue: '0', format: null }, { fieldId: 3, falseValue: '0' }],
    ['both values and a type', { fieldId: 9, trueValue: '1', falseValue: '0', format: 'bool' }, { fieldId: 9, trueValue: '1', falseValue: '0', format: 'bool' }],
  ])('billable with %s', (_name, billable, sent) => {
    expect(customFieldBody({ tags: {}, billable }).billable).toEqual(sent)
  })

  it.each<[string, string, unknown, boolean]>([
    ['billable without a field', 'billable', { fieldId: null, trueValue: '', falseValue: '', format: null }, false],
    ['billable with a field and no value', 'billable', { fieldId: 3, trueValue: '', falseValue: '', format: 'bool' }, true],
    ['billable with one value', 'billable', { fieldId: 3, trueValue: '', falseValue: '0', format: null }, false],
    ['a tag row with a field and no value', 'tag:design', { fieldId: 4, value: '', format: null }, true],
    ['a tag row with its value', 'tag:design', { fieldId: 4, value: 'Travel', format: null }, false],
    ['a tag row without a field', 'tag:design', { fieldId: null, value: '', format: null }, false],
    ['a removed tag row', 'tag:design', undefined, false],
  ])('counts %s (%s) as unfinished: %s', (_name, key, value, unfinished) => {
    expect(customFieldEntries.unfinished!(key, value)).toBe(unfinished)
  })

  it('drops incomplete tag rows', () => {
    const body = customFieldBody(
      {
        tags: {
          empty: { fieldId: 4, value: '', format: null },
          design: { fieldId: null, value: '1', format: null },
          travel: { fieldId: 4, value: 'Regular', format: null },
        },
        billable: { fieldId: null, trueValue: '', falseValue: '', format: null },
      },
    )
    expect(body).toEqual({ tags: [{ tagId: 'travel', fieldId: 4, value: 'Regular' }] })
  })
})

describe('FieldChoice', () => {
  it('shows a field the tracker no longer has as a warning whose "Clear" drops the choice', async () => {
    const wrapper = mount(FieldChoice, { props: { list, rules: fieldRules(list, 77, null), fieldId: 77, format: null, label: 'design' } })
    expect(wrapper.text()).toContain('Field #77 no longer exists')
    await wrapper.get('button').trigger('click')
    expect(wrapper.emitted('field')).toEqual([[null]])
  })

  it('asks for the id by number when the list is hidden', async () => {
    const wrapper = mount(FieldChoice, { props: { list: hidden, rules: fieldRules(hidden, null, null), fieldId: null, format: null, label: 'design' } })
    await wrapper.get('input[placeholder="Field ID"]').setValue('12')
    expect(wrapper.emitted('field')).toEqual([[12]])
  })
})
