import { expect, it, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import NotificationsPage from './NotificationsPage.vue'

it.each([
  ['granted', 'Get reminders when idle or at the end of your workday', false],
  ['default', 'Get reminders when idle or at the end of your workday', false],
  ['denied', 'Blocked by browser — enable notifications in your browser settings', true],
] as const)('with the permission %s', (permission, text, disabled) => {
  vi.stubGlobal('Notification', { permission, requestPermission: async () => permission })
  const wrapper = mount(NotificationsPage)
  expect(wrapper.get('[data-testid="notification-status"]').text()).toBe(text)
  expect(wrapper.get('[role="switch"]').attributes('disabled') !== undefined).toBe(disabled)
})

it.each([
  ['from the default', [], '500', 120],
  ['when the clamped value is already stored', ['500'], '900', 120],
  ['when an empty field clamps to the stored lowest value', ['5'], '', 5],
])('stores a typed idle threshold clamped and shows what is stored, %s', async (_name, before, typed, expected) => {
  const wrapper = mount(NotificationsPage)
  const field = wrapper.get('input[type="number"]')
  for (const value of before) await field.setValue(value)
  await field.setValue(typed)
  expect(JSON.parse(localStorage.getItem('larkwheel-notification-settings')!).idleThreshold).toBe(expected)
  expect((field.element as HTMLInputElement).value).toBe(String(expected))
})
