// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { ActivityMappings, IntegrationConnection } from '@/core/integration-types'
import { defaultActivitiesBody, projectNoneLabel, readDefaultActivities, workspaceNoneLabel, type DefaultActivities } from './default-activities'

const activities = [
  { id: 9, name: 'Development' },
  { id: 10, name: 'Design' },
]

const connection = (activityMappings: ActivityMappings): IntegrationConnection => ({
  instanceId: 'c1',
  name: '',
  enabled: true,
  settings: {},
  tagMappings: {},
  projectMappings: {},
  activityMappings,
  customFieldMappings: {},
})

const copy = (fallback: string | null, workspace: string | null): DefaultActivities => ({ fallback, workspaceId: 'w1', workspace, projects: {} })

describe('first options of the default-activity rows', () => {
  it.each<[string, DefaultActivities, string, string]>([
    ['nothing set', copy(null, null), 'No default', 'No default'],
    ['a fallback', copy('9', null), 'Everything else (Development)', 'Inherited (Development)'],
    ['a fallback and a workspace default', copy('9', '10'), 'Everything else (Development)', 'Inherited (Design)'],
    ['a workspace default alone', copy(null, '10'), 'No default', 'Inherited (Design)'],
    ['a fallback whose activity is gone', copy('99', null), 'No default', 'No default'],
    ['a workspace default whose activity is gone', copy('9', '99'), 'Everything else (Development)', 'Inherited (Development)'],
  ])('%s', (_name, working, workspaceLabel, projectLabel) => {
    expect(workspaceNoneLabel(working, activities)).toBe(workspaceLabel)
    expect(projectNoneLabel(working, activities)).toBe(projectLabel)
  })
})

describe('default activities read and sent', () => {
  const stored = connection({ default: 3, workspaces: { w1: '7', w2: 8 }, projects: { p1: 12, p2: '' } })

  it('reads numbers or strings as strings, the active workspace only, and drops empty project entries', () => {
    expect(readDefaultActivities(stored, 'w1')).toEqual({ fallback: '3', workspaceId: 'w1', workspace: '7', projects: { p1: '12' } })
    expect(readDefaultActivities(stored, null)).toEqual({ fallback: '3', workspaceId: null, workspace: null, projects: { p1: '12' } })
    expect(readDefaultActivities(undefined, 'w1')).toEqual({ fallback: null, workspaceId: 'w1', workspace: null, projects: {} })
  })

  it.each<[string, DefaultActivities, ActivityMappings]>([
    ['replaces only the active workspace', { fallback: '3', workspaceId: 'w1', workspace: '9', projects: { p1: '12' } }, { default: '3', workspaces: { w1: '9', w2: 8 }, projects: { p1: '12' } }],
    ['drops the active workspace when unset', { fallback: '3', workspaceId: 'w1', workspace: null, projects: {} }, { default: '3', workspaces: { w2: 8 }, projects: {} }],
    ['leaves out an unset fallback', { fallback: null, workspaceId: 'w2', workspace: null, projects: {} }, { workspaces: { w1: '7' }, projects: {} }],
    ['keeps every workspace without an active one', { fallback: null, workspaceId: null, workspace: null, projects: {} }, { workspaces: { w1: '7', w2: 8 }, projects: {} }],
  ])('%s', (_name, working, body) => {
    expect(defaultActivitiesBody(working, stored)).toEqual(body)
  })
})
