import { flushPromises, mount } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import { authGuard } from '../core/auth-guard'
import { apiError, createFakeApi, type FakeApi } from '../core/testing/fake-api'
import { installWidgetShell } from './testing/widget-shell'
import { useWidgetWindowSession } from './use-widget-window-session'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const Root = defineComponent({
  setup() {
    useWidgetWindowSession()
    return () => h(RouterView)
  },
})

async function startWindow(label: string) {
  const shell = installWidgetShell({ label, commands: { get_auth_token: () => 'tok' } })
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/login', component: { render: () => h('p', 'sign in') } },
      { path: '/widget', component: { render: () => h('p', 'widget') } },
    ],
  })
  router.beforeEach(authGuard)
  await router.push('/widget')
  mount(Root, { global: { plugins: [router] } })
  await flushPromises()
  return { shell, router }
}

beforeEach(() => {
  api = createFakeApi()
  api.on('GET', '/api/auth/me', () => apiError(401))
  api.on('GET', '/api/feature-flags', () => ({}))
})

it('goes back to the widget page once the user has signed in through the main window', async () => {
  const { shell, router } = await startWindow('widget')
  expect(router.currentRoute.value.path).toBe('/login')

  shell.deliver('timer:state', {})
  await flushPromises()
  expect(router.currentRoute.value.path).toBe('/login')

  api.on('GET', '/api/auth/me', () => ({ user: { id: 'u1', name: 'Ada', email: 'ada@example.test' } }))
  shell.deliver('widget:data', { projects: [], tags: [] })
  await flushPromises()
  expect(router.currentRoute.value.path).toBe('/widget')
})

it('leaves the main window alone', async () => {
  const { shell, router } = await startWindow('main')
  api.on('GET', '/api/auth/me', () => ({ user: { id: 'u1', name: 'Ada', email: 'ada@example.test' } }))
  shell.deliver('timer:state', {})
  await flushPromises()
  expect(router.currentRoute.value.path).toBe('/login')
})
