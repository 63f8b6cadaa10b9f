// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { IntegrationCapabilities } from '@/core/integration-types'
import { connectionTabs, isConnectionTabActive } from './connection-tabs'

const none: IntegrationCapabilities = { canLinkIssues: true, canLinkProjects: false, canPushTime: false, canImportProjects: false, canMultipleInstances: false }
const frame = '/settings/integrations/c1'

describe('connectionTabs', () => {
  it.each<[string, Partial<IntegrationCapabilities>, string[]]>([
    ['neither push nor import', {}, ['Settings']],
    ['time push', { canPushTime: true }, ['Settings', 'Tag Mappings', 'Default Activities', 'Custom Fields']],
    ['project import', { canImportProjects: true }, ['Settings', 'Project Mappings']],
    ['both', { canPushTime: true, canImportProjects: true }, ['Settings', 'Tag Mappings', 'Default Activities', 'Custom Fields', 'Project Mappings']],
  ])('%s', (_name, capabilities, labels) => {
    expect(connectionTabs({ ...none, ...capabilities }, frame).map((t) => t.label)).toEqual(labels)
  })

  it('gives each further tab the frame path and its id', () => {
    const paths = connectionTabs({ ...none, canPushTime: true, canImportProjects: true }, frame).map((t) => t.path)
    expect(paths).toEqual([frame, `${frame}/tag-mappings`, `${frame}/default-activities`, `${frame}/custom-field-mappings`, `${frame}/project-mappings`])
  })
})

describe('isConnectionTabActive', () => {
  const [settings, tagMappings] = connectionTabs({ ...none, canPushTime: true }, frame)
  it.each<[string, boolean, boolean]>([
    [frame, true, false],
    [`${frame}/`, true, false],
    [`${frame}/tag-mappings`, false, true],
    [`${frame}/tag-mappings/`, false, true],
    [`${frame}/tag-mappings-old`, false, false],
    [`${frame}/default-activities`, false, false],
  ])('at %s: Settings %s, Tag Mappings %s', (path, settingsActive, tagsActive) => {
    expect(isConnectionTabActive(settings!, path, frame)).toBe(settingsActive)
    expect(isConnectionTabActive(tagMappings!, path, frame)).toBe(tagsActive)
  })
})
