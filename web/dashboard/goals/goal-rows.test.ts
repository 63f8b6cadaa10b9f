// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { Project, Tag } from '@/core/workspace-types'
import { addableScopes, billableGoalOf, generalGoalOf, goalHours, hoursToSeconds, sameScope, scopedRows } from './goal-rows'
import type { Goal } from '@/core/goal-types'

function goal(id: string, fields: Partial<Goal> = {}): Goal {
  return {
    id, type: 'daily', targetSeconds: 3600, projectId: null, tagId: null, billable: null, active: true,
    projectName: '', tagName: '', projectColor: '', tagColor: '', ...fields,
  }
}

describe('hours and seconds', () => {
  it.each([
    [7.5, 27000],
    [0.1, 360],
    [30, 108000],
    [1 / 3, 1200],
  ])('%s hours send %s seconds', (hours, seconds) => {
    expect(hoursToSeconds(hours)).toBe(seconds)
  })

  it('a field shows the target in hours, and nothing without a goal', () => {
    expect(goalHours(goal('g', { targetSeconds: 27000 }))).toBe(7.5)
    expect(goalHours(undefined)).toBeNull()
  })
})

describe('which goal a field shows', () => {
  const goals = [
    goal('inactive', { active: false }),
    goal('billable-false', { billable: false }),
    goal('project', { projectId: 'p1' }),
    goal('billable', { billable: true }),
    goal('general'),
    goal('weekly', { type: 'weekly' }),
  ]
  it.each([
    ['general daily', generalGoalOf(goals, 'daily'), 'general'],
    ['general weekly', generalGoalOf(goals, 'weekly'), 'weekly'],
    ['billable daily', billableGoalOf(goals, 'daily'), 'billable'],
    ['billable weekly', billableGoalOf(goals, 'weekly'), undefined],
  ])('%s is %s', (_name, found, id) => {
    expect(found?.id).toBe(id)
  })

  it('an inactive general goal leaves the field empty', () => {
    expect(generalGoalOf([goal('off', { active: false })], 'daily')).toBeUndefined()
  })
})

describe('scopedRows', () => {
  it('groups scoped goals by scope in order of first goal, inactive ones included, and skips unscoped ones', () => {
    const rows = scopedRows([
      goal('t-weekly', { type: 'weekly', tagId: 't1', tagName: 'Deep work', tagColor: '#123456' }),
      goal('general'),
      goal('p-daily', { projectId: 'p1', projectName: 'Site', projectColor: '#abcdef', active: false }),
      goal('billable-false', { billable: false }),
      goal('t-daily', { tagId: 't1', tagName: 'Deep work', tagColor: '#123456' }),
      goal('orphan', { projectId: 'p9' }),
    ])
    expect(rows.map((r) => [r.key, r.label, r.color, r.scopeType, r.daily?.id, r.weekly?.id])).toEqual([
      ['tag:t1', 'Deep work', '#123456', 'tag', 't-daily', 't-weekly'],
      ['project:p1', 'Site', '#abcdef', 'project', 'p-daily', undefined],
      ['project:p9', 'Unknown', '#888', 'project', 'orphan', undefined],
    ])
  })
})

describe('sameScope', () => {
  it.each([
    [goal('g'), { type: 'daily' as const, targetSeconds: 1 }, true],
    [goal('g', { billable: true }), { type: 'daily' as const, targetSeconds: 1 }, false],
    [goal('g', { billable: true }), { type: 'daily' as const, targetSeconds: 1, billable: true as const }, true],
    [goal('g', { projectId: 'p1' }), { type: 'daily' as const, targetSeconds: 1, projectId: 'p1', tagId: null }, true],
    [goal('g', { projectId: 'p1' }), { type: 'weekly' as const, targetSeconds: 1, projectId: 'p1', tagId: null }, false],
  ])('%j is replaced by %j: %s', (stored, request, expected) => {
    expect(sameScope(stored, request)).toBe(expected)
  })
})

describe('addableScopes', () => {
  const project = (id: string, archived = false) => ({ id, name: id, color: '#111111', archived }) as Project
  const tag = (id: string) => ({ id, name: id, color: '#222222' }) as Tag
  const rows = scopedRows([goal('g', { projectId: 'with-inactive-goal', active: false }), goal('h', { tagId: 't-used' })])
  it.each([
    ['project' as const, ['open']],
    ['tag' as const, ['t-free']],
  ])('%s offers %j', (type, ids) => {
    const offered = addableScopes(type, [project('open'), project('old', true), project('with-inactive-goal')], [tag('t-used'), tag('t-free')], rows)
    expect(offered.map((o) => o.value)).toEqual(ids)
  })
})
