import { mount } from '@vue/test-utils'
import { expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { entryDrafts, entryFields } from '../../core/entry-drafts'
import { entryAt } from '../../core/testing/entries'
import { apiError } from '../../core/testing/fake-api'
import BillableToggle from '../controls/BillableToggle.vue'
import EntryRowFields from './EntryRowFields.vue'

const stubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } }

function mountRow(entry = entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Review', billable: true })) {
  const save = vi.fn()
  const wrapper = mount(EntryRowFields, { props: { entries: [entry], save }, global: { stubs } })
  return { wrapper, save, entry, input: wrapper.get<HTMLInputElement>('[data-testid="entry-description"]') }
}

it('keeps the text being typed in the entry\'s draft through any reload, while the fields not edited follow it', async () => {
  const { wrapper, entry, input } = mountRow()
  await input.setValue('Review of the')
  expect(entryDrafts.values(entry.id, entryFields(entry)).description).toBe('Review of the')

  await wrapper.setProps({ entries: [{ ...entry, description: 'Renamed elsewhere', billable: false }] })
  expect(input.element.value).toBe('Review of the')
  expect(wrapper.findComponent(BillableToggle).props('billable')).toBe(false)
})

it('leaving the description saves once something was typed, and nothing when not', async () => {
  const { save, input } = mountRow()
  await input.trigger('blur')
  expect(save).not.toHaveBeenCalled()
  await input.setValue('Reviewed')
  await input.trigger('blur')
  expect(save).toHaveBeenCalledTimes(1)
})

it('marks an edit a save could not store, "Save again" saves it, and the row follows the entry once it is stored', async () => {
  const { wrapper, save, entry, input } = mountRow()
  await input.setValue('Rejected text')
  await entryDrafts.save(entry.id, () => entryFields(entry), () => Promise.reject(apiError(503, 'Service unavailable'))).catch(() => undefined)
  await nextTick()
  expect(wrapper.get('[data-testid="entry-unsaved"]').attributes('title')).toBe('Not saved: Service unavailable')
  await wrapper.get('[data-testid="entry-save-again"]').trigger('click')
  expect(save).toHaveBeenCalledTimes(1)

  await entryDrafts.save(entry.id, () => entryFields(entry), async () => 'stored')
  await wrapper.setProps({ entries: [{ ...entry, description: 'Stored text' }] })
  expect(input.element.value).toBe('Stored text')
  expect(wrapper.find('[data-testid="entry-unsaved"]').exists()).toBe(false)
})
