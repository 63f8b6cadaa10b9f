import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import type { IntegrationSettingsField } from '@/core/integration-types'
import IntegrationSettingsForm from './IntegrationSettingsForm.vue'

const fields: IntegrationSettingsField[] = [
  { key: 'url', label: 'Address', type: 'url', required: true, placeholder: 'https://…', hint: 'Where it lives' },
  { key: 'apiKey', label: 'Key', type: 'password', required: true },
  { key: 'userId', label: 'User', type: 'number' },
  { key: 'comment', label: 'Comment', type: 'markdown' },
]

function render(settings: Record<string, string>, storedSecrets: string[] = []) {
  return mount(IntegrationSettingsForm, { props: { fields, modelValue: settings, storedSecrets } })
}

describe('IntegrationSettingsForm', () => {
  it('draws one input per field by type, in order, with required marks and hints', () => {
    const wrapper = render({ url: 'https://t.example' })
    expect(wrapper.findAll('label').map((l) => l.text())).toEqual(['Address *', 'Key *', 'User', 'Comment'])
    expect(wrapper.findAll('input').map((i) => i.attributes('type'))).toEqual(['url', 'password', 'number', 'text'])
    expect(wrapper.findAll('input').map((i) => i.element.value)).toEqual(['https://t.example', '', '', ''])
    expect(wrapper.text()).toContain('Where it lives')
  })

  it.each([
    [0, 'https://u.example', { url: 'https://u.example', comment: 'x' }],
    [2, '7', { url: 'https://t.example', comment: 'x', userId: '7' }],
  ])('reports an edit of input %i as a new settings record', async (index, typed, expected) => {
    const wrapper = render({ url: 'https://t.example', comment: 'x' })
    await wrapper.findAll('input')[index]!.setValue(typed)
    expect(wrapper.emitted('update:modelValue')).toEqual([[expected]])
  })

  it.each([
    [['apiKey'], true],
    [[], false],
  ])('shows a stored secret (%j) as set without its value', (stored, shownAsSet) => {
    const wrapper = render({}, stored)
    const key = wrapper.find('input[type="password"]')
    expect((key.element as HTMLInputElement).value).toBe('')
    expect(key.attributes('placeholder')?.includes('stored') ?? false).toBe(shownAsSet)
    expect(wrapper.text().includes('A value is stored. Leave empty to keep it.')).toBe(shownAsSet)
  })
})
