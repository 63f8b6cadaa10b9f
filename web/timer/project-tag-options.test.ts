// The choices follow the record: a timer running in team workspace "crew" while "w1" is active offers crew's
// projects and tags, in the bar and in the widget; a row offers its own entry's workspace's.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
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
import EntryRowFields from './list/EntryRowFields.vue'
import ProjectMenu from './controls/ProjectMenu.vue'
import TagMenu from './controls/TagMenu.vue'
import { useTimer } from './use-timer'

// Each workspace's lists, answered for the workspace the request names.
const lists: Record<string, { projects: string[]; tags: string[] }> = {
  w1: { projects: ['Home chores'], tags: ['personal'] },
  crew: { projects: ['Crew site'], tags: ['crew-only'] },
}
const running: TimeEntry = { ...entryAt(new Date(2026, 2, 7, 10), 0, { id: 'A', workspaceId: 'crew' }), endTime: null, duration: null }

vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: async (path: string, options: ApiFetchOptions = {}) => {
    const workspace = lists[String(options.workspaceId)]!
    if (path === '/api/projects') return workspace.projects.map((name) => ({ id: name, name, color: '#123456', description: null, currency: 'EUR', clientId: null, archived: false }))
    if (path === '/api/tags') return workspace.tags.map((name) => ({ id: name, name, color: '#654321', createdAt: '2026-01-01T00:00:00Z' }))
    if (path === '/api/time-entries/current') return running
    return []
  },
}))

beforeEach(async () => {
  joinWorkspaces({ w1: 'owner', crew: 'member' })
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'u1', email: 'u1@example.test', isAdmin: false }
  await Promise.all([useProjects().fetch(), useTags().fetch(), useTimer().fetchCurrent()])
})

afterEach(() => {
  document.body.innerHTML = ''
})

const menuTexts = () => [...document.body.querySelectorAll('[role="menuitem"], [role="menuitemcheckbox"]')].map((item) => item.textContent?.trim())

it.each([
  { menu: 'project', component: ProjectMenu, props: { modelValue: null }, offered: ['No project', 'Crew site'] },
  { menu: 'tag', component: TagMenu, props: { modelValue: [] }, offered: ['crew-only'] },
])('the bar\'s $menu menu offers the running entry\'s workspace\'s choices', async ({ component, props, offered }) => {
  const wrapper = mount(component as typeof ProjectMenu, { props: { ...props, open: true } as never, attachTo: document.body })
  await flushPromises()
  expect(menuTexts()).toEqual(offered)
  wrapper.unmount()
})

it('a row names its entry\'s project and tags from the entry\'s workspace, not the running timer\'s', async () => {
  const entry = entryAt(new Date(2026, 2, 7, 8), 30, { id: 'E', workspaceId: 'w1', projectId: 'Home chores', tags: ['personal'] })
  const stubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } }
  const wrapper = mount(EntryRowFields, { props: { entries: [entry], save: () => undefined }, global: { stubs } })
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
