// Every dialog starts with the focus on its first field, not on its close button, and gives the
// focus back to the button that opened it when it closes.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, expect, it, vi } from 'vitest'
import { defineComponent, h, ref, type Component } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import TagsPage from '@/catalogue/TagsPage.vue'
import ClientCreateDialog from '@/catalogue/clients/ClientCreateDialog.vue'
import ProjectCreateDialog from '@/catalogue/projects/ProjectCreateDialog.vue'
import { fakeService } from '@/core/testing/fake-service'
import { joinWorkspaces } from '@/core/testing/workspaces'
import EntryDateEditor from '@/timer/list/EntryDateEditor.vue'
import InviteMemberDialog from '@/workspaces/InviteMemberDialog.vue'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
const mounted: Array<{ unmount(): void }> = []
afterEach(() => {
  for (const wrapper of mounted.splice(0)) wrapper.unmount()
})

/** A page with a button that opens `dialog` through its v-model:open. */
function openedByButton(dialog: Component, props: Record<string, unknown>): Component {
  return defineComponent(() => {
    const open = ref(false)
    return () => [
      h('button', { type: 'button', onClick: () => (open.value = true) }, 'Open'),
      h(dialog, { ...props, open: open.value, 'onUpdate:open': (value: boolean) => (open.value = value) }),
    ]
  })
}

const today = { year: 2026, month: 3, day: 2 }

it.each<[string, Component, string, string]>([
  ['New project', openedByButton(ProjectCreateDialog, { clients: [] }), 'Open', 'input[aria-label="Project name"]'],
  ['New client', openedByButton(ClientCreateDialog, {}), 'Open', 'input[aria-label="Client name"]'],
  ['New tag', TagsPage, 'New tag', 'input[aria-label="Tag name"]'],
  ['Invite member', openedByButton(InviteMemberDialog, { sending: false, email: '', role: 'member' }), 'Open', 'input[type="email"]'],
  [
    'Date & time',
    defineComponent(() => () => h(EntryDateEditor, { startDate: today, endDate: today, startTime: '09:00', endTime: '10:00' })),
    'Edit date',
    'input[maxlength="5"]',
  ],
])('"%s" focuses its first field, and its opener again once closed', async (_title, page, openerText, firstField) => {
  fakeService({})
  joinWorkspaces({ crew: 'owner' })
  // Narrow: the entry's dates are a dialog there.
  vi.stubGlobal('matchMedia', () => ({ matches: false, addEventListener() {}, removeEventListener() {} }))
  const wrapper = mount(page, { global: { plugins: [router] }, attachTo: document.body })
  mounted.push(wrapper)
  await flushPromises()
  const opener = wrapper.findAll('button').find((b) => b.text() === openerText || b.attributes('title') === openerText)!.element
  opener.focus()
  opener.click()
  await flushPromises()

  const dialog = document.querySelector('[role="dialog"]')!
  expect(document.activeElement).toBe(dialog.querySelector(firstField))

  document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))
  await flushPromises()
  expect(document.querySelector('[role="dialog"]')).toBeNull()
  expect(document.activeElement).toBe(opener)
})
