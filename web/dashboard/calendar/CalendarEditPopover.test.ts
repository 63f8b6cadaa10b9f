import { describe, expect, it } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { fakeService } from '@/core/testing/fake-service'
import CalendarEditPopover from './CalendarEditPopover.vue'

const anchorRect = { top: 100, left: 100, right: 200, bottom: 164, width: 100, height: 64 }

function mountPopover(props: Record<string, unknown>) {
  return mount(CalendarEditPopover, { props: { anchorRect, workspaceId: 'w1', ...props }, attachTo: document.body })
}

const timeInputs = () => [...document.querySelectorAll<HTMLInputElement>('input[type="time"]')]

describe('CalendarEditPopover', () => {
  it.each([
    [9, '09:00', '10:00'],
    [22, '22:00', '23:00'],
  ])('a new block at hour %s proposes %s to %s and reports it as a preview', async (startHour, start, end) => {
    fakeService({ 'GET /api/projects': { status: 200, body: [] } })
    const wrapper = mountPopover({ date: '2030-03-06', startHour })
    await flushPromises()
    expect(timeInputs().map((i) => i.value)).toEqual([start, end])
    expect(wrapper.emitted('update:preview')![0]).toEqual([{ description: '', projectColor: 'var(--ui-text-muted)', startTime: start, endTime: end }])
    wrapper.unmount()
  })

  it("creates the block at the instants of its day, then reports saved and closes; a refusal keeps it open with the service's reason", async () => {
    let fail = true
    const service = fakeService({
      'GET /api/projects': { status: 200, body: [] },
      'POST /api/scheduled-entries': () => (fail ? { status: 400, body: { statusMessage: 'End time must be after the start time' } } : { status: 201, body: {} }),
    })
    const wrapper = mountPopover({ date: '2030-03-06', startHour: 14 })
    await flushPromises()
    const description = document.querySelector<HTMLInputElement>('input[placeholder="Description"]')!
    expect(document.activeElement).toBe(description)
    description.value = 'Deep work'
    description.dispatchEvent(new Event('input'))
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()
    expect(wrapper.emitted('close')).toBeUndefined()
    expect(description.value).toBe('Deep work')
    expect(document.querySelector('[data-testid="plan-problem"]')?.textContent).toBe('End time must be after the start time')

    fail = false
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()
    const posted = service.requests.filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body!))
    expect(posted.at(-1)).toEqual({ description: 'Deep work', projectId: null, startTime: '2030-03-06T14:00:00.000Z', endTime: '2030-03-06T15:00:00.000Z' })
    expect(Object.keys(wrapper.emitted())).toEqual(expect.arrayContaining(['saved', 'close']))
    wrapper.unmount()
  })

  it('edits a planned entry on the day of its start, and closes on Escape', async () => {
    const service = fakeService({ 'GET /api/projects': { status: 200, body: [] }, 'DELETE /api/scheduled-entries/s1': { status: 204 } })
    const entry = { id: 's1', description: 'Plan', projectId: null, project: null, startTime: '2030-03-06T09:15:00.000Z', endTime: '2030-03-06T10:45:00.000Z', duration: 5400 }
    const wrapper = mountPopover({ entry })
    await flushPromises()
    expect(timeInputs().map((i) => i.value)).toEqual(['09:15', '10:45'])
    expect(wrapper.emitted('update:preview')).toBeUndefined()
    ;[...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((b) => b.textContent?.includes('Delete'))!.click()
    await flushPromises()
    expect(service.calls()).toContain('DELETE /api/scheduled-entries/s1')
    expect(wrapper.emitted('deleted')).toHaveLength(1)
    wrapper.unmount()

    const again = mountPopover({ entry })
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))
    expect(again.emitted('close')).toHaveLength(1)
    again.unmount()
  })

  it('a change of the description alone sends no time; a changed time is sent to the minute', async () => {
    const service = fakeService({ 'GET /api/projects': { status: 200, body: [] }, 'PUT /api/scheduled-entries/s1': { status: 200, body: {} } })
    const entry = { id: 's1', description: 'Plan', projectId: null, project: null, startTime: '2030-03-06T09:15:07.000Z', endTime: '2030-03-06T10:45:59.000Z', duration: 5452 }
    const wrapper = mountPopover({ entry })
    await flushPromises()
    const description = document.querySelector<HTMLInputElement>('input[placeholder="Description"]')!
    description.value = 'Plan, renamed'
    description.dispatchEvent(new Event('input'))
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()
    const end = timeInputs()[1]!
    end.value = '11:00'
    end.dispatchEvent(new Event('input'))
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()
    const sent = service.requests.filter((r) => r.method === 'PUT').map((r) => JSON.parse(r.body!))
    expect(sent.map((body) => [body.description, body.startTime, body.endTime])).toEqual([
      ['Plan, renamed', undefined, undefined],
      [undefined, undefined, '2030-03-06T11:00:00.000Z'],
    ])
    wrapper.unmount()
  })

  it('starting a timer while one runs says so and stays open', async () => {
    useActiveWorkspaceId().value = 'w1'
    fakeService({
      'GET /api/projects': { status: 200, body: [] },
      'POST /api/time-entries/start': { status: 409, body: { statusMessage: 'A timer is already running' } },
      'GET /api/time-entries/current': { status: 200, body: null },
    })
    const entry = { id: 's1', description: 'Plan', projectId: null, project: null, startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T10:00:00.000Z', duration: 3600 }
    const wrapper = mountPopover({ entry })
    await flushPromises()
    ;[...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((b) => b.textContent?.includes('Start timer'))!.click()
    await flushPromises()
    expect(document.querySelector('[data-testid="plan-problem"]')?.textContent).toBe('A timer is already running')
    expect(wrapper.emitted('close')).toBeUndefined()
    wrapper.unmount()
  })
})
