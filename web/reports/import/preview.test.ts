// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { pageButtons } from '@/core/paging'
import { mappingIndex } from './mapping'
import { filterPreview, previewProjectLabel } from './preview'
import { importEntry, importRows } from './testing'
import type { ImportMapping } from './types'

describe('filterPreview', () => {
  const rows = importRows([
    importEntry({ description: 'Design review', projectName: 'Site' }),
    importEntry({ description: 'Standup', projectName: 'Internal DESIGN' }),
    importEntry({ description: 'Broken', errors: ['Row 4: Missing startTime'] }),
    importEntry({ description: 'Standup notes' }),
  ])
  it.each([
    ['', 'all', ['Design review', 'Standup', 'Broken', 'Standup notes']],
    ['  design ', 'all', ['Design review', 'Standup']],
    ['', 'valid', ['Design review', 'Standup', 'Standup notes']],
    ['', 'errors', ['Broken']],
    ['site', 'errors', []],
    ['standup', 'valid', ['Standup', 'Standup notes']],
  ] as const)('search %j with filter %s', (search, filter, descriptions) => {
    expect(filterPreview(rows, search, filter).map((index) => rows.entry(index).description)).toEqual(descriptions)
  })
})

describe('previewProjectLabel', () => {
  const mappings: ImportMapping[] = [
    { importName: 'site', action: 'match', matchedId: 'p1', matchedName: 'Site' },
    { importName: 'New', action: 'create' },
    { importName: 'Old', action: 'skip' },
  ]
  it.each([
    ['site', 'Site'],
    [' SITE ', 'Site'],
    ['New', 'New (new)'],
    ['new', 'New (new)'],
    ['Old', 'No project'],
    ['Unmapped', 'Unmapped'],
    [null, null],
  ])('%j shows %j', (name, label) => {
    expect(previewProjectLabel(name, mappingIndex(mappings))).toBe(label)
  })
})

describe('pageButtons', () => {
  it.each([
    [1, 1, [1]],
    [4, 7, [1, 2, 3, 4, 5, 6, 7]],
    [5, 8, [1, 'gap', 4, 5, 6, 'gap', 8]],
    [1, 8, [1, 2, 'gap', 8]],
    [3, 8, [1, 2, 3, 4, 'gap', 8]],
    [6, 8, [1, 'gap', 5, 6, 7, 8]],
    [8, 8, [1, 'gap', 7, 8]],
  ])('page %d of %d', (current, count, buttons) => {
    expect(pageButtons(current, count)).toEqual(buttons)
  })
})
