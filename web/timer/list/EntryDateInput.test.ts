import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import EntryDateInput from './EntryDateInput.vue'

/** Types a date as Chromium reports it: a key, then a "change" with the partial value, per keystroke. */
async function typeDate(wrapper: ReturnType<typeof mount>, values: string[]) {
  const input = wrapper.get('input')
  for (const value of values) {
    await input.trigger('keydown', { key: value.slice(-1) })
    ;(input.element as HTMLInputElement).value = value
    await input.trigger('change')
  }
}

const yearTyped = ['0002-05-01', '0020-05-01', '0202-05-01', '2025-05-01']

describe('EntryDateInput', () => {
  it.each([
    ['Enter', (input: ReturnType<ReturnType<typeof mount>['get']>) => input.trigger('keydown', { key: 'Enter' })],
    ['leaving the field', (input: ReturnType<ReturnType<typeof mount>['get']>) => input.trigger('blur')],
  ])('saves a typed date once, the final one, on %s', async (_, finish) => {
    const wrapper = mount(EntryDateInput, { props: { value: '2024-05-01' } })
    await typeDate(wrapper, yearTyped)
    expect(wrapper.emitted('commit')).toBeUndefined()
    await finish(wrapper.get('input'))
    expect(wrapper.emitted('commit')).toEqual([[{ year: 2025, month: 5, day: 1 }]])
  })

  it('saves a picker choice at once', async () => {
    const wrapper = mount(EntryDateInput, { props: { value: '2024-05-01' } })
    const input = wrapper.get('input')
    ;(input.element as HTMLInputElement).value = '2024-04-30'
    await input.trigger('change')
    expect(wrapper.emitted('commit')).toEqual([[{ year: 2024, month: 4, day: 30 }]])
  })

  it.each(['0202-05-01', ''])('puts the stored day back for %j and saves nothing', async (typed) => {
    const wrapper = mount(EntryDateInput, { props: { value: '2024-05-01' } })
    await typeDate(wrapper, [typed])
    await wrapper.get('input').trigger('blur')
    expect(wrapper.emitted('commit')).toBeUndefined()
    expect((wrapper.get('input').element as HTMLInputElement).value).toBe('2024-05-01')
  })
})
