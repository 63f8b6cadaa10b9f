// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { isValidSlug, slugOf } from './slug'

describe('slugOf', () => {
  it.each([
    ['My Team 2', 'my-team-2'],
    ['Ärzte & Co.', 'rzte-co'],
    ['  --Design   Ops--  ', 'design-ops'],
    ['café_crème', 'caf-cr-me'],
    ['!!!', ''],
    ['', ''],
  ])('%j gives %j', (name, slug) => {
    expect(slugOf(name)).toBe(slug)
  })
})

describe('isValidSlug', () => {
  it.each([
    ['my-team-2', true],
    ['---', true],
    ['a', true],
    ['', false],
    ['My-team', false],
    ['my team', false],
    ['my_team', false],
    ['tým', false],
  ])('%j is valid: %s', (slug, valid) => {
    expect(isValidSlug(slug)).toBe(valid)
  })
})
