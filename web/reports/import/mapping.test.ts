// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { autoMap, importRequestBody, sameName, unconfiguredInstanceIds } from './mapping'
import { importEntry, importRows } from './testing'
import type { ImportLink } from './types'

const link = (instanceId: string): ImportLink => ({
  integrationId: 'redmine',
  instanceId,
  externalIssueId: '1',
  externalIssueKey: '#1',
  externalIssueTitle: '',
  externalIssueUrl: '',
  externalProjectName: null,
  activityId: null,
})

describe('name matching', () => {
  it.each([
    ['Design', 'design', true],
    ['DESIGN', 'Design', true],
    ['Café', 'Cafe', false],
    ['café', 'CAFÉ', true],
    ['Design', 'Design ', false],
  ])('%j and %j are the same: %s', (a, b, same) => {
    expect(sameName(a, b)).toBe(same)
  })

  it('matches the first record of the same name and creates the rest', () => {
    const records = [
      { id: 'p1', name: 'design' },
      { id: 'p2', name: 'Design' },
      { id: 'p3', name: 'Cafe' },
    ]
    expect(autoMap(['Design', 'Café'], records, true)).toEqual([
      { importName: 'Design', action: 'match', matchedId: 'p1', matchedName: 'design' },
      { importName: 'Café', action: 'create' },
    ])
  })

  it('collects names of valid and invalid entries once, in the order first met', () => {
    const entries = [
      importEntry({ projectName: 'B', tagNames: ['y', 'x'] }),
      importEntry({ projectName: 'Only invalid', tagNames: ['x', 'z'], errors: ['Row 3: Missing startTime'] }),
      importEntry({ projectName: 'B', tagNames: [] }),
      importEntry({ projectName: null }),
    ]
    const { projectNames, tagNames } = importRows(entries).overview
    expect(projectNames).toEqual(['B', 'Only invalid'])
    expect(tagNames).toEqual(['y', 'x', 'z'])
  })

  it.each([
    [['  Design  ', 'Design'], ['Design']],
    [['Acme', 'acme', 'ACME', ' aCmE'], ['Acme']],
    [['acme', 'Acme'], ['acme']],
    [['Café', 'Cafe', 'CAFÉ'], ['Café', 'Cafe']],
    [['   '], []],
  ])('takes the spellings %j as the names %j', (names, distinct) => {
    const entries = names.map((projectName) => importEntry({ projectName }))
    expect(importRows(entries).overview.projectNames).toEqual(distinct)
  })

  it('proposes "skip" instead of "create" to a user who may create none', () => {
    expect(autoMap(['Design', 'New'], [{ id: 'p1', name: 'design' }], false)).toEqual([
      { importName: 'Design', action: 'match', matchedId: 'p1', matchedName: 'design' },
      { importName: 'New', action: 'skip' },
    ])
  })
})

describe('unconfiguredInstanceIds', () => {
  it('lists link instances without an enabled connection, once each, in the order first met', () => {
    const entries = [
      importEntry({ links: [link('c'), link('a')] }),
      importEntry({ links: [link('b'), link('c')], errors: ['Row 2: Invalid endTime'] }),
    ]
    expect(unconfiguredInstanceIds(importRows(entries).overview.instanceIds, new Set(['a']))).toEqual(['c', 'b'])
  })
})

describe('importRequestBody', () => {
  it('sends every spelling of a name as its mapping spells it, once per entry', () => {
    const entries = [
      importEntry({ projectName: 'Acme', tagNames: ['Urgent'] }),
      importEntry({ projectName: 'ACME', tagNames: ['urgent', 'URGENT '] }),
      importEntry({ projectName: '  acme  ' }),
    ]
    const body = importRequestBody(entries, [{ importName: 'Acme', action: 'create' }], [{ importName: 'Urgent', action: 'create' }])
    expect(body.entries.map((e) => [e.projectName, e.tagNames])).toEqual([
      ['Acme', ['Urgent']],
      ['Acme', ['Urgent']],
      ['Acme', []],
    ])
  })

  it('keeps the mapping of a name that is also an object property', () => {
    const entries = [importEntry({ projectName: '__proto__', tagNames: ['constructor'] })]
    const body = importRequestBody(
      entries,
      [{ importName: '__proto__', action: 'match', matchedId: 'p1', matchedName: '__proto__' }],
      [{ importName: 'constructor', action: 'skip' }],
    )
    expect(JSON.parse(JSON.stringify(body))).toMatchObject({
      projectMappings: JSON.parse('{"__proto__":{"action":"match","matchedId":"p1"}}'),
      tagMappings: { constructor: { action: 'skip' } },
    })
    expect(Object.keys(JSON.parse(JSON.stringify(body)).projectMappings)).toEqual(['__proto__'])
  })

  it('sends only valid entries in file order, links only when there are some, and each mapping by name', () => {
    const entries = [
      importEntry({ description: 'one', projectName: 'Site', tagNames: ['t'], links: [link('a')] }),
      importEntry({ description: 'bad', errors: ['Row 3: Missing startTime'], startTime: '' }),
      importEntry({ description: 'two', billable: false, endTime: null }),
    ]
    const body = importRequestBody(
      entries,
      [
        { importName: 'Site', action: 'match', matchedId: 'p1', matchedName: 'site' },
        { importName: 'New', action: 'create' },
      ],
      [{ importName: 't', action: 'skip' }],
    )
    expect(body).toEqual({
      entries: [
        { description: 'one', billable: true, startTime: '2024-03-01T09:00:00.000Z', endTime: '2024-03-01T10:00:00.000Z', projectName: 'Site', tagNames: ['t'], links: [link('a')] },
        { description: 'two', billable: false, startTime: '2024-03-01T09:00:00.000Z', endTime: null, projectName: null, tagNames: [] },
      ],
      projectMappings: { Site: { action: 'match', matchedId: 'p1' }, New: { action: 'create' } },
      tagMappings: { t: { action: 'skip' } },
    })
  })
})
