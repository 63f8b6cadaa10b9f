// The controls that make or change time entries of one's own: a viewer finds each shut, with the reason.
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import RunningPill from '@/app/layouts/RunningPill.vue'
import type { User } from '@/core/session-types'
import { useState } from '@/core/state'
import { entryAt } from '@/core/testing/entries'
import UButton from '@/core/ui/UButton.vue'
import CalendarPage from '@/dashboard/CalendarPage.vue'
import ReportsImportPage from '@/reports/ReportsImportPage.vue'
import ReportsPage from '@/reports/ReportsPage.vue'
import TimerControls from '@/timer/bar/TimerControls.vue'
import TimeEntryList from '@/timer/list/TimeEntryList.vue'
import type { TimerStateMessage } from '@/widget/messages'
import { installWidgetShell } from '@/widget/testing/widget-shell'
import WidgetManager from '@/widget/WidgetManager.vue'
import WidgetPill from '@/widget/WidgetPill.vue'
import { seen, TOOLTIP_STUB, TRACKERS, type ControlRule, type GatedPage } from './gated-controls'

// The reason a viewer reads, written out so that a changed word fails.
export const VIEWER_TRACKING_REASON = 'Viewers cannot track, plan or import time in this workspace'

const tracking: ControlRule = { opensFor: TRACKERS, viewerReason: VIEWER_TRACKING_REASON }

const anyPath = () => createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: {} }] })

/** One control read from one mount. */
function single(name: string, read: () => ReturnType<typeof seen> | Promise<ReturnType<typeof seen>>): GatedPage {
  return { controls: { [name]: tracking }, read: async () => ({ [name]: await read() }) }
}

export const TRACKING_PAGES: Record<string, GatedPage> = {
  'an entry row': {
    controls: { "a row's fields": tracking, "a row's Start a timer for this entry": tracking, "a row's Duplicate": tracking, "a row's Delete": tracking },
    async read() {
      const wrapper = mount(TimeEntryList, { props: { entries: [entryAt(new Date(2026, 2, 7, 9), 30, { workspaceId: 'crew' })] }, global: { stubs: TOOLTIP_STUB } })
      await flushPromises()
      return {
        "a row's fields": seen(wrapper.find('[data-testid="entry-fields"]')),
        "a row's Start a timer for this entry": seen(wrapper.find('[data-testid="entry-start"]')),
        "a row's Duplicate": seen(wrapper.find('[data-testid="entry-duplicate"]')),
        "a row's Delete": seen(wrapper.find('[data-testid="entry-delete"]')),
      }
    },
  },
  'the import file': single('the import file', async () => {
    const wrapper = mount(ReportsImportPage, { attachTo: document.body, global: { plugins: [anyPath()] } })
    await flushPromises()
    const dropZone = wrapper.get('[data-testid="import-drop-zone"]')
    const input = wrapper.get('[data-testid="import-file-input"]')
    const title = dropZone.element.parentElement!.title
    return { open: input.attributes('disabled') === undefined, ...(title ? { title } : {}) }
  }),
  "the widget's Start": single("the widget's Start", async () => {
    // Signed in, the main window shows the widget and tells it the timer's state.
    useState<User | null>('auth-user', () => null).value = { id: 'me', email: 'ada@example.test', name: 'Ada', isAdmin: false }
    const shell = installWidgetShell()
    mount(WidgetManager)
    await flushPromises()
    const { canStart, startRefusal } = shell.sentTo('widget', 'timer:state').at(-1) as TimerStateMessage
    const pill = mount(WidgetPill, { props: { expanded: true, running: false, startGate: { canStart, startRefusal }, time: '00:00:00', editorOpen: false } })
    return seen(pill.find('[data-testid="widget-toggle"]'))
  }),
  Start: single('Start', async () => {
    const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
    await flushPromises()
    return seen(wrapper.find('[data-testid="timer-toggle"]'))
  }),
  'Start in the top bar': single('Start in the top bar', async () => {
    const wrapper = mount(RunningPill)
    await flushPromises()
    return seen(wrapper.find('[data-testid="top-bar-start"]'))
  }),
  Plan: single('Plan', async () => {
    const wrapper = mount(CalendarPage, { attachTo: document.body })
    await flushPromises()
    return seen(wrapper.findAll('button').find((b) => b.text() === 'Plan'))
  }),
  Import: single('Import', async () => {
    const wrapper = mount(ReportsPage, { attachTo: document.body, global: { plugins: [anyPath()] } })
    await flushPromises()
    // Enabled, it is a link; disabled, a button that is.
    return seen(wrapper.findAllComponents(UButton).find((b) => b.props('to') === '/reports/import'))
  }),
}
