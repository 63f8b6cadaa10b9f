import { mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import USelect from './USelect.vue'

const items = [
  { label: 'Apple', value: 'a' },
  { label: 'Banana', value: 'b' },
]

it.each([
  ['b', 'Banana'],
  ['gone', 'Pick one'],
  [undefined, 'Pick one'],
])('shows the label of %j on the closed trigger: %j', (modelValue, text) => {
  const wrapper = mount(USelect, { props: { items, modelValue, placeholder: 'Pick one' } })
  expect(wrapper.get('button').text()).toBe(text)
})
