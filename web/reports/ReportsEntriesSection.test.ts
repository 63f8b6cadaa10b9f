import { mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import type { User } from '../core/session-types'
import { useState } from '../core/state'
import { entryAt } from '../core/testing/entries'
import ReportsEntriesSection from './ReportsEntriesSection.vue'

it("lists other members' entries in Compact only: the Edit view offers the user's own", async () => {
  useState<User | null>('auth-user', () => null).value = { id: 'me', email: 'ada@example.test', name: 'Ada', isAdmin: false } as User
  const entries = [
    { ...entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Mine' }), userId: 'me' },
    { ...entryAt(new Date(2026, 2, 7, 8), 30, { description: 'Theirs' }), userId: 'grace' },
  ]
  const wrapper = mount(ReportsEntriesSection, {
    props: { entries, writes: {} as never },
    global: { stubs: { UTooltip: { template: '<slot />' }, RouterLink: { template: '<a><slot /></a>' } } },
  })
  expect(wrapper.text()).toContain('Theirs')
  expect(wrapper.find('[data-testid="others-left-out"]').exists()).toBe(false)

  await wrapper.get('button[aria-pressed="false"]').trigger('click')

  const descriptions = wrapper.findAll('input').map((input) => (input.element as HTMLInputElement).value)
  expect(descriptions).toContain('Mine')
  expect(descriptions).not.toContain('Theirs')
  expect(wrapper.find('[data-testid="others-left-out"]').exists()).toBe(true)
})
