// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { EnabledConnection } from '../../core/integration-types'
import type { TimeEntryLink } from '../../core/entry-link'
import {
  activityForTags,
  applyAutomaticTag,
  assignSuggestionLinks,
  parseOpenRows,
  tagForActivity,
  webUrl,
} from './link-values'

describe('webUrl', () => {
  it.each([
    ['https://tracker.example/issues/1', 'https://tracker.example/issues/1'],
    ['HTTP://tracker.example/x', 'HTTP://tracker.example/x'],
    ['javascript:alert(1)', undefined],
    ['data:text/html,hi', undefined],
    ['//tracker.example/x', undefined],
    ['', undefined],
    [null, undefined],
  ])('%j links to %j', (url, expected) => {
    expect(webUrl(url)).toBe(expected)
  })
})

describe('the automatic tag of an activity', () => {
  it.each([
    ['adds the mapped tag', ['a'], null, 10, 'd', ['a', 'd'], 'd', false],
    ['swaps the previous automatic tag', ['a', 'd'], 'd', 11, 'm', ['a', 'm'], 'm', false],
    ['keeps a tag the user already chose', ['d', 'a'], null, 10, 'd', ['d', 'a'], 'd', false],
    ['changes nothing when it is in place', ['a', 'd'], 'd', 10, 'd', ['a', 'd'], 'd', false],
    ['removes it when the activity is cleared', ['a', 'd'], 'd', null, null, ['a'], null, false],
    ['removes it for an activity without a tag', ['a', 'd'], 'd', 12, null, ['a'], null, true],
  ] as const)('%s', (_name, tagIds, autoTag, activityId, activityTag, expectedTags, expectedAuto, unmapped) => {
    expect(applyAutomaticTag(tagIds, autoTag, activityId, activityTag)).toEqual({
      tagIds: expectedTags,
      autoTag: expectedAuto,
      unmapped,
    })
  })

  it.each([
    [10, ['d', 'x'], 'd'],
    [10, ['x'], null],
    [11, ['d', 'x'], 'x'],
    [null, ['d'], null],
  ])('activity %s among existing tags %j has the tag %s', (activityId, existing, expected) => {
    expect(tagForActivity({ d: '10', gone: '11', x: '11' }, activityId, existing)).toBe(expected)
  })

  it.each([
    [['plain', 'design', 'meeting'], 10],
    [['meeting', 'design'], 11],
    [['plain'], null],
    [['broken'], null],
  ])('tags %j ask for activity %s', (tagIds, expected) => {
    expect(activityForTags({ design: '10', meeting: '11', broken: 'x' }, tagIds)).toBe(expected)
  })
})

describe('assignSuggestionLinks', () => {
  const capabilities = { canLinkIssues: true, canLinkProjects: true, canPushTime: true, canImportProjects: false, canMultipleInstances: true }
  const connections: EnabledConnection[] = [
    { instanceId: 'c1', instanceName: 'Work', adapterId: 'redmine', adapterName: 'Redmine', capabilities },
    { instanceId: 'c2', instanceName: 'Client', adapterId: 'redmine', adapterName: 'Redmine', capabilities },
  ]
  const link = (fields: Partial<TimeEntryLink>): TimeEntryLink => ({
    integrationId: 'redmine',
    linkType: 'issue',
    externalIssueId: '1',
    externalIssueKey: '#1',
    externalIssueTitle: 'One',
    externalIssueUrl: 'https://tracker.example/issues/1',
    ...fields,
  })

  it('takes a link’s own connection, else the first of its kind, and drops the rest', () => {
    const assigned = assignSuggestionLinks(
      [link({ instanceId: 'c2' }), link({ externalIssueId: '2' }), link({ integrationId: 'jira', externalIssueId: '3' })],
      connections,
    )
    expect(assigned.map((a) => [a.instanceId, a.link.externalIssueId])).toEqual([
      ['c2', '1'],
      ['c1', '2'],
    ])
  })
})

describe('parseOpenRows', () => {
  it.each([
    ['["c1","c2"]', ['c1', 'c2']],
    ['[1,"c2"]', ['c2']],
    ['{"c1":true}', []],
    ['not json', []],
    [null, []],
  ])('%j opens %j', (stored, expected) => {
    expect(parseOpenRows(stored)).toEqual(expected)
  })
})
