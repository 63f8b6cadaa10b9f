// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { moveHighlight, searchableQuery, searchDelay } from './link-query'

describe('searchableQuery', () => {
  it.each([
    ['7', '7'],
    ['  42 ', '42'],
    ['a', null],
    [' a ', null],
    ['', null],
    ['   ', null],
    ['ab', 'ab'],
    ['#1', '#1'],
    [' login bug ', 'login bug'],
  ])('%j searches for %j', (text, query) => {
    expect(searchableQuery(text)).toBe(query)
  })
})

describe('searchDelay', () => {
  it.each([
    ['', '7', 300],
    ['lo', 'log', 300],
    ['login', 'logi', 300],
    ['', '#102', 0],
    ['fix', 'fix login', 0],
  ])('from %j to %j waits %i ms', (previous, next, delay) => {
    expect(searchDelay(previous, next)).toBe(delay)
  })
})

describe('moveHighlight', () => {
  it.each([
    [-1, 3, 1, 0],
    [-1, 3, -1, 0],
    [0, 3, 1, 1],
    [2, 3, 1, 0],
    [0, 3, -1, 2],
    [1, 0, 1, -1],
  ] as const)('from %i among %i by %i goes to %i', (current, count, step, expected) => {
    expect(moveHighlight(current, count, step)).toBe(expected)
  })
})
