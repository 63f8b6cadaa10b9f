import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import StreakCelebration from './StreakCelebration.vue'

function banner(streak: number, isNewPersonalBest = false) {
  return mount(StreakCelebration, { props: { streak, longestStreak: streak, isNewPersonalBest } })
}
const shown = (wrapper: ReturnType<typeof banner>) => wrapper.find('[data-testid="streak-celebration"]').exists()

describe('StreakCelebration', () => {
  it('celebrates a 7-day streak with a flame', () => {
    const wrapper = banner(7)
    expect(wrapper.get('[data-testid="streak-title"]').text()).toBe('7-day streak!')
    expect(wrapper.get('[data-testid="streak-line"]').text()).toBe('A full week — keep it up!')
  })

  it.each([
    [8, false, false],
    [8, true, true],
    [2, true, false],
  ])('for a streak of %i (personal best %s) shows: %s', (streak, best, visible) => {
    expect(shown(banner(streak, best))).toBe(visible)
  })

  it('stays closed for the dismissed streak and shows again at the next milestone', async () => {
    const first = banner(7)
    await first.get('button[aria-label="Dismiss"]').trigger('click')
    expect(localStorage.getItem('streak-celebration-dismissed-7')).toBe('true')
    expect(shown(first)).toBe(false)
    expect(shown(banner(7))).toBe(false)
    expect(shown(banner(7, true))).toBe(true)
    expect(shown(banner(14))).toBe(true)
  })

  it('remembers a personal best under its own key', async () => {
    const wrapper = banner(8, true)
    expect(wrapper.get('[data-testid="streak-title"]').text()).toBe('New personal best: 8-day streak!')
    await wrapper.get('button[aria-label="Dismiss"]').trigger('click')
    expect(localStorage.getItem('streak-celebration-dismissed-pb-8')).toBe('true')
    expect(shown(banner(8, true))).toBe(false)
  })

  it('decides once, when mounted', async () => {
    const quiet = banner(8)
    await quiet.setProps({ streak: 14 })
    expect(shown(quiet)).toBe(false)
    const loud = banner(7)
    await loud.setProps({ streak: 8 })
    expect(shown(loud)).toBe(true)
  })
})
