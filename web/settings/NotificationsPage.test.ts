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

it('stores a typed idle threshold clamped', async () => {
  const wrapper = mount(NotificationsPage)
  await wrapper.get('input[type="number"]').setValue('500')
  expect(JSON.parse(localStorage.getItem('larkwheel-notification-settings')!).idleThreshold).toBe(120)
  expect((wrapper.get('input[type="number"]').element as HTMLInputElement).value).toBe('120')
})
