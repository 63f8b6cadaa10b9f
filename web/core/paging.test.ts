// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { pageCount, pageItems } from './paging'

describe('pageCount', () => {
  it.each([
    [0, 50, 1],
    [50, 50, 1],
    [51, 50, 2],
    [10000, 200, 50],
  ])('%i entries in pages of %i make %i pages', (total, size, count) => {
    expect(pageCount(total, size)).toBe(count)
  })
})

describe('pageItems', () => {
  it.each([
    [1, 1, [1]],
    [1, 2, [1, 2]],
    [1, 5, [1, 2, 'gap', 5]],
    [3, 5, [1, 2, 3, 4, 5]],
    [5, 10, [1, 'gap', 4, 5, 6, 'gap', 10]],
    [10, 10, [1, 'gap', 9, 10]],
  ])('page %i of %i shows %j', (current, count, items) => {
    expect(pageItems(current, count)).toEqual(items)
  })
})
