import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { fakeService } from '@/core/testing/fake-service'
import { showToast } from '@/core/ui/toast'
import LoginPage from './LoginPage.vue'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

const ada = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }

describe('the sign-in page', () => {
  it.each([
    ['a wrong password', { status: 401, body: { statusMessage: 'Invalid email or password' } }, true],
    ['a page that fails to load after signing in', { status: 200, body: { user: ada, token: 't', consent: null } }, false],
  ])('with %s says "Invalid credentials" only for a refused sign-in', async (_, answer, refused) => {
    vi.mocked(showToast).mockClear()
    fakeService({ 'POST /api/auth/login': answer })
    const router = createRouter({
      history: createMemoryHistory(),
      routes: [
        { path: '/login', component: LoginPage },
        { path: '/', component: () => Promise.reject(new Error('chunk failed to load')) },
      ],
    })
    await router.push('/login')
    const wrapper = mount(LoginPage, { global: { plugins: [router], stubs: { RouterLink: { template: '<a><slot /></a>' } } } })
    await wrapper.get('input[type=email]').setValue('ada@example.test')
    await wrapper.get('input[autocomplete=current-password]').setValue('password-123')
    await wrapper.get('form').trigger('submit')
    await flushPromises()
    const titles = vi.mocked(showToast).mock.calls.map(([toast]) => toast.title)
    expect(titles.includes('Invalid credentials')).toBe(refused)
  })
})
