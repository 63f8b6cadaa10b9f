import { describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { useState } from '@/core/state'
import type { User } from '@/core/session-types'
import { installFakeShellWithToken } from '@/core/testing/fake-shell'
import { fakeService } from '@/core/testing/fake-service'
import { showToast } from '@/core/ui/toast'
import ProfilePage from './ProfilePage.vue'
import { passwordChangeSchema, profileSchema } from './profile-schemas'
import { fieldErrors } from '@/core/form-errors'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

const ada: User = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }

function mountPage() {
  useState<User | null>('auth-user', () => null).value = { ...ada }
  vi.mocked(showToast).mockClear()
  return mount(ProfilePage, { attachTo: document.body })
}

async function fill(wrapper: ReturnType<typeof mountPage>, placeholder: string, value: string) {
  await wrapper.find(`input[placeholder="${placeholder}"]`).setValue(value)
}

const passwords = (currentPassword: string, newPassword: string, confirmPassword: string) => ({ currentPassword, newPassword, confirmPassword })

describe('profile and password rules', () => {
  it.each([
    [{ name: '', email: 'a@b.test' }, { name: 'Name is required' }],
    [{ name: 'x'.repeat(101), email: 'a@b.test' }, { name: expect.any(String) }],
    [{ name: 'x'.repeat(100), email: 'not-an-address' }, { email: 'Please enter a valid email' }],
    [{ name: '😀'.repeat(100), email: 'a@b.test' }, null],
    [{ name: '😀'.repeat(101), email: 'a@b.test' }, { name: 'Name may have at most 100 characters' }],
    [{ name: 'Ada', email: 'ada@example.test' }, null],
  ])('profile %j gives %j', (values, expected) => {
    expect(fieldErrors(profileSchema, values)).toEqual(expected)
  })

  it.each([
    [passwords('', '12345678', '12345678'), { currentPassword: 'Current password is required' }],
    [passwords('old', '1234567', '1234567'), { newPassword: 'Password must be at least 8 characters' }],
    [passwords('old', '12345678', '12345678'), null],
    [passwords('old', 'Password1', 'password1'), { confirmPassword: 'Passwords do not match' }],
    [passwords('old', 'Password1', ''), { confirmPassword: 'Please confirm your new password' }],
    [passwords('', 'short', 'other'), { currentPassword: 'Current password is required', newPassword: 'Password must be at least 8 characters', confirmPassword: 'Passwords do not match' }],
  ])('password %j gives %j', (values, expected) => {
    expect(fieldErrors(passwordChangeSchema, values)).toEqual(expected)
  })
})

describe('ProfilePage', () => {
  it('fills the profile once, saves it into the signed-in user and keeps typing after a failure', async () => {
    const service = fakeService({
      'PUT /api/auth/me': ({ json }) => {
        const body = json as { email: string; name: string }
        return body.email === 'taken@example.test'
          ? { status: 409, body: { statusMessage: 'That email is already registered' } }
          : { status: 200, body: { user: { ...ada, ...body } } }
      },
    })
    const wrapper = mountPage()
    expect((wrapper.find('input[placeholder="Your name"]').element as HTMLInputElement).value).toBe('Ada')

    await fill(wrapper, 'Your name', 'Ada Lovelace')
    await wrapper.find('form[aria-label="Personal information"]').trigger('submit')
    await flushPromises()
    expect(service.requests.map((r) => JSON.parse(r.body!))).toEqual([{ name: 'Ada Lovelace' }])
    expect(useState<User | null>('auth-user', () => null).value?.name).toBe('Ada Lovelace')
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Profile updated', color: 'success' })

    await fill(wrapper, 'you@example.com', 'taken@example.test')
    await wrapper.find('form[aria-label="Personal information"]').trigger('submit')
    await flushPromises()
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Failed to update profile', description: 'That email is already registered', color: 'error' })
    expect((wrapper.find('input[placeholder="you@example.com"]').element as HTMLInputElement).value).toBe('taken@example.test')
    wrapper.unmount()
  })

  it('sends nothing for an invalid form and shows each message under its field', async () => {
    const service = fakeService({})
    const wrapper = mountPage()
    await fill(wrapper, 'Enter current password', 'old-password')
    await fill(wrapper, 'At least 8 characters', '1234567')
    await fill(wrapper, 'Repeat new password', '1234567')
    await wrapper.find('form[aria-label="Change password"]').trigger('submit')
    await flushPromises()
    expect(service.requests).toEqual([])
    expect(wrapper.text()).toContain('Password must be at least 8 characters')
    wrapper.unmount()
  })

  it.each([
    [{ status: 400, body: { statusMessage: 'Current password is incorrect' } }, 'Current password is incorrect'],
    [{ status: 500, body: {} }, 'Something went wrong'],
  ])('a failed password change (%j) shows %s and keeps the fields', async (answer, description) => {
    fakeService({ 'PUT /api/auth/password': answer })
    const wrapper = mountPage()
    await fill(wrapper, 'Enter current password', 'wrong-one')
    await fill(wrapper, 'At least 8 characters', 'new-password')
    await fill(wrapper, 'Repeat new password', 'new-password')
    await wrapper.find('form[aria-label="Change password"]').trigger('submit')
    await flushPromises()
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Failed to change password', description, color: 'error' })
    expect((wrapper.find('input[placeholder="Enter current password"]').element as HTMLInputElement).value).toBe('wrong-one')
    wrapper.unmount()
  })

  it('a password change in the shell stores the new token, hands it to the sync and empties the fields', async () => {
    const shell = installFakeShellWithToken('old-token')
    const service = fakeService({ 'PUT /api/auth/password': { status: 200, body: { token: 'new-token' } } })
    const wrapper = mountPage()
    await fill(wrapper, 'Enter current password', 'old-password')
    await fill(wrapper, 'At least 8 characters', 'new-password')
    await fill(wrapper, 'Repeat new password', 'new-password')
    await wrapper.find('form[aria-label="Change password"]').trigger('submit')
    await flushPromises()
    expect(JSON.parse(service.requests[0]!.body!)).toEqual({ currentPassword: 'old-password', newPassword: 'new-password' })
    expect(shell.token()).toBe('new-token')
    expect(shell.invocations.filter((i) => i.command === 'set_sync_config').map((i) => i.args?.token)).toEqual(['new-token'])
    expect(wrapper.findAll('input').map((i) => (i.element as HTMLInputElement).value).slice(2)).toEqual(['', '', ''])
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Password changed', color: 'success' })
    wrapper.unmount()
  })
})
