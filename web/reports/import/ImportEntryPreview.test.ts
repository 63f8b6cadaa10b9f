import { mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import ImportEntryPreview from './ImportEntryPreview.vue'
import { importEntry, importRows } from './testing'

const rows = importRows(
  Array.from({ length: 120 }, (_, i) =>
    importEntry({ description: `Task ${i + 1}`, errors: i % 10 === 9 ? [`Row ${i + 2}: Invalid endTime`] : [] }),
  ),
)
const range = (wrapper: ReturnType<typeof mount>) => wrapper.get('[data-testid="pager-range"]').text()
const descriptions = (wrapper: ReturnType<typeof mount>) => wrapper.findAll('[data-testid="preview-description"]').map((d) => d.text())

it('shows 50 rows a page and goes back to the first page when the search or filter changes', async () => {
  const wrapper = mount(ImportEntryPreview, { props: { rows, projectMappings: [] } })
  expect(range(wrapper)).toBe('1–50 of 120')
  await wrapper.get('button[aria-label="Next page"]').trigger('click')
  expect(range(wrapper)).toBe('51–100 of 120')
  expect(descriptions(wrapper)[0]).toBe('Task 51')

  await wrapper.findAll('button').find((b) => b.text().startsWith('Errors'))!.trigger('click')
  expect(descriptions(wrapper)).toEqual(['Task 10', 'Task 20', 'Task 30', 'Task 40', 'Task 50', 'Task 60', 'Task 70', 'Task 80', 'Task 90', 'Task 100', 'Task 110', 'Task 120'])
  expect(wrapper.find('[data-testid="import-pager"]').exists()).toBe(false)

  await wrapper.findAll('button').find((b) => b.text().startsWith('All'))!.trigger('click')
  await wrapper.get('button[aria-label="Next page"]').trigger('click')
  expect(range(wrapper)).toBe('51–100 of 120')
  await wrapper.get('input').setValue(' TASK ')
  expect(range(wrapper)).toBe('1–50 of 120')
})

it('says when nothing matches', async () => {
  const wrapper = mount(ImportEntryPreview, { props: { rows, projectMappings: [] } })
  await wrapper.get('input').setValue('nothing like this')
  expect(wrapper.text()).toContain('No entries match the current filters')
})
