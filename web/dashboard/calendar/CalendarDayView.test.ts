import { describe, expect, it, onTestFinished } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { deferred, fakeService } from '@/core/testing/fake-service'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { recordService } from '@/core/testing/record-service'
import CalendarDayView from './CalendarDayView.vue'

const tracked = [
  { id: 't1', description: 'Review', projectId: null, project: null, startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T10:00:00.000Z', duration: 3600, timeEntryTags: [], workspaceId: 'w1' },
  { id: 't2', description: 'Running', projectId: null, project: null, startTime: '2030-03-06T12:00:00.000Z', endTime: null, duration: null, timeEntryTags: [], workspaceId: 'w1' },
]
const planned = [{ id: 's1', description: 'Plan', projectId: null, project: null, startTime: '2030-03-06T14:00:07.000Z', endTime: '2030-03-06T15:00:00.000Z', duration: 3593 }]

function service(options: { failEntries?: boolean } = {}) {
  return fakeService({
    'GET /api/time-entries': () => (options.failEntries ? { status: 500, body: {} } : { status: 200, body: { entries: tracked, total: 2 } }),
    'GET /api/scheduled-entries': { status: 200, body: { entries: planned } },
    'GET /api/projects': { status: 200, body: [] },
    'PUT /api/scheduled-entries/s1': { status: 200, body: {} },
  })
}

async function mountDay(memberId: string | null = null, readOnly = false) {
  useActiveWorkspaceId().value = 'w1'
  const wrapper = mount(CalendarDayView, { props: { date: '2030-03-06', memberId, readOnly }, attachTo: document.body })
  await flushPromises()
  return wrapper
}

describe('CalendarDayView', () => {
  it("loads the day's tracked and planned entries for the member, with the footer", async () => {
    const fake = service()
    const wrapper = await mountDay('u2')
    expect(fake.calls()).toEqual([
      'GET /api/time-entries?from=2030-03-06T00:00:00.000Z&to=2030-03-06T23:59:59.999Z&memberId=u2&limit=100',
      'GET /api/scheduled-entries?from=2030-03-06T00:00:00.000Z&to=2030-03-06T23:59:59.999Z&memberId=u2',
    ])
    expect(wrapper.find('[data-testid="day-footer"]').text()).toBe('2 entries · 1 planned 1h 0m')
    expect(wrapper.find('[data-block="actual:t2"] [data-edge="bottom"]').exists()).toBe(false)
    expect(wrapper.find('[data-block="actual:t1"] [data-edge="bottom"]').exists()).toBe(true)
    wrapper.unmount()
  })

  it('a failed load shows no block and says so', async () => {
    service({ failEntries: true })
    const wrapper = await mountDay()
    expect(wrapper.findAll('[data-block]')).toHaveLength(0)
    expect(wrapper.get('[data-testid="grid-error"]').text()).toBe('Failed to load the calendar')
    expect(wrapper.find('[data-testid="day-footer"]').exists()).toBe(false)
    wrapper.unmount()
  })

  it('dragging the bottom edge of a planned block saves only its end, snapped, then reloads', async () => {
    const fake = service()
    const wrapper = await mountDay()
    const strip = wrapper.find('[data-block="scheduled:s1"] [data-edge="bottom"]')
    strip.element.dispatchEvent(new PointerEvent('pointerdown', { clientY: 500, bubbles: true, cancelable: true }))
    document.dispatchEvent(new PointerEvent('pointermove', { clientY: 530 }))
    await flushPromises()
    expect(wrapper.find('[data-block="scheduled:s1"]').attributes('style')).toContain('height: 96px')
    document.dispatchEvent(new PointerEvent('pointerup', { clientY: 530 }))
    await flushPromises()
    const put = fake.requests.find((r) => r.method === 'PUT')!
    expect(JSON.parse(put.body!)).toEqual({ startTime: '2030-03-06T14:00:07.000Z', endTime: '2030-03-06T15:30:00.000Z' })
    expect(fake.calls().filter((c) => c.startsWith('GET /api/scheduled-entries'))).toHaveLength(2)
    wrapper.unmount()
  })

  it("a planned block's delete from its editor leaves only once the save of its drag has answered", async () => {
    const dragged = deferred<ScriptedAnswer>()
    const fake = fakeService({
      'GET /api/time-entries': { status: 200, body: { entries: tracked, total: 2 } },
      'GET /api/scheduled-entries': { status: 200, body: { entries: planned } },
      'GET /api/projects': { status: 200, body: [] },
      'PUT /api/scheduled-entries/s1': () => dragged.promise,
      'DELETE /api/scheduled-entries/s1': { status: 204 },
    })
    // Answered whatever happens, so that no later test waits behind this block's line.
    onTestFinished(() => dragged.resolve({ status: 200, body: {} }))
    const wrapper = await mountDay()
    wrapper.find('[data-block="scheduled:s1"] [data-edge="bottom"]').element.dispatchEvent(new PointerEvent('pointerdown', { clientY: 500, bubbles: true, cancelable: true }))
    document.dispatchEvent(new PointerEvent('pointermove', { clientY: 532 }))
    document.dispatchEvent(new PointerEvent('pointerup', { clientY: 532 }))
    await flushPromises()
    // The click that ends a drag opens nothing; the next one, a turn later, opens the editor.
    await new Promise((resolve) => setTimeout(resolve))
    await wrapper.get('[data-block="scheduled:s1"]').trigger('click')
    await flushPromises()
    ;[...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((button) => button.textContent?.trim() === 'Delete')!.click()
    await flushPromises()
    const writes = () => fake.calls().filter((call) => !call.startsWith('GET'))
    expect(writes()).toEqual(['PUT /api/scheduled-entries/s1'])
    dragged.resolve({ status: 200, body: {} })
    await flushPromises()
    expect(writes()).toEqual(['PUT /api/scheduled-entries/s1', 'DELETE /api/scheduled-entries/s1'])
    wrapper.unmount()
  })

  it.each([
    ['tracked', 'actual:t1', 'PUT /api/time-entries/t1'],
    ['planned', 'scheduled:s1', 'PUT /api/scheduled-entries/s1'],
  ])("a %s block resized after another workspace became active, before the grid reloaded, saves to the grid's workspace", async (_kind, block, route) => {
    const fake = fakeService({
      'GET /api/time-entries': { status: 200, body: { entries: tracked, total: tracked.length } },
      'GET /api/scheduled-entries': { status: 200, body: { entries: planned } },
      [route]: { status: 200, body: {} },
    })
    const wrapper = await mountDay()
    // The whole drag runs in the same turn as the switch: the grid still shows w1's blocks.
    useActiveWorkspaceId().value = 'w2'
    wrapper.find(`[data-block="${block}"] [data-edge="bottom"]`).element.dispatchEvent(new PointerEvent('pointerdown', { clientY: 500, bubbles: true, cancelable: true }))
    document.dispatchEvent(new PointerEvent('pointermove', { clientY: 532 }))
    document.dispatchEvent(new PointerEvent('pointerup', { clientY: 532 }))
    await flushPromises()
    const writes = fake.requests.filter((r) => r.method !== 'GET')
    expect(writes.map((r) => [`${r.method} ${r.path}`, r.headers.get('X-Workspace-Id')])).toEqual([[route, 'w1']])
    wrapper.unmount()
  })

  it("while one block's new size saves, another block's edge starts no drag that the save's reload would drop", async () => {
    const firstSave = deferred<ScriptedAnswer>()
    const fake = fakeService({
      'GET /api/time-entries': { status: 200, body: { entries: tracked, total: tracked.length } },
      'GET /api/scheduled-entries': { status: 200, body: { entries: planned } },
      'PUT /api/scheduled-entries/s1': () => firstSave.promise,
    })
    const wrapper = await mountDay()
    const drag = (block: string, from: number, to: number) => {
      wrapper.find(`[data-block="${block}"] [data-edge="bottom"]`).element.dispatchEvent(new PointerEvent('pointerdown', { clientY: from, bubbles: true, cancelable: true }))
      document.dispatchEvent(new PointerEvent('pointermove', { clientY: to }))
    }
    drag('scheduled:s1', 500, 530)
    document.dispatchEvent(new PointerEvent('pointerup', { clientY: 530 }))
    await flushPromises()
    drag('actual:t1', 200, 232)
    await flushPromises()
    expect(wrapper.find('[data-block="actual:t1"]').attributes('style')).toContain('height: 64px')
    firstSave.resolve({ status: 200, body: {} })
    await flushPromises()
    document.dispatchEvent(new PointerEvent('pointerup', { clientY: 232 }))
    await flushPromises()
    expect(fake.calls().filter((c) => !c.startsWith('GET'))).toEqual(['PUT /api/scheduled-entries/s1'])
    wrapper.unmount()
  })

  it.each([
    ['on free time', '[data-testid="grid-column"]'],
    ['on a planned block', '[data-block="scheduled:s1"]'],
  ])('the click that ends a drag %s opens no editor; a later click does', async (_name, target) => {
    service()
    const wrapper = await mountDay()
    const clickOn = () => wrapper.find(target).element.dispatchEvent(new MouseEvent('click', { clientY: 3 * 64 + 40, bubbles: true }))
    wrapper.find('[data-block="actual:t1"] [data-edge="bottom"]').element.dispatchEvent(new PointerEvent('pointerdown', { clientY: 200, bubbles: true, cancelable: true }))
    document.dispatchEvent(new PointerEvent('pointermove', { clientY: 236 }))
    document.dispatchEvent(new PointerEvent('pointerup', { clientY: 236 }))
    clickOn()
    await flushPromises()
    expect(document.querySelector('[role="dialog"]')).toBeNull()
    await new Promise((resolve) => setTimeout(resolve, 0))
    clickOn()
    await flushPromises()
    expect(document.querySelector('[role="dialog"]')).not.toBeNull()
    wrapper.unmount()
  })

  it('a click on free time opens the editor for that hour and shows its preview; closing removes it', async () => {
    service()
    const wrapper = await mountDay()
    const column = wrapper.find('[data-testid="grid-column"]')
    column.element.dispatchEvent(new MouseEvent('click', { clientY: 3 * 64 + 40, bubbles: true }))
    await flushPromises()
    expect([...document.querySelectorAll<HTMLInputElement>('input[type="time"]')].map((i) => i.value)).toEqual(['10:00', '11:00'])
    expect(wrapper.find('[data-testid="plan-preview"]').attributes('style')).toContain('top: 192px')
    document.querySelector<HTMLElement>('[data-testid="popover-layer"]')!.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }))
    await flushPromises()
    expect(wrapper.find('[data-testid="plan-preview"]').exists()).toBe(false)
    expect(document.querySelector('[role="dialog"]')).toBeNull()
    wrapper.unmount()
  })

  it('while the next day loads shows the placeholder and nothing to drag; its blocks resize on their own day', async () => {
    const nextDay = deferred<ScriptedAnswer>()
    const moved = { ...tracked[0]!, id: 't3', startTime: '2030-03-07T09:00:00.000Z', endTime: '2030-03-07T10:00:00.000Z' }
    const fake = fakeService({
      'GET /api/time-entries': ({ path }) => (path.includes('2030-03-07') ? nextDay.promise : { status: 200, body: { entries: tracked, total: tracked.length } }),
      'GET /api/scheduled-entries': { status: 200, body: { entries: [] } },
      'PUT /api/time-entries/t3': { status: 200, body: {} },
    })
    const wrapper = await mountDay()
    expect(wrapper.find('[data-block="actual:t1"]').exists()).toBe(true)

    await wrapper.setProps({ date: '2030-03-07' })
    expect(wrapper.find('[data-block]').exists()).toBe(false)
    expect(wrapper.find('[data-testid="grid-column"]').exists()).toBe(false)
    nextDay.resolve({ status: 200, body: { entries: [moved], total: 1 } })
    await flushPromises()

    wrapper.find('[data-block="actual:t3"] [data-edge="bottom"]').element.dispatchEvent(new PointerEvent('pointerdown', { clientY: 200, bubbles: true, cancelable: true }))
    document.dispatchEvent(new PointerEvent('pointermove', { clientY: 232 }))
    document.dispatchEvent(new PointerEvent('pointerup', { clientY: 232 }))
    await flushPromises()
    const put = fake.requests.find((r) => r.method === 'PUT')!
    // The dragged edge only: the start stays what the service has.
    expect(JSON.parse(put.body!)).toEqual({ endTime: '2030-03-07T10:30:00.000Z' })
    wrapper.unmount()
  })

  it("another member's day is read-only: no edges, no editor on a planned block or on free time", async () => {
    const fake = service()
    const wrapper = await mountDay('u2', true)
    expect(wrapper.findAll('[data-block]')).toHaveLength(3)
    expect(wrapper.find('[data-edge]').exists()).toBe(false)
    wrapper.find('[data-block="scheduled:s1"]').element.dispatchEvent(new MouseEvent('click', { bubbles: true }))
    wrapper.find('[data-testid="grid-column"]').element.dispatchEvent(new MouseEvent('click', { clientY: 3 * 64 + 40, bubbles: true }))
    await flushPromises()
    expect(document.querySelector('[role="dialog"]')).toBeNull()
    expect(fake.requests.filter((r) => r.method !== 'GET')).toEqual([])
    wrapper.unmount()
  })
})

describe("a planned block's kept edit and a drag", () => {
  it('a drag takes the dragged time out of the kept edit: a later save of the description alone stores the dragged times', async () => {
    const service = recordService(
      { '/api/scheduled-entries/s1': { id: 's1', description: 'Plan', projectId: null, project: null, startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T10:00:00.000Z' } },
      (records) => ({
        'GET /api/time-entries': () => ({ status: 200, body: { entries: [], total: 0 } }),
        'GET /api/scheduled-entries': () => ({ status: 200, body: { entries: [records.get('/api/scheduled-entries/s1')] } }),
        'GET /api/projects': () => ({ status: 200, body: [] }),
      }),
    )
    service.release()
    const wrapper = await mountDay()
    const openEditor = async () => {
      // The click that ends a drag opens nothing; the next one, a turn later, opens the editor.
      await new Promise((resolve) => setTimeout(resolve))
      await wrapper.get('[data-block="scheduled:s1"]').trigger('click')
      await flushPromises()
    }
    const drag = async (edge: 'top' | 'bottom', by: number) => {
      wrapper.find(`[data-block="scheduled:s1"] [data-edge="${edge}"]`).element.dispatchEvent(new PointerEvent('pointerdown', { clientY: 500, bubbles: true, cancelable: true }))
      document.dispatchEvent(new PointerEvent('pointermove', { clientY: 500 + by }))
      document.dispatchEvent(new PointerEvent('pointerup', { clientY: 500 + by }))
      await flushPromises()
    }

    // A new start typed, and the editor closed with Escape: the edit is kept.
    await openEditor()
    const start = document.querySelectorAll<HTMLInputElement>('input[type="time"]')[0]!
    start.value = '08:00'
    start.dispatchEvent(new Event('input'))
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))
    await flushPromises()
    // Dragged to 11:00–12:00: two hours down, the bottom edge first.
    await drag('bottom', 2 * 64)
    await drag('top', 2 * 64)
    expect(service.records.get('/api/scheduled-entries/s1')).toMatchObject({ startTime: '2030-03-06T11:00:00.000Z', endTime: '2030-03-06T12:00:00.000Z' })

    await openEditor()
    expect([...document.querySelectorAll<HTMLInputElement>('input[type="time"]')].map((input) => input.value)).toEqual(['11:00', '12:00'])
    const description = document.querySelector<HTMLInputElement>('input[placeholder="Description"]')!
    description.value = 'Review'
    description.dispatchEvent(new Event('input'))
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()

    expect(JSON.parse(service.requests.filter((r) => r.method === 'PUT').at(-1)!.body!)).toEqual({ description: 'Review' })
    expect(service.records.get('/api/scheduled-entries/s1')).toMatchObject({ description: 'Review', startTime: '2030-03-06T11:00:00.000Z', endTime: '2030-03-06T12:00:00.000Z' })
    wrapper.unmount()
  })
})
