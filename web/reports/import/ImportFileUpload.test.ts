import { flushPromises, mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import ImportFileUpload from './ImportFileUpload.vue'

// The message the user reads, written out so that a changed word fails.
const NOT_TEXT_MESSAGE = 'This file is not a CSV or JSON text file (UTF-8). Please select the exported file itself.'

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
  await flushPromises()
}

const PNG_START = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d])

it.each([
  ['notes.txt', fileOf('notes.txt', 10), 'Please select a .csv or .json file.'],
  ['huge.csv', fileOf('huge.csv', 10 * 1024 * 1024 + 1), 'File is too large. Maximum size is 10 MB.'],
  ['an image renamed .csv', new File([PNG_START], 'photo.csv'), NOT_TEXT_MESSAGE],
])('refuses %s and keeps the earlier choice', async (_case, file, message) => {
  const wrapper = mount(ImportFileUpload)
  await pick(wrapper, fileOf('first.csv', 2048))
  await pick(wrapper, file)
  expect(wrapper.text()).toContain(message)
  expect(wrapper.get('[data-testid="import-file-name"]').text()).toBe('first.csv')
  expect(wrapper.get('[data-testid="import-file-size"]').text()).toBe('2.0 KB')
  expect(wrapper.emitted('file-selected')).toHaveLength(1)
})

it('takes the first dropped file', async () => {
  const wrapper = mount(ImportFileUpload)
  const dropped = [fileOf('dropped.json', 10), fileOf('second.csv', 10)]
  await wrapper.get('[data-testid="import-drop-zone"]').trigger('drop', { dataTransfer: { files: dropped } })
  await flushPromises()
  expect(wrapper.emitted('file-selected')).toEqual([[dropped[0]]])
})

type Button = Pick<ReturnType<ReturnType<typeof mount>['get']>, 'trigger'>

it.each([
  ['a click', (button: Button) => button.trigger('click')],
  ['Enter', (button: Button) => button.trigger('keydown', { key: 'Enter' }).then(() => button.trigger('click'))],
  ['Space', (button: Button) => button.trigger('keydown', { key: ' ' }).then(() => button.trigger('click'))],
])('"Remove" by %s clears the choice without opening the picker', async (_case, press) => {
  const wrapper = mount(ImportFileUpload, { attachTo: document.body })
  await pick(wrapper, fileOf('first.csv', 10))
  let opened = 0
  wrapper.get<HTMLInputElement>('[data-testid="import-file-input"]').element.click = () => opened++
  await press(wrapper.get('button'))
  expect(wrapper.emitted('cleared')).toHaveLength(1)
  expect(opened).toBe(0)
  expect(wrapper.text()).toContain('Drag a file here or click to browse')
})

it('keys on the drop zone itself open the picker', async () => {
  const wrapper = mount(ImportFileUpload)
  let opened = 0
  wrapper.get<HTMLInputElement>('[data-testid="import-file-input"]').element.click = () => opened++
  await wrapper.get('[data-testid="import-drop-zone"]').trigger('keydown', { key: 'Enter' })
  await wrapper.get('[data-testid="import-drop-zone"]').trigger('keydown', { key: ' ' })
  expect(opened).toBe(2)
})
