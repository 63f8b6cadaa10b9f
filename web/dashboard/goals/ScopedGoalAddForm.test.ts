import { describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { useState } from '@/core/state'
import { showToast } from '@/core/ui/toast'
import type { Project } from '@/core/workspace-types'
import type { Goal } from '@/core/goal-types'
import ScopedGoalAddForm from './ScopedGoalAddForm.vue'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

const project = (id: string, name: string, archived = false) => ({ id, name, color: '#123456', archived }) as Project

describe('ScopedGoalAddForm', () => {
  it('adds a daily hour on the chosen project and closes', async () => {
    useState<Project[]>('projects', () => []).value = [project('p1', 'Site'), project('p2', 'Old', true)]
    const save = vi.fn(async () => ({}) as Goal)
    const wrapper = mount(ScopedGoalAddForm, { props: { rows: [], save }, attachTo: document.body })
    const add = () => wrapper.findAll('button').find((b) => b.text() === 'Add')!
    expect(add().attributes('disabled')).toBeDefined()

    await wrapper.find('input[placeholder="Select a project"]').trigger('click')
    await flushPromises()
    const options = [...document.querySelectorAll<HTMLElement>('[role="option"]')]
    expect(options.map((o) => o.textContent?.trim())).toEqual(['Site'])
    options[0]!.click()
    await flushPromises()

    await add().trigger('click')
    await flushPromises()
    expect(save.mock.calls).toEqual([[{ type: 'daily', targetSeconds: 3600, projectId: 'p1', tagId: null }]])
    expect(showToast).toHaveBeenCalledWith({ title: 'Scoped goal added', color: 'success' })
    expect(wrapper.emitted('close')).toHaveLength(1)
    wrapper.unmount()
  })
})
