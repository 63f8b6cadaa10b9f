import { describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { nextTick } from 'vue'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { deferred, fakeService, type Handler } from '@/core/testing/fake-service'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { showToast } from '@/core/ui/toast'
import type { Goal } from '@/core/goal-types'
import GoalSettings from './GoalSettings.vue'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

function goal(id: string, fields: Partial<Goal> = {}): Goal {
  return {
    id, type: 'daily', targetSeconds: 3600, projectId: null, tagId: null, billable: null, active: true,
    projectName: '', tagName: '', projectColor: '', tagColor: '', ...fields,
  }
}

/** A service that keeps goals the way the real one does: replace by type and scope, or create. */
function goalService(initial: Goal[], options: { failSave?: boolean } = {}) {
  let goals = [...initial]
  let next = 100
  const post: Handler = ({ json }) => {
    if (options.failSave) return { status: 500, body: {} }
    const body = json as Partial<Goal> & { type: Goal['type']; targetSeconds: number }
    const scope = { projectId: body.projectId ?? null, tagId: body.tagId ?? null, billable: body.billable ?? null }
    const existing = goals.find((g) => g.type === body.type && g.projectId === scope.projectId && g.tagId === scope.tagId && g.billable === scope.billable)
    const stored = { ...(existing ?? goal(`g${next++}`)), type: body.type, ...scope, targetSeconds: body.targetSeconds, active: true }
    goals = existing ? goals.map((g) => (g === existing ? stored : g)) : [...goals, stored]
    return { status: existing ? 200 : 201, body: stored }
  }
  const service = fakeService({
    'GET /api/goals': () => ({ status: 200, body: goals }),
    'POST /api/goals': post,
    'GET /api/projects': { status: 200, body: [] },
    'GET /api/tags': { status: 200, body: [] },
    'DELETE /api/goals/g1': () => {
      goals = goals.filter((g) => g.id !== 'g1')
      return { status: 204 }
    },
  })
  const posted = () => service.requests.filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body!))
  return { service, posted }
}

async function mountSettings() {
  vi.mocked(showToast).mockClear()
  useActiveWorkspaceId().value = 'A'
  const wrapper = mount(GoalSettings, { attachTo: document.body })
  await flushPromises()
  return wrapper
}

function field(wrapper: Awaited<ReturnType<typeof mountSettings>>, label: string, within = '') {
  const labelEl = wrapper.findAll(`${within} label`).find((l) => l.text() === label)!
  return wrapper.find(`#${labelEl.attributes('for')}`)
}

async function typeAndLeave(input: ReturnType<typeof field>, value: string) {
  await input.setValue(value)
  await input.trigger('blur')
  await flushPromises()
}

describe('GoalSettings', () => {
  it.each([
    ['Daily goal', '7.5', { type: 'daily', targetSeconds: 27000 }, 'Daily goal saved'],
    ['Weekly goal', '30', { type: 'weekly', targetSeconds: 108000 }, 'Weekly goal saved'],
    ['Daily billable', '0.1', { type: 'daily', targetSeconds: 360, billable: true }, 'Billable goal saved'],
  ])('leaving %s with %s saves %j', async (label, typed, body, toast) => {
    const { posted } = goalService([])
    const wrapper = await mountSettings()
    await typeAndLeave(field(wrapper, label), typed)
    expect(posted()).toEqual([body])
    expect(showToast).toHaveBeenLastCalledWith({ title: toast, color: 'primary' })
    wrapper.unmount()
  })

  it('fills the fields after loading; an empty or zero field sends nothing, nor does leaving one unchanged', async () => {
    const { posted } = goalService([goal('g1', { targetSeconds: 27000 })])
    const wrapper = await mountSettings()
    const daily = field(wrapper, 'Daily goal')
    expect((daily.element as HTMLInputElement).value).toBe('7.5')
    await typeAndLeave(daily, '')
    await typeAndLeave(daily, '0')
    expect(posted()).toEqual([])
    await typeAndLeave(daily, '7.5')
    await daily.trigger('blur')
    await flushPromises()
    expect(posted()).toEqual([{ type: 'daily', targetSeconds: 27000 }])
    expect(showToast).toHaveBeenCalledTimes(1)
    wrapper.unmount()
  })

  it('a failed save keeps the typed value and shows its toast', async () => {
    goalService([goal('g1', { targetSeconds: 3600 })], { failSave: true })
    const wrapper = await mountSettings()
    const daily = field(wrapper, 'Daily goal')
    await typeAndLeave(daily, '5')
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Failed to save goal', description: undefined, color: 'error' })
    expect((daily.element as HTMLInputElement).value).toBe('5')
    wrapper.unmount()
  })

  it('a goal saved and then removed empties its field', async () => {
    goalService([goal('g1', { targetSeconds: 7200 })])
    const wrapper = await mountSettings()
    await typeAndLeave(field(wrapper, 'Daily goal'), '5')
    await wrapper.find('button[aria-label="Remove Daily goal"]').trigger('click')
    await flushPromises()
    expect((field(wrapper, 'Daily goal').element as HTMLInputElement).value).toBe('')
    wrapper.unmount()
  })

  it('removing the general goal empties its field', async () => {
    goalService([goal('g1', { targetSeconds: 7200 })])
    const wrapper = await mountSettings()
    await wrapper.find('button[aria-label="Remove Daily goal"]').trigger('click')
    await flushPromises()
    expect((field(wrapper, 'Daily goal').element as HTMLInputElement).value).toBe('')
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Goal removed', color: 'primary' })
    wrapper.unmount()
  })

  it('saving one scoped field leaves what is typed in another row', async () => {
    const { posted } = goalService([
      goal('p', { projectId: 'p1', projectName: 'Site' }),
      goal('t', { tagId: 't1', tagName: 'Deep', type: 'weekly', targetSeconds: 7200 }),
    ])
    const wrapper = await mountSettings()
    const tagWeekly = field(wrapper, 'Weekly', '[data-testid="scoped-tag:t1"]')
    await tagWeekly.setValue('9')
    await typeAndLeave(field(wrapper, 'Daily', '[data-testid="scoped-project:p1"]'), '3')
    expect(posted()).toEqual([{ type: 'daily', targetSeconds: 10800, projectId: 'p1', tagId: null }])
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Goal saved', color: 'primary' })
    expect((field(wrapper, 'Weekly', '[data-testid="scoped-tag:t1"]').element as HTMLInputElement).value).toBe('9')
    expect((field(wrapper, 'Daily', '[data-testid="scoped-project:p1"]').element as HTMLInputElement).value).toBe('3')
    wrapper.unmount()
  })

  it('a switch shows the placeholder, then the new workspace goals; save and remove go to that workspace', async () => {
    const slowB = deferred<ScriptedAnswer>()
    const stored: Record<string, Goal[]> = { A: [goal('a1', { targetSeconds: 7200 })], B: [goal('b1', { targetSeconds: 3600 })] }
    const service = fakeService({
      'GET /api/goals': (r) => (r.headers.get('x-workspace-id') === 'B' ? slowB.promise : { status: 200, body: stored.A }),
      'POST /api/goals': ({ json }) => ({ status: 200, body: { ...goal('b1'), ...(json as object) } }),
      'DELETE /api/goals/b1': { status: 204 },
      'GET /api/projects': { status: 200, body: [] },
      'GET /api/tags': { status: 200, body: [] },
    })
    const wrapper = await mountSettings()
    expect((field(wrapper, 'Daily goal').element as HTMLInputElement).value).toBe('2')

    useActiveWorkspaceId().value = 'B'
    await nextTick()
    expect(wrapper.find('[data-testid="goals-loading"]').exists()).toBe(true)
    expect(wrapper.find('button[aria-label="Remove Daily goal"]').exists()).toBe(false)
    slowB.resolve({ status: 200, body: stored.B })
    await flushPromises()
    expect((field(wrapper, 'Daily goal').element as HTMLInputElement).value).toBe('1')

    await typeAndLeave(field(wrapper, 'Weekly goal'), '10')
    await wrapper.find('button[aria-label="Remove Daily goal"]').trigger('click')
    await flushPromises()
    const writes = service.requests.filter((r) => r.method !== 'GET').map((r) => [r.method, r.path, r.headers.get('x-workspace-id')])
    expect(writes).toEqual([
      ['POST', '/api/goals', 'B'],
      ['DELETE', '/api/goals/b1', 'B'],
    ])
    expect((field(wrapper, 'Daily goal').element as HTMLInputElement).value).toBe('')
    wrapper.unmount()
  })

  it("a refused load shows the service's message and no goals", async () => {
    fakeService({ 'GET /api/goals': { status: 403, body: { statusMessage: 'Not a member of this workspace' } } })
    const wrapper = await mountSettings()
    expect(wrapper.get('[data-testid="goals-error"]').text()).toBe('Not a member of this workspace')
    expect(wrapper.find('button[aria-label="Remove Daily goal"]').exists()).toBe(false)
    wrapper.unmount()
  })
})
