// @vitest-environment node
import { describe, expect, it } from 'vitest'
import {
  barPercent,
  generalGoal,
  goalColor,
  goalLabel,
  goalPercent,
  goalReached,
  moreGoalsText,
  otherGoals,
  weekDateKeys,
} from './goal-progress'
import type { GoalProgress } from './types'

function goal(fields: Partial<GoalProgress>): GoalProgress {
  return { type: 'daily', projectId: null, tagId: null, billable: null, currentSeconds: 0, targetSeconds: 3600, ...fields }
}

describe('goal percentage and bar', () => {
  it.each([
    // seconds, target, percent, bar, reached
    [5400, 7200, 75, 75, false],
    [10800, 7200, 150, 100, true],
    [7200, 7200, 100, 100, true],
    [7190, 7200, 100, 100, false], // rounds up to 100 % but is not reached yet
    [0, 7200, 0, 0, false],
    [1, 28800, 0, 0, false],
    [0, 0, 100, 100, true], // a target of 0 is met, never divided by
    [600, 0, 100, 100, true],
  ])('%i s of %i s is %i %% with a bar of %i %%, reached %s', (seconds, target, percent, bar, reached) => {
    expect(goalPercent(seconds, target)).toBe(percent)
    expect(barPercent(goalPercent(seconds, target))).toBe(bar)
    expect(goalReached(seconds, target)).toBe(reached)
  })
})

describe('general and other goals', () => {
  const dailyProject = goal({ projectId: 'p1', projectName: 'Acme' })
  const weeklyBillable = goal({ type: 'weekly', billable: true })
  const dailyTag = goal({ tagId: 't1', tagName: 'design' })
  const dailyGeneral = goal({ targetSeconds: 7200 })
  const dailyNotBillable = goal({ billable: false, targetSeconds: 1800 })
  const weeklyGeneral = goal({ type: 'weekly' })

  it('takes the first goal of the period without project, tag or billable filter as its general goal', () => {
    const goals = [weeklyBillable, dailyProject, dailyNotBillable, dailyGeneral, weeklyGeneral]
    expect(generalGoal(goals, 'daily')).toBe(dailyNotBillable)
    expect(generalGoal(goals, 'weekly')).toBe(weeklyGeneral)
    expect(generalGoal([dailyProject, weeklyBillable], 'daily')).toBeUndefined()
  })

  it('lists the other goals daily first, keeping the given order within a period', () => {
    expect(otherGoals([weeklyBillable, dailyProject, dailyGeneral, dailyTag, weeklyGeneral])).toEqual([
      dailyProject,
      dailyTag,
      weeklyBillable,
    ])
  })

  it.each<[Partial<GoalProgress>, string, string]>([
    [{ billable: true, projectId: 'p1', projectName: 'Acme', projectColor: '#ff0000' }, 'Billable', '#ff0000'],
    [{ projectId: 'p1', projectName: 'Acme', projectColor: '#ff0000' }, 'Acme', '#ff0000'],
    [{ tagId: 't1', tagName: 'design', tagColor: '#00ff00' }, 'design', '#00ff00'],
    [{ projectId: 'p1', projectName: '', projectColor: '' }, 'Unknown', '#888'],
  ])('goal %j is labelled %s with the colour %s', (fields, label, color) => {
    expect(goalLabel(goal(fields))).toBe(label)
    expect(goalColor(goal(fields))).toBe(color)
  })

  it.each([
    [1, ' 1 more goal'],
    [2, ' 2 more goals'],
  ])('%i further goals read %j', (count, text) => {
    expect(moreGoalsText(count)).toBe(text)
  })
})

describe('weekDateKeys', () => {
  it.each([
    ['a Wednesday', new Date(2026, 2, 11, 15), '2026-03-09', '2026-03-15'],
    ['a Monday just after midnight', new Date(2026, 2, 9, 0, 5), '2026-03-09', '2026-03-15'],
    ['a Sunday, which ends the week begun six days earlier', new Date(2026, 2, 15, 23, 59), '2026-03-09', '2026-03-15'],
    ['a week across two months', new Date(2026, 2, 1, 12), '2026-02-23', '2026-03-01'],
  ])('on %s runs from %s to %s', (_, now, monday, sunday) => {
    const keys = weekDateKeys(now)
    expect(keys).toHaveLength(7)
    expect([keys[0], keys[6]]).toEqual([monday, sunday])
    expect(new Set(keys).size).toBe(7)
  })
})
