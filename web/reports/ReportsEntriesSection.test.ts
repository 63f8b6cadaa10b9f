import { mount } from '@vue/test-utils'
import { expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import type { User } from '../core/session-types'
import { useState } from '../core/state'
import { entryAt } from '../core/testing/entries'
import ReportsEntriesSection from './ReportsEntriesSection.vue'

it("lists other members' entries in Compact only: the Edit view offers the user's own", async () => {
  useState<User | null>('auth-user', () => null).value = { id: 'me', email: 'ada@example.test', name: 'Ada', isAdmin: false } as User
  const entries = [
    { ...entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Mine' }), userId: 'me' },
    { ...entryAt(new Date(2026, 2, 7, 8), 30, { description: 'Theirs' }), userId: 'grace' },
  ]
  const wrapper = mount(ReportsEntriesSection, {
    props: { entries, writes: {} as never },
    global: { stubs: { UTooltip: { template: '<slot />' }, RouterLink: { template: '<a><slot /></a>' } } },
  })
  expect(wrapper.text()).toContain('Theirs')
  expect(wrapper.find('[data-testid="others-left-out"]').exists()).toBe(false)

  await wrapper.get('button[aria-pressed="false"]').trigger('click')

  const descriptions = wrapper.findAll('input').map((input) => (input.element as HTMLInputElement).value)
  expect(descriptions).toContain('Mine')
  expect(descriptions).not.toContain('Theirs')
  expect(wrapper.find('[data-testid="others-left-out"]').exists()).toBe(true)
})

it('draws the Edit view a few rows a task, and a new page afresh, all of them in the end', async () => {
  vi.useFakeTimers()
  // 27 entries over three days, none merged: a first page of 20 rows, a second of 7.
  const entries = Array.from({ length: 27 }, (_, i) => entryAt(new Date(2026, 2, 7 - Math.floor(i / 10), 20 - (i % 10)), 30, { description: `Task ${i}` }))
  const wrapper = mount(ReportsEntriesSection, {
    props: { entries, writes: {} as never },
    global: { stubs: { UTooltip: { template: '<slot />' }, RouterLink: { template: '<a><slot /></a>' } } },
  })
  const rows = () => wrapper.findAll('[data-testid="entry-row"]').length
  /** The rows drawn after each task, until the list stops growing. */
  async function drawnPerTask(): Promise<number[]> {
    const counts = [rows()]
    while (vi.getTimerCount() > 0) {
      // One task: the slice's timer fires, then the page draws what it added.
      vi.advanceTimersToNextTimer()
      await nextTick()
      await nextTick()
      counts.push(rows())
    }
    return counts
  }

  await wrapper.get('button[aria-pressed="false"]').trigger('click')
  expect(await drawnPerTask()).toEqual([2, 4, 6, 8, 10, 12, 14, 16, 18, 20])
  expect(wrapper.findAll('[data-testid="entry-day"]')).toHaveLength(2)

  await wrapper.get('button[aria-label="Next page"]').trigger('click')
  expect(await drawnPerTask()).toEqual([2, 4, 6, 7])
  vi.useRealTimers()
})
