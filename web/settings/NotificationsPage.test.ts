import { expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { installFakeShell } from '@/core/testing/fake-shell'
import { useState } from '@/core/state'
import NotificationsPage from './NotificationsPage.vue'
import NotificationSettings from './notifications/NotificationSettings.vue'

const noService = 'This desktop has no notification service, so reminders cannot be shown'

// In the shell a denied permission means the desktop has no notification service: the shell
// denies its own pages nothing else.
it.each([
  ['a browser', 'granted', 'Get reminders when idle or at the end of your workday', 'Get reminders when idle or at end of workday', false],
  ['a browser', 'default', 'Get reminders when idle or at the end of your workday', 'Get reminders when idle or at end of workday', false],
  ['a browser', 'denied', 'Blocked by browser — enable notifications in your browser settings', 'Blocked by browser — enable in browser settings', true],
  ['the shell', 'granted', 'Get reminders when idle or at the end of your workday', 'Get reminders when idle or at end of workday', false],
  ['the shell', 'default', 'Get reminders when idle or at the end of your workday', 'Get reminders when idle or at end of workday', false],
  ['the shell', 'denied', noService, noService, true],
] as const)('in %s with the permission %s the page and the dialog say why', async (place, permission, pageText, dialogText, disabled) => {
  if (place === 'the shell') installFakeShell()
  vi.stubGlobal('Notification', { permission, requestPermission: async () => permission })
  const page = mount(NotificationsPage)
  expect(page.get('[data-testid="notification-status"]').text()).toBe(pageText)
  expect(page.get('[role="switch"]').attributes('disabled') !== undefined).toBe(disabled)

  useState('notification-settings-modal', () => false).value = true
  const dialog = mount(NotificationSettings, { attachTo: document.body })
  await flushPromises()
  const status = document.body.querySelector('[role="dialog"] [data-testid="notification-status"]')
  expect(status?.textContent).toBe(dialogText)
  expect(document.body.querySelector('[role="dialog"] [role="switch"]')?.hasAttribute('disabled')).toBe(disabled)
  dialog.unmount()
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
