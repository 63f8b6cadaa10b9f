import { mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import ImportFileUpload from './ImportFileUpload.vue'

function fileOf(name: string, size: number): File {
  const file = new File(['x'], name)
  Object.defineProperty(file, 'size', { value: size })
  return file
}

/** Picks files through the hidden input, as the desktop's file dialog hands them over. */
async function pick(wrapper: ReturnType<typeof mount>, ...files: File[]) {
  const input = wrapper.get<HTMLInputElement>('[data-testid="import-file-input"]')
  Object.defineProperty(input.element, 'files', { value: files, configurable: true })
  await input.trigger('change')
}

it.each([
  ['notes.txt', 10, 'Please select a .csv or .json file.'],
  ['huge.csv', 10 * 1024 * 1024 + 1, 'File is too large. Maximum size is 10 MB.'],
])('refuses %s and keeps the earlier choice', async (name, size, message) => {
  const wrapper = mount(ImportFileUpload)
  await pick(wrapper, fileOf('first.csv', 2048))
  await pick(wrapper, fileOf(name, size))
  expect(wrapper.text()).toContain(message)
  expect(wrapper.get('[data-testid="import-file-name"]').text()).toBe('first.csv')
  expect(wrapper.get('[data-testid="import-file-size"]').text()).toBe('2.0 KB')
  expect(wrapper.emitted('file-selected')).toHaveLength(1)
})

it('takes the first dropped file', async () => {
  const wrapper = mount(ImportFileUpload)
  const dropped = [fileOf('dropped.json', 10), fileOf('second.csv', 10)]
  await wrapper.get('[data-testid="import-drop-zone"]').trigger('drop', { dataTransfer: { files: dropped } })
  expect(wrapper.emitted('file-selected')).toEqual([[dropped[0]]])
})

it('"Remove" clears the choice without opening the picker', async () => {
  const wrapper = mount(ImportFileUpload)
  await pick(wrapper, fileOf('first.csv', 10))
  let opened = 0
  wrapper.get<HTMLInputElement>('[data-testid="import-file-input"]').element.click = () => opened++
  await wrapper.get('button').trigger('click')
  expect(wrapper.emitted('cleared')).toHaveLength(1)
  expect(opened).toBe(0)
  expect(wrapper.text()).toContain('Drag a file here or click to browse')
})
