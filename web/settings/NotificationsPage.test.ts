import { expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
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

it.each([
  ['granted', 'true'],
  ['default', 'false'],
  ['denied', 'false'],
] as const)('stored as on with the permission %s, the switch shows on: %s', (permission, checked) => {
  localStorage.setItem('larkwheel-notification-settings', JSON.stringify({ enabled: true }))
  vi.stubGlobal('Notification', { permission, requestPermission: async () => permission })
  const wrapper = mount(NotificationsPage)
  expect(wrapper.get('[role="switch"]').attributes('aria-checked')).toBe(checked)
})

it('turns reminders on again once the lost permission is granted anew', async () => {
  localStorage.setItem('larkwheel-notification-settings', JSON.stringify({ enabled: true }))
  const api = { permission: 'default', requestPermission: async () => (api.permission = 'granted') }
  vi.stubGlobal('Notification', api)
  const wrapper = mount(NotificationsPage)
  await wrapper.get('[role="switch"]').trigger('click')
  await flushPromises()
  expect(wrapper.get('[role="switch"]').attributes('aria-checked')).toBe('true')
  expect(JSON.parse(localStorage.getItem('larkwheel-notification-settings')!).enabled).toBe(true)
})
