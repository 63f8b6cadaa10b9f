// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { celebrationLine, celebrationTitle, dismissalKey, mayCelebrate } from './streak-celebration'

describe('which streak is celebrated', () => {
  it.each([
    // streak, personal best, shows, key
    [0, false, false, 'streak-celebration-dismissed-0'],
    [2, true, false, 'streak-celebration-dismissed-pb-2'],
    [3, false, true, 'streak-celebration-dismissed-3'],
    [7, false, true, 'streak-celebration-dismissed-7'],
    [8, false, false, 'streak-celebration-dismissed-8'],
    [8, true, true, 'streak-celebration-dismissed-pb-8'],
    [14, true, true, 'streak-celebration-dismissed-pb-14'],
    [29, false, false, 'streak-celebration-dismissed-29'],
    [30, false, true, 'streak-celebration-dismissed-30'],
    [60, false, true, 'streak-celebration-dismissed-60'],
    [90, false, true, 'streak-celebration-dismissed-90'],
    [180, false, true, 'streak-celebration-dismissed-180'],
    [365, false, true, 'streak-celebration-dismissed-365'],
    [366, false, false, 'streak-celebration-dismissed-366'],
  ])('a streak of %i (personal best %s) shows: %s, remembered under %s', (streak, isNewPersonalBest, shows, key) => {
    expect(mayCelebrate({ streak, isNewPersonalBest })).toBe(shows)
    expect(dismissalKey({ streak, isNewPersonalBest })).toBe(key)
  })
})

describe('banner texts', () => {
  it.each([
    [3, false, '3-day streak!', 'Building momentum!'],
    [7, false, '7-day streak!', 'A full week — keep it up!'],
    [14, false, '14-day streak!', 'Two weeks of solid work!'],
    [30, false, '30-day streak!', 'A whole month — incredible!'],
    [60, false, '60-day streak!', 'A whole month — incredible!'],
    [90, false, '90-day streak!', 'Three months strong!'],
    [180, false, '180-day streak!', 'Half a year of dedication!'],
    [365, false, '365-day streak!', 'A full year of consistency!'],
    [8, true, 'New personal best: 8-day streak!', "You've never tracked this many days in a row before."],
    [365, true, 'New personal best: 365-day streak!', "You've never tracked this many days in a row before."],
  ])('a streak of %i (personal best %s) reads %j, %j', (streak, isNewPersonalBest, title, line) => {
    expect(celebrationTitle({ streak, isNewPersonalBest })).toBe(title)
    expect(celebrationLine({ streak, isNewPersonalBest })).toBe(line)
  })
})
