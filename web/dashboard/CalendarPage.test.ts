import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { joinWorkspaces } from '@/core/testing/workspaces'
import { fakeService } from '@/core/testing/fake-service'
import WorkspaceMemberFilter from '@/core/controls/WorkspaceMemberFilter.vue'
import type { User } from '@/core/session-types'
import { useState } from '@/core/state'
import CalendarPage from './CalendarPage.vue'

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date('2030-01-31T12:00:00'))
})
afterEach(() => vi.useRealTimers())

const day = { date: '2030-01-07', totalDuration: 5400, entryCount: 2, scheduledDuration: 0, scheduledCount: 0, projects: [], scheduledProjects: [] }

function calendarService(options: { failMonth?: string } = {}) {
  return fakeService({
    'GET /api/reports/calendar': ({ path }) =>
      options.failMonth && path.endsWith(`month=${options.failMonth}`) ? { status: 500, body: { statusMessage: 'Calendar unavailable' } } : { status: 200, body: { year: 2030, month: 1, days: [day] } },
    'GET /api/projects': { status: 200, body: [] },
    'POST /api/scheduled-entries': { status: 201, body: {} },
  })
}

async function mountPage() {
  joinWorkspaces({ w1: 'owner' }, { personal: true })
  const wrapper = mount(CalendarPage, { attachTo: document.body })
  await flushPromises()
  return wrapper
}

const summaryLines = (wrapper: Awaited<ReturnType<typeof mountPage>>) => wrapper.findAll('[data-testid="month-summary"] span').map((s) => s.text())
const label = (wrapper: Awaited<ReturnType<typeof mountPage>>) => wrapper.find('[data-testid="period-label"]').text()

describe('CalendarPage', () => {
  it("loads the current month, sums its days, and a month step keeps the day where the month has it", async () => {
    const service = calendarService({ failMonth: '2' })
    const wrapper = await mountPage()
    expect(service.calls()[0]).toBe('GET /api/reports/calendar?year=2030&month=1')
    expect(summaryLines(wrapper)).toEqual(['1 days with entries', '1h 30m total'])
    expect(label(wrapper)).toBe('January 2030')

    await wrapper.find('button[aria-label="Next"]').trigger('click')
    await flushPromises()
    expect(label(wrapper)).toBe('February 2030')
    expect(service.calls().at(-1)).toBe('GET /api/reports/calendar?year=2030&month=2')
    // The failed month says why and shows none of January's figures.
    expect(wrapper.get('[data-testid="month-error"]').text()).toBe('Calendar unavailable')
    expect(summaryLines(wrapper)).toEqual([])

    await wrapper.findAll('button').find((b) => b.text() === 'day')!.trigger('click')
    expect(label(wrapper)).toContain('Feb 28, 2030')
    wrapper.unmount()
  })

  it('plans a block for the selected day from 09:00 to 10:00 and reloads the month', async () => {
    const service = calendarService()
    const wrapper = await mountPage()
    await wrapper.findAll('button').find((b) => b.text() === 'Plan')!.trigger('click')
    await flushPromises()
    const create = [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === 'Create')!
    create.click()
    await flushPromises()
    const posted = service.requests.filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body!))
    expect(posted).toEqual([{ description: '', projectId: null, startTime: '2030-01-31T09:00:00.000Z', endTime: '2030-01-31T10:00:00.000Z' }])
    expect(service.calls().filter((c) => c.startsWith('GET /api/reports/calendar'))).toHaveLength(2)
    wrapper.unmount()
  })

  it("offers no Plan while another member's calendar is shown, and says why", async () => {
    calendarService()
    useState<User | null>('auth-user', () => null).value = { id: 'me', email: 'ada@example.test', name: 'Ada', isAdmin: false } as User
    const wrapper = await mountPage()
    const plan = () => wrapper.findAll('button').find((b) => b.text() === 'Plan')!
    const chooseMember = async (id: string | null) => {
      wrapper.findComponent(WorkspaceMemberFilter).vm.$emit('update:modelValue', id)
      await flushPromises()
    }
    await plan().trigger('click')
    await flushPromises()
    expect(document.body.textContent).toContain('Create')
    await chooseMember('bob')
    expect(plan().attributes('disabled')).toBeDefined()
    expect(plan().attributes('title')).toBe('Plan time in your own calendar: choose yourself above')
    expect(wrapper.find('[data-testid="plan-refusal"]').text()).toBe('Plan time in your own calendar: choose yourself above')
    expect([...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Create')).toBe(false)
    await chooseMember('me')
    expect(plan().attributes('disabled')).toBeUndefined()
    expect(wrapper.find('[data-testid="plan-refusal"]').exists()).toBe(false)
    wrapper.unmount()
  })
})
