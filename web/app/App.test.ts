import { describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import App from './App.vue'
import { installFakeShell } from '../core/testing/fake-shell'

vi.mock('../widget/WidgetManager.vue', () => ({ __esModule: true, default: { name: 'WidgetManager', render: () => null } }))

async function mountApp() {
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', meta: { layout: false }, component: { render: () => null } }] })
  await router.push('/reports/pdf')
  const wrapper = mount(App, { global: { plugins: [router] } })
  await flushPromises()
  // What is not part of the first page mounts once that page is drawn.
  await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)))
  await flushPromises()
  return wrapper
}

describe('application root', () => {
  it.each([
    ['main', 1],
    ['widget', 0],
  ])('in the shell window %s mounts %i widget manager', async (label, count) => {
    installFakeShell({ label, commands: { set_timer_active: () => null, get_auth_token: () => null, set_sync_config: () => null } })
    const wrapper = await mountApp()
    expect(wrapper.findAllComponents({ name: 'WidgetManager' })).toHaveLength(count)
    wrapper.unmount()
  })

  it('in a browser mounts no widget manager and the title is the brand', async () => {
    const wrapper = await mountApp()
    expect(wrapper.findAllComponents({ name: 'WidgetManager' })).toHaveLength(0)
    expect(document.title).toBe('Larkwheel')
    wrapper.unmount()
  })
})
