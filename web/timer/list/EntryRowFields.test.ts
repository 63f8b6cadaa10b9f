import { mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import { nextTick } from 'vue'
import { entryAt } from '../../core/testing/entries'
import EntryRowFields from './EntryRowFields.vue'
import { dropUnsaved, keepUnsaved } from './row-unsaved'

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

it('after a failed save shows the unsaved text, sends it with the next edit, and follows the entry once it is stored', async () => {
  const entry = entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Review', billable: true })
  const wrapper = mount(EntryRowFields, { props: { entry }, global: { stubs } })
  const input = wrapper.get<HTMLInputElement>('[data-testid="entry-description"]')
  await input.setValue('Rejected text')
  await input.trigger('blur')
  keepUnsaved([entry.id], { description: 'Rejected text', projectId: null, tagIds: [], billable: true }, 'Service unavailable')
  await nextTick()
  expect(input.element.value).toBe('Rejected text')
  expect(wrapper.get('[data-testid="entry-unsaved"]').attributes('title')).toBe('Not saved: Service unavailable')

  await wrapper.get('button[aria-label^="Billable"]').trigger('click')
  expect(wrapper.emitted<[{ description: string }]>('change')?.at(-1)?.[0].description).toBe('Rejected text')

  dropUnsaved([entry.id])
  await wrapper.setProps({ entry: { ...entry, description: 'Stored text' } })
  expect(input.element.value).toBe('Stored text')
  expect(wrapper.find('[data-testid="entry-unsaved"]').exists()).toBe(false)
})
