import { mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import { entryAt } from '../testing/entries'
import EntryRowFields from './EntryRowFields.vue'

const stubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } }

it('keeps the text being typed through a reload with the same values, and takes a changed one', async () => {
  const entry = entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Review' })
  const wrapper = mount(EntryRowFields, { props: { entry }, global: { stubs } })
  const input = wrapper.get<HTMLInputElement>('[data-testid="entry-description"]')
  await input.setValue('Review of the')

  await wrapper.setProps({ entry: { ...entry } })
  expect(input.element.value).toBe('Review of the')

  await wrapper.setProps({ entry: { ...entry, description: 'Renamed elsewhere' } })
  expect(input.element.value).toBe('Renamed elsewhere')
})

it('emits the whole set when the description is left changed, and nothing when unchanged', async () => {
  const entry = entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Review', projectId: 'p1', billable: false, tags: ['a'] })
  const wrapper = mount(EntryRowFields, { props: { entry }, global: { stubs } })
  const input = wrapper.get('[data-testid="entry-description"]')
  await input.trigger('blur')
  expect(wrapper.emitted('change')).toBeUndefined()
  await input.setValue('Reviewed')
  await input.trigger('blur')
  expect(wrapper.emitted('change')).toEqual([[{ description: 'Reviewed', projectId: 'p1', tagIds: ['a'], billable: false }]])
})
