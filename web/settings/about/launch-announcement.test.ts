// The update found at launch reaches the screen: the app starts as main.ts starts it, with the real
// toaster, and the check's toast must be visible once the app is mounted.
import { expect, it } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { createApp, h, nextTick } from 'vue'
import { Toaster } from 'vue-sonner'
import { installFakeShell } from '@/core/testing/fake-shell'
import { updaterPlugin } from './updater'

it('announces the update the launch check finds, after the app mounted its toaster', async () => {
  installFakeShell({ capabilities: ['updates'], commands: { 'plugin:updater|check': () => ({ version: '9.9.9' }) } })
  const app = createApp({ render: () => h(Toaster) }).use(updaterPlugin)
  // The first navigation settles before the app mounts.
  await flushPromises()
  const root = document.createElement('div')
  document.body.append(root)
  app.mount(root)
  await flushPromises()
  await nextTick()
  expect(root.textContent).toContain('Update available: v9.9.9')
  app.unmount()
  root.remove()
})
