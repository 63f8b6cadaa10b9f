// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { safeRedirect } from './redirect'

describe('safeRedirect', () => {
  it.each([
    ['/invite/abc', '/invite/abc'],
    ['/projects?tab=1#x', '/projects?tab=1#x'],
    ['/', '/'],
    ['//evil.example', '/'],
    ['/\\evil.example', '/'],
    ['https://x', '/'],
    ['javascript:alert(1)', '/'],
    ['evil', '/'],
    ['', '/'],
    ['/a\nb', '/'],
    ['/\tevil', '/'],
    ['/a\u007fb', '/'],
    [undefined, '/'],
    [null, '/'],
    [['/a', '/b'], '/'],
  ])('%j leads to %s', (value, expected) => {
    expect(safeRedirect(value)).toBe(expected)
  })
})
