// The choices follow the record: a timer running in team workspace "crew" while "w1" is active offers crew's
// projects and tags, in the bar (its menus, its suggestions, its link prompts) and in the widget; a row offers
// its own entry's workspace's.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { defineComponent, h, ref, type Ref } from 'vue'
import type { ApiFetchOptions } from '../core/api'
import { useProjects } from '../core/requests/projects'
import { useTags } from '../core/requests/tags'
import type { User } from '../core/session-types'
import { useState } from '../core/state'
import { entryAt } from '../core/testing/entries'
import { joinWorkspaces } from '../core/testing/workspaces'
import type { TimeEntry } from '../core/time-entry-types'
import { installWidgetShell } from '../widget/testing/widget-shell'
import type { WidgetDataMessage } from '../widget/messages'
import WidgetManager from '../widget/WidgetManager.vue'
import TimerControls from './bar/TimerControls.vue'
import type { FocusTarget } from './bar/use-timer-bar'
import EntryRowFields from './list/EntryRowFields.vue'
import { useEntryLinkPanel } from './links/use-entry-link-panel'
import { useTimerLinkState } from './links/use-timer-link-state'
import { useTimer } from './use-timer'

// Each workspace's lists, answered for the workspace the request names.
const lists: Record<string, { projects: string[]; tags: string[]; suggested: string }> = {
  w1: { projects: ['Home chores'], tags: ['personal'], suggested: 'Laundry' },
  crew: { projects: ['Crew site'], tags: ['crew-only'], suggested: 'Deploy' },
  side: { projects: ['Side gig'], tags: ['side-only'], suggested: 'Invoice' },
}
const running: TimeEntry = { ...entryAt(new Date(2026, 2, 7, 10), 0, { id: 'A', workspaceId: 'crew' }), endTime: null, duration: null }

// The entry writes sent, with the workspace each names.
const writes: { path: string; workspaceId: unknown; body: Record<string, unknown> }[] = []

vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: async (path: string, options: ApiFetchOptions = {}) => {
    if (options.method === 'PUT') {
      const body = options.body as Record<string, unknown>
      writes.push({ path, workspaceId: options.workspaceId, body })
      return { ...running, ...body }
    }
    const workspace = lists[String(options.workspaceId)]!
    if (path === '/api/projects') return workspace.projects.map((name) => ({ id: name, name, color: '#123456', description: null, currency: 'EUR', clientId: null, archived: false }))
    if (path === '/api/tags') return workspace.tags.map((name) => ({ id: name, name, color: '#654321', createdAt: '2026-01-01T00:00:00Z' }))
    if (path === '/api/time-entries/current') return running
    if (path === '/api/time-entries/suggestions') {
      return [{ description: workspace.suggested, projectId: workspace.projects[0], tagIds: [workspace.tags[0]], links: [] }]
    }
    return []
  },
}))

beforeEach(async () => {
  writes.length = 0
  joinWorkspaces({ w1: 'owner', crew: 'member', side: 'owner' })
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'u1', email: 'u1@example.test', isAdmin: false }
  await Promise.all([useProjects().fetch(), useTags().fetch(), useTimer().fetchCurrent()])
})

afterEach(() => {
  document.body.innerHTML = ''
})

const TOOLTIP_STUB = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } }
const menuTexts = () => [...document.body.querySelectorAll('[role="menuitem"], [role="menuitemcheckbox"]')].map((item) => item.textContent?.trim())

/** The timer bar, with one of its menus opened as a shortcut opens it. */
async function barWith(open: FocusTarget | null) {
  const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
  await flushPromises()
  if (open) useState<FocusTarget | null>('timer-focus-target', () => null).value = open
  await flushPromises()
  return wrapper
}

/** The labels of the choices a composable offers; `use` runs in a mounted component's setup. */
async function offeredBy(use: () => Ref<{ label: string }[]>) {
  let read: () => string[] = () => []
  const wrapper = mount(
    defineComponent({
      setup() {
        const choices = use()
        read = () => choices.value.map((option) => option.label)
        return () => h('div')
      },
    }),
  )
  await flushPromises()
  const labels = read()
  wrapper.unmount()
  return labels
}

// A row of a third workspace: neither the active one nor the running timer's.
const rowEntry = entryAt(new Date(2026, 2, 7, 8), 30, { id: 'E', workspaceId: 'side' })
const rowPanel = () =>
  useEntryLinkPanel(ref(rowEntry), ref(['E']), false, {
    projectId: () => null,
    tagIds: () => [],
    setProjectId: () => undefined,
    setTagIds: () => undefined,
    save: () => undefined,
  })

it.each([
  { where: "the bar's project menu", offered: ['No project', 'Crew site'], read: async () => (await barWith('project'), menuTexts()) },
  { where: "the bar's tag menu", offered: ['crew-only'], read: async () => (await barWith('tags'), menuTexts()) },
  {
    where: "the bar's description suggestions",
    offered: ['Deploy', 'Crew site', 'crew-only'],
    read: async () => {
      const bar = await barWith(null)
      await bar.get('[data-testid="timer-description"]').trigger('focus')
      return bar.findAll('[role="option"] span').map((span) => span.text()).filter(Boolean)
    },
  },
  { where: "the bar's link prompt for a project", offered: ['Crew site'], read: () => offeredBy(() => useTimerLinkState().projectPrompt.choices) },
  { where: "the bar's link prompt for a tag", offered: ['crew-only'], read: () => offeredBy(() => useTimerLinkState().activityTags.choices) },
  { where: "a row's link prompt for a project", offered: ['Side gig'], read: () => offeredBy(() => rowPanel().projectPrompt.choices) },
  { where: "a row's link prompt for a tag", offered: ['side-only'], read: () => offeredBy(() => rowPanel().activityTags.choices) },
])('$where offers the choices of its entry\'s workspace, not the active one\'s', async ({ offered, read }) => {
  expect(await read()).toEqual(offered)
})

it("a suggestion chosen in the bar brings its project and tags into the running entry's workspace", async () => {
  const bar = await barWith(null)
  await bar.get('[data-testid="timer-description"]').trigger('focus')
  await bar.get('[role="option"]').trigger('click')
  await flushPromises()
  expect(writes.map(({ path, workspaceId, body }) => [path, workspaceId, body.description, body.projectId, body.tagIds])).toEqual([
    ['/api/time-entries/A', 'crew', 'Deploy', 'Crew site', ['crew-only']],
  ])
})

it('a row names its entry\'s project and tags from the entry\'s workspace, not the running timer\'s', async () => {
  const entry = entryAt(new Date(2026, 2, 7, 8), 30, { id: 'E', workspaceId: 'w1', projectId: 'Home chores', tags: ['personal'] })
  const wrapper = mount(EntryRowFields, { props: { entries: [entry], save: () => undefined }, global: { stubs: TOOLTIP_STUB } })
  await flushPromises()
  expect(wrapper.get('[data-testid="project-menu"]').text()).toBe('Home chores')
  expect(wrapper.text()).toContain('personal')
  wrapper.unmount()
})

it('the widget is sent the running entry\'s workspace\'s choices', async () => {
  const shell = installWidgetShell()
  const wrapper = mount(WidgetManager)
  await flushPromises()
  const data = shell.sentTo('widget', 'widget:data').at(-1) as WidgetDataMessage
  expect([data.projects.map((option) => option.label), data.tags.map((option) => option.label)]).toEqual([['No project', 'Crew site'], ['crew-only']])
  wrapper.unmount()
})
