// The choices follow the record: a timer running in team workspace "crew" while "w1" is active offers crew's
// projects and tags, in the bar and in the widget; a row offers its own entry's workspace's.
import { flushPromises, mount } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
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

const menuTexts = () => [...document.body.querySelectorAll('[role="menuitem"], [role="menuitemcheckbox"]')].map((item) => item.textContent?.trim())

it.each([
  { surface: 'the bar\'s project menu', menu: ProjectMenu, props: { modelValue: null }, offered: ['No project', 'Crew site'] },
  { surface: 'the bar\'s tag menu', menu: TagMenu, props: { modelValue: [] }, offered: ['crew-only'] },
  { surface: 'a row\'s project menu, of an entry of the active workspace', menu: ProjectMenu, props: { modelValue: null, workspaceId: 'w1' }, offered: ['No project', 'Home chores'] },
  { surface: 'a row\'s tag menu, of an entry of the active workspace', menu: TagMenu, props: { modelValue: [], workspaceId: 'w1' }, offered: ['personal'] },
])('$surface offers its entry\'s workspace\'s choices', async ({ menu, props, offered }) => {
  const wrapper = mount(menu as typeof ProjectMenu, { props: { ...props, open: true } as never, attachTo: document.body })
  await flushPromises()
  expect(menuTexts()).toEqual(offered)
  wrapper.unmount()
  document.body.innerHTML = ''
})

it('the widget is sent the running entry\'s workspace\'s choices', async () => {
  const shell = installWidgetShell()
  const wrapper = mount(WidgetManager)
  await flushPromises()
  const data = shell.sentTo('widget', 'widget:data').at(-1) as WidgetDataMessage
  expect([data.projects.map((option) => option.label), data.tags.map((option) => option.label)]).toEqual([['No project', 'Crew site'], ['crew-only']])
  wrapper.unmount()
})
